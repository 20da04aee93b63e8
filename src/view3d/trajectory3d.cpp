#include "view3d/trajectory3d.h"

#include "base/number_format.h"

#include <algorithm>
#include <cstring>

namespace kivo {

namespace {

void bounds(const TrajectoryArray& a, double& lo, double& hi) {
    const auto [mn, mx] = std::minmax_element(a.items.begin(), a.items.end());
    lo = *mn;
    hi = *mx;
}

bool store(double& entry, double value) {
    // Compared bit for bit: a NaN or a changed sign of zero is a change too.
    const bool differs = std::memcmp(&entry, &value, sizeof value) != 0;
    entry = value;
    return differs;
}

} // namespace

bool Trajectory3D::Load(const XArray& x, int last, bool* changed) {
    if (changed) *changed = false;
    if (last <= 2) return false;
    last = std::min(last, kTrajectoryLength);
    bool differs = false;
    for (int i = 1; i <= last; ++i) {
        const XRow& row = x[i];
        differs |= store(TX[i], row[3]);
        differs |= store(TY[i], row[4]);
        differs |= store(TZ[i], row[2]);
    }
    if (differs) {
        bounds(TX, TMinX, TMaxX);
        bounds(TY, TMinY, TMaxY);
        bounds(TZ, TMinZ, TMaxZ);
    }
    if (changed) *changed = differs;
    return true;
}

std::int32_t RowsFor3D(const ProblemState& s) {
    const auto lines = static_cast<long long>(s.SolutionList.size()) - 1;
    const long long rows = std::min<long long>(s.TableRows, kRows);
    return static_cast<std::int32_t>(std::max<long long>(0, std::min(lines, rows)));
}

double ZoomScale(int v) {
    if (v >= 1) return v;
    if (v == 0) return 0.8;
    if (v == -1) return 0.6;
    return 1.0 / -static_cast<double>(v);
}

int RotationAngle(int start, double pointer) {
    const std::int64_t a = RoundEven(static_cast<double>(start) - pointer);
    return static_cast<int>(a % 360);
}

float AxisEnd(double bound) {
    return static_cast<float>(1.1L * static_cast<long double>(bound));
}

} // namespace kivo

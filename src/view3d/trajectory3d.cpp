#include "view3d/trajectory3d.h"

#include "base/number_format.h"

#include <algorithm>
#include <cmath>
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

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kEyeDistance = 10;
constexpr double kNearPlane = 0.1;

/// The projection's focal factor: 1 / tan of half the 60 degree field of view.
double focal() {
    return 1 / std::tan(30 * kPi / 180);
}

/// The largest |ndc| over the rows (infinity when a row is behind the near plane), and the
/// middle of the projected rows.
struct Extent {
    double largest = 0, midX = 0, midY = 0;
};

Extent extentOf(const Trajectory3D& t, int rows, double scale, const Placing3D& placing,
                double aspect) {
    double loX = HUGE_VAL, hiX = -HUGE_VAL, loY = HUGE_VAL, hiY = -HUGE_VAL;
    Extent e;
    for (int i = 1; i <= rows; ++i) {
        double nx = 0, ny = 0;
        if (!std::isfinite(t.TX[i]) || !std::isfinite(t.TY[i]) || !std::isfinite(t.TZ[i])) continue;
        if (!ProjectPoint(t.TX[i], t.TY[i], t.TZ[i], scale, placing, aspect, nx, ny)) {
            e.largest = HUGE_VAL;
            return e;
        }
        loX = std::min(loX, nx);
        hiX = std::max(hiX, nx);
        loY = std::min(loY, ny);
        hiY = std::max(hiY, ny);
    }
    if (loX > hiX) return e;
    e.largest = std::max({-loX, hiX, -loY, hiY});
    e.midX = (loX + hiX) / 2;
    e.midY = (loY + hiY) / 2;
    return e;
}

/// The largest scale at which every row stays within the margin (bisection: a point's
/// projection only grows with the scale).
double largestScale(const Trajectory3D& t, int rows, const Placing3D& placing, double aspect) {
    double lo = 0, hi = 1;
    while (extentOf(t, rows, hi, placing, aspect).largest <= kFit3DMargin && hi < 1e12)
        hi *= 2;
    for (int k = 0; k < 60; ++k) {
        const double mid = (lo + hi) / 2;
        (extentOf(t, rows, mid, placing, aspect).largest <= kFit3DMargin ? lo : hi) = mid;
    }
    return lo;
}

} // namespace

bool ProjectPoint(double x, double y, double z, double scale, const Placing3D& placing,
                  double aspect, double& ndcX, double& ndcY) {
    // Model to eye: T(shift, -10) * Rx(pitch) * Ry(yaw) * S(scale) * T(-centre), as the view
    // sets up its model-view matrix.
    double px = scale * (x - placing.centreX);
    double py = scale * (y - placing.centreY);
    double pz = scale * (z - placing.centreZ);
    const double yaw = placing.yaw * kPi / 180, pitch = placing.pitch * kPi / 180;
    const double rx = std::cos(yaw) * px + std::sin(yaw) * pz;
    const double rz = -std::sin(yaw) * px + std::cos(yaw) * pz;
    px = rx;
    pz = rz;
    const double ry = std::cos(pitch) * py - std::sin(pitch) * pz;
    pz = std::sin(pitch) * py + std::cos(pitch) * pz;
    py = ry;
    const double ex = px + placing.shiftX, ey = py + placing.shiftY, ez = pz - kEyeDistance;
    if (!(-ez > kNearPlane)) return false;
    ndcX = focal() / aspect * ex / -ez;
    ndcY = focal() * ey / -ez;
    return true;
}

Fit3D FitTrajectory(const Trajectory3D& t, int last, int width, int height, Placing3D turn) {
    Fit3D fit;
    fit.placing = turn;
    fit.placing.centreX = fit.placing.centreY = fit.placing.centreZ = 0;
    fit.placing.shiftX = fit.placing.shiftY = 0;
    const int rows = std::clamp(last, 0, kTrajectoryLength);
    double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (int i = 1; i <= rows; ++i) {
        const double p[3] = {t.TX[i], t.TY[i], t.TZ[i]};
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) continue;
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], p[k]);
            hi[k] = std::max(hi[k], p[k]);
        }
    }
    if (lo[0] > hi[0]) return fit;
    fit.placing.centreX = (lo[0] + hi[0]) / 2;
    fit.placing.centreY = (lo[1] + hi[1]) / 2;
    fit.placing.centreZ = (lo[2] + hi[2]) / 2;
    if (lo[0] == hi[0] && lo[1] == hi[1] && lo[2] == hi[2]) return fit; // one point: centred
    const double aspect = static_cast<double>(std::max(1, width)) / std::max(1, height);
    // Scaled to fit, then moved so that the projected curve sits in the middle, and scaled
    // again; a few rounds settle both.
    for (int round = 0; round < 4; ++round) {
        fit.scale = largestScale(t, rows, fit.placing, aspect);
        if (!(fit.scale > 0)) {
            fit.scale = 1;
            return fit;
        }
        const Extent e = extentOf(t, rows, fit.scale, fit.placing, aspect);
        fit.placing.shiftX -= e.midX * aspect * kEyeDistance / focal();
        fit.placing.shiftY -= e.midY * kEyeDistance / focal();
    }
    fit.scale = largestScale(t, rows, fit.placing, aspect);
    return fit;
}

float AxisEnd(double bound) {
    return static_cast<float>(1.1L * static_cast<long double>(bound));
}

} // namespace kivo

#include "analysis/phase_portrait.h"

#include "analysis/separatrices.h"

#include <algorithm>
#include <cmath>

namespace kivo {

namespace {

/// An orbit's relative tolerance: a portrait needs the picture, not many digits.
constexpr double kPortraitTolerance = 1e-7;
/// Each half of an orbit ends after this many window sizes or steps.
constexpr double kMaxHalfLength = 10;
constexpr int kMaxHalfSteps = 4000;
/// A half ends where its speed falls below this fraction of its speed at the start.
constexpr double kRestSpeed = 1e-4;
/// Points in a row beside an orbit traced before that end a half (about a tenth of the window).
constexpr int kMergedPoints = 50;

/// Which cells of a grid over the window (spacing pixels each) an orbit passes through.
class Occupancy {
public:
    /// Cells of half the spacing: a start is near an orbit when the orbit passes through its
    /// cell or one of the eight around it, from half the spacing to a little more than it.
    Occupancy(const PhaseWindow& w, const PortraitOptions& o) {
        const double cell = std::max(1.0, o.spacing / 2);
        m_cols = std::max(1, static_cast<int>(std::ceil(o.pixelsX / cell)));
        m_rows = std::max(1, static_cast<int>(std::ceil(o.pixelsY / cell)));
        m_cells.assign(static_cast<std::size_t>(m_cols * m_rows), false);
        w.RangeOf(1, m_lo1, m_hi1);
        w.RangeOf(2, m_lo2, m_hi2);
    }

    bool Taken(const PlanePoint& p) const {
        int c = 0, r = 0;
        if (!cell(p, c, r)) return false;
        for (int i = std::max(0, c - 1); i <= std::min(m_cols - 1, c + 1); ++i)
            for (int j = std::max(0, r - 1); j <= std::min(m_rows - 1, r + 1); ++j)
                if (m_cells[index(i, j)]) return true;
        return false;
    }

    /// Marks the cells along the segment from a to b.
    void Mark(const PlanePoint& a, const PlanePoint& b) {
        const double du = (b[0] - a[0]) / (m_hi1 - m_lo1) * m_cols;
        const double dv = (b[1] - a[1]) / (m_hi2 - m_lo2) * m_rows;
        const int pieces = std::min(
            10000, 1 + static_cast<int>(std::ceil(std::max(std::fabs(du), std::fabs(dv)))));
        for (int k = 0; k <= pieces; ++k) {
            const double u = static_cast<double>(k) / pieces;
            int c = 0, r = 0;
            if (cell({a[0] + u * (b[0] - a[0]), a[1] + u * (b[1] - a[1])}, c, r))
                m_cells[index(c, r)] = true;
        }
    }

private:
    bool cell(const PlanePoint& p, int& c, int& r) const {
        const double u = (p[0] - m_lo1) / (m_hi1 - m_lo1), v = (p[1] - m_lo2) / (m_hi2 - m_lo2);
        if (!(u >= 0 && u < 1 && v >= 0 && v < 1)) return false;
        c = std::min(m_cols - 1, static_cast<int>(u * m_cols));
        r = std::min(m_rows - 1, static_cast<int>(v * m_rows));
        return true;
    }
    std::size_t index(int c, int r) const { return static_cast<std::size_t>(r * m_cols + c); }

    int m_cols = 1, m_rows = 1;
    double m_lo1 = 0, m_hi1 = 1, m_lo2 = 0, m_hi2 = 1;
    std::vector<bool> m_cells;
};

/// The distance (window sizes) from p to the segment from a to b.
double segmentDistance(const PlaneMetric& m, const PlanePoint& a, const PlanePoint& b,
                       const PlanePoint& p) {
    const double ax = (b[0] - a[0]) * m.scale1, ay = (b[1] - a[1]) * m.scale2;
    const double px = (p[0] - a[0]) * m.scale1, py = (p[1] - a[1]) * m.scale2;
    const double len2 = ax * ax + ay * ay;
    const double u = len2 > 0 ? std::clamp((px * ax + py * ay) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(px - u * ax, py - u * ay);
}

enum class HalfEnd { Open, Closed, Cancelled };

/// One half of an orbit from the start, forward or backward, into `points` (the start first).
/// It ends where it has run beside orbits traced before it for kMergedPoints points: orbits
/// that crowd onto an attracting cycle or equilibrium are not drawn over each other.
HalfEnd traceHalf(PhaseSystem& sys, const PhaseWindow& w, const PlanePoint& start, bool backward,
                  double closeRadius, const Occupancy& taken, std::vector<PlanePoint>& points) {
    const PlaneMetric metric(w);
    PlaneFlow flow(sys, w, backward, kPortraitTolerance);
    PlanePoint f{};
    points = {start};
    if (!flow.Rates(start, f)) return HalfEnd::Open;
    const double speed0 = std::hypot(f[0] * metric.scale1, f[1] * metric.scale2);
    flow.Start(start);
    double travelled = 0;
    bool away = false;
    int beside = 0;
    for (int steps = 0; steps < kMaxHalfSteps && travelled < kMaxHalfLength; ++steps) {
        if (!sys.KeepGoing()) return HalfEnd::Cancelled;
        if (!flow.Step()) return HalfEnd::Open;
        travelled += metric.Distance(flow.PreviousPoint(), flow.Point());
        const std::size_t before = points.size();
        AppendStep(flow, metric, points);
        const PlanePoint& x = flow.Point();
        StatePoint full = w.rest;
        full[0] = x[0];
        full[1] = x[1];
        if (!w.Contains(full, 0.02)) return HalfEnd::Open;
        // Back at the start, between two of the points just added: one turn is closed.
        for (std::size_t k = before; k < points.size(); ++k) {
            if (away && segmentDistance(metric, points[k - 1], points[k], start) < closeRadius) {
                points.resize(k);
                points.push_back(start);
                return HalfEnd::Closed;
            }
            if (metric.Distance(points[k], start) > 3 * closeRadius) away = true;
            beside = taken.Taken(points[k]) ? beside + 1 : 0;
        }
        if (beside >= kMergedPoints) return HalfEnd::Open;
        if (!flow.Rates(x, f) ||
            std::hypot(f[0] * metric.scale1, f[1] * metric.scale2) < kRestSpeed * speed0)
            return HalfEnd::Open;
    }
    return HalfEnd::Open;
}

} // namespace

PhasePortrait ComputePortrait(PhaseSystem& sys, const PhaseWindow& w, const PortraitOptions& o) {
    PhasePortrait portrait;
    if (sys.Dimension() != 2 || !w.IsPlane()) {
        portrait.notPlane = true;
        return portrait;
    }
    if (sys.HasSyntaxError()) {
        portrait.syntaxError = true;
        return portrait;
    }
    double lo1 = 0, hi1 = 1, lo2 = 0, hi2 = 1;
    w.RangeOf(1, lo1, hi1);
    w.RangeOf(2, lo2, hi2);
    Occupancy taken(w, o);
    // Closing on itself: back within a pixel or two of the start (in window sizes).
    const double closeRadius = 1.5 / std::max(1, std::max(o.pixelsX, o.pixelsY));
    const int columns = std::max(1, o.columns), rows = std::max(1, o.rows);
    PlaneFlow probe(sys, w, false);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const PlanePoint start{lo1 + (c + 0.5) * (hi1 - lo1) / columns,
                                   lo2 + (r + 0.5) * (hi2 - lo2) / rows};
            PlanePoint f{};
            if (taken.Taken(start) || !probe.Rates(start, f) || (f[0] == 0 && f[1] == 0)) {
                ++portrait.skipped;
                continue;
            }
            PortraitOrbit orbit;
            orbit.start = start;
            orbit.direction = f;
            std::vector<PlanePoint> forward, backward;
            HalfEnd end = traceHalf(sys, w, start, false, closeRadius, taken, forward);
            if (end == HalfEnd::Open)
                end = traceHalf(sys, w, start, true, closeRadius, taken, backward);
            if (end == HalfEnd::Cancelled) {
                portrait.cancelled = true;
                return portrait;
            }
            orbit.points.assign(backward.rbegin(), backward.rend());
            if (!orbit.points.empty()) orbit.points.pop_back(); // the start, again in forward
            orbit.points.insert(orbit.points.end(), forward.begin(), forward.end());
            for (std::size_t k = 1; k < orbit.points.size(); ++k)
                taken.Mark(orbit.points[k - 1], orbit.points[k]);
            portrait.orbits.push_back(std::move(orbit));
        }
    return portrait;
}

} // namespace kivo

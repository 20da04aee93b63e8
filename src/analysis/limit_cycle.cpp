#include "analysis/limit_cycle.h"

#include "analysis/equilibria.h"
#include "analysis/linearisation.h"
#include "analysis/separatrices.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kivo {

namespace {

/// The relative tolerance of the integration: the period comes out to about 1e-9.
constexpr double kCycleTolerance = 1e-11;
/// Newton has converged when the return map moves the point less than this (window sizes).
constexpr double kFixedPointTolerance = 1e-10;
constexpr int kMaxNewtonSteps = 60;
/// One Newton step moves the point at most this far along the section (window sizes).
constexpr double kMaxNewtonStep = 0.25;
/// An orbit that takes more steps, or goes further (window sizes), does not return.
constexpr int kMaxReturnSteps = 100000;
constexpr double kMaxReturnLength = 100;
/// An orbit that leaves the window widened by this fraction of its range does not return.
constexpr double kReturnSlack = 1.0;
/// An orbit whose speed falls below this fraction of its speed at the start comes to rest.
constexpr double kRestSpeed = 1e-7;
/// Neighbours this far along the section (window sizes) that return to themselves within
/// kClosedTolerance show a family of closed orbits.
constexpr double kNeighbourOffset = 1e-3;
constexpr double kClosedTolerance = 1e-7;
/// Samples of each step's dense output searched for the extremes of the cycle.
constexpr int kRangeSamples = 16;
/// A multiplier this close to 1 is checked against the neighbours on the section.
constexpr double kNearlyNeutral = 1e-2;
/// How far (window sizes) an orbit is followed to approach a cycle.
constexpr double kSettlingLength = 20;

double dot(const PlanePoint& a, const PlanePoint& b) {
    return a[0] * b[0] + a[1] * b[1];
}

/// The line through the start across the flow: points start + s * along, crossed the
/// right way where the flow has a positive component along `normal` (the flow at the start).
struct Section {
    PlanePoint start{}, normal{}, along{};
    PlanePoint at(double s) const { return {start[0] + s * along[0], start[1] + s * along[1]}; }
    double across(const PlanePoint& x) const {
        return dot(normal, {x[0] - start[0], x[1] - start[1]});
    }
    double param(const PlanePoint& x) const {
        return dot(along, {x[0] - start[0], x[1] - start[1]});
    }
};

struct Return {
    CycleOutcome outcome = CycleOutcome::Found; ///< Found: it returned
    double s = 0;                               ///< where on the section
    double time = 0;
};

class ReturnMap {
public:
    ReturnMap(PhaseSystem& sys, const PhaseWindow& w, const Section& section, bool backward = false)
        : m_sys(sys), m_w(w), m_section(section), m_metric(w), m_backward(backward) {}

    /// The orbit of the section's point s until it next crosses the section the right way.
    /// With `cycle`, the points of the orbit go into it and the ranges are measured.
    Return operator()(double s, LimitCycle* cycle = nullptr) {
        const PlanePoint x0 = m_section.at(s);
        PlaneFlow flow(m_sys, m_w, m_backward, kCycleTolerance);
        PlanePoint f{};
        if (!flow.Rates(x0, f)) return {CycleOutcome::EvaluationFailed};
        const double speed0 = speed(f);
        if (!(m_section.across({x0[0] + f[0], x0[1] + f[1]}) > 0) || speed0 == 0)
            return {restOrWrongWay(x0)};
        flow.Start(x0);
        if (cycle) {
            cycle->orbit = {x0};
            cycle->min1 = cycle->max1 = x0[0];
            cycle->min2 = cycle->max2 = x0[1];
        }
        double gOld = 0, travelled = 0;
        for (int steps = 0; steps < kMaxReturnSteps && travelled < kMaxReturnLength; ++steps) {
            if (!m_sys.KeepGoing()) return {CycleOutcome::Cancelled};
            if (!flow.Step()) return {CycleOutcome::EvaluationFailed};
            const PlanePoint& x = flow.Point();
            travelled += m_metric.Distance(flow.PreviousPoint(), x);
            StatePoint full = m_w.rest;
            full[0] = x[0];
            full[1] = x[1];
            if (!m_w.Contains(full, kReturnSlack)) return {CycleOutcome::NoReturn};
            const double g = m_section.across(x);
            if (gOld < 0 && g >= 0) {
                const double t = crossing(flow, gOld, g);
                const PlanePoint xc = flow.PointAt(t);
                if (cycle) record(flow, t, *cycle, xc);
                return {CycleOutcome::Found, m_section.param(xc), t};
            }
            if (cycle) record(flow, flow.Time(), *cycle, x);
            gOld = g;
            PlanePoint fx{};
            if (flow.Rates(x, fx) && speed(fx) < kRestSpeed * speed0)
                return {CycleOutcome::AtEquilibrium};
        }
        return {CycleOutcome::NoReturn};
    }

    /// Where the start of the section at s cannot start an orbit that crosses it the right
    /// way: at (or beside) an equilibrium, or where the flow runs the other way.
    CycleOutcome restOrWrongWay(const PlanePoint& x) {
        StatePoint full = m_w.rest;
        full[0] = x[0];
        full[1] = x[1];
        if (auto e = FindEquilibrium(m_sys, m_w, full))
            if (m_metric.Distance(x, {e->x[0], e->x[1]}) < 0.05) return CycleOutcome::AtEquilibrium;
        return CycleOutcome::NoConvergence;
    }

    double speed(const PlanePoint& f) const {
        return std::hypot(f[0] * m_metric.scale1, f[1] * m_metric.scale2);
    }

private:
    /// The time in the last step where the orbit crosses the section (regula falsi, Illinois).
    double crossing(const PlaneFlow& flow, double gA, double gB) const {
        double a = flow.PreviousTime(), b = flow.Time();
        int side = 0;
        for (int k = 0; k < 100 && b - a > 1e-15 * std::max(1.0, std::fabs(b)); ++k) {
            const double t = (a * gB - b * gA) / (gB - gA);
            const double g = m_section.across(flow.PointAt(t));
            if (g == 0) return t;
            if (g < 0) {
                a = t;
                gA = g;
                if (side == -1) gB /= 2;
                side = -1;
            } else {
                b = t;
                gB = g;
                if (side == 1) gA /= 2;
                side = 1;
            }
        }
        return b;
    }

    /// The step up to time t into the cycle's points and ranges.
    void record(const PlaneFlow& flow, double t, LimitCycle& c, const PlanePoint& end) const {
        const double t0 = flow.PreviousTime();
        for (int k = 1; k <= kRangeSamples; ++k) {
            const PlanePoint x =
                k == kRangeSamples ? end : flow.PointAt(t0 + (t - t0) * k / kRangeSamples);
            c.min1 = std::min(c.min1, x[0]);
            c.max1 = std::max(c.max1, x[0]);
            c.min2 = std::min(c.min2, x[1]);
            c.max2 = std::max(c.max2, x[1]);
        }
        const double gap = m_metric.Distance(c.orbit.back(), end);
        const int pieces = std::min(1000, static_cast<int>(std::ceil(gap / kCurveSpacing)));
        for (int k = 1; k < pieces; ++k)
            c.orbit.push_back(flow.PointAt(t0 + (t - t0) * k / pieces));
        c.orbit.push_back(end);
    }

    PhaseSystem& m_sys;
    const PhaseWindow& m_w;
    const Section& m_section;
    PlaneMetric m_metric;
    bool m_backward = false;
};

LimitCycle failed(CycleOutcome o, int iterations = 0) {
    LimitCycle c;
    c.outcome = o;
    c.iterations = iterations;
    return c;
}

/// The section through x across the flow there (forward or backward in time); false where
/// the flow cannot be evaluated or is at rest.
bool sectionAt(PhaseSystem& sys, const PhaseWindow& w, const PlanePoint& x, bool backward,
               Section& section) {
    PlaneFlow probe(sys, w, backward);
    PlanePoint f{};
    if (!probe.Rates(x, f)) return false;
    const double norm = std::hypot(f[0], f[1]);
    if (!(norm > 0)) return false;
    section.start = x;
    section.normal = {f[0] / norm, f[1] / norm};
    section.along = {-section.normal[1], section.normal[0]};
    return true;
}

/// Follows the orbit of x (forward or backward in time) for kSettlingLength window sizes: a
/// cycle that attracts in that direction is approached, so that the section through the
/// point reached cuts it. Nothing when the orbit leaves the window, comes to rest or fails.
std::optional<PlanePoint> settle(PhaseSystem& sys, const PhaseWindow& w, const PlanePoint& x,
                                 bool backward) {
    PlaneFlow flow(sys, w, backward, 1e-8);
    const PlaneMetric metric(w);
    PlanePoint f{};
    if (!flow.Rates(x, f)) return std::nullopt;
    const double speed0 = std::hypot(f[0] * metric.scale1, f[1] * metric.scale2);
    flow.Start(x);
    double travelled = 0;
    for (int steps = 0; steps < kMaxReturnSteps && travelled < kSettlingLength; ++steps) {
        if (!sys.KeepGoing() || !flow.Step()) return std::nullopt;
        const PlanePoint& p = flow.Point();
        travelled += metric.Distance(flow.PreviousPoint(), p);
        StatePoint full = w.rest;
        full[0] = p[0];
        full[1] = p[1];
        if (!w.Contains(full, kReturnSlack)) return std::nullopt;
        if (!flow.Rates(p, f) ||
            std::hypot(f[0] * metric.scale1, f[1] * metric.scale2) < kRestSpeed * speed0)
            return std::nullopt;
    }
    return flow.Point();
}

/// Newton's method on the return map to the section through `start`.
LimitCycle newtonCycle(PhaseSystem& sys, const PhaseWindow& w, const PlanePoint& start) {
    Section section;
    if (!sectionAt(sys, w, start, false, section)) return failed(CycleOutcome::StartAtRest);
    ReturnMap map(sys, w, section);
    const double size = w.Size();

    double s = 0;
    std::optional<Return> fixed;
    int iterations = 0;
    for (; iterations < kMaxNewtonSteps; ++iterations) {
        const Return r = map(s);
        if (r.outcome != CycleOutcome::Found) return failed(r.outcome, iterations);
        const double residual = r.s - s;
        if (std::fabs(residual) <= kFixedPointTolerance * size) {
            fixed = r;
            break;
        }
        const double h = std::clamp(1e-2 * std::fabs(residual), 1e-7 * size, 1e-4 * size);
        const Return r2 = map(s + h);
        if (r2.outcome != CycleOutcome::Found) return failed(r2.outcome, iterations);
        const double slope = (r2.s - r.s) / h - 1;
        if (slope == 0 || !std::isfinite(slope)) return failed(CycleOutcome::NoConvergence);
        const double ds =
            std::clamp(-residual / slope, -kMaxNewtonStep * size, kMaxNewtonStep * size);
        s += ds;
        if (std::fabs(ds) <= 1e-2 * kFixedPointTolerance * size) {
            fixed = map(s);
            if (fixed->outcome != CycleOutcome::Found) return failed(fixed->outcome, iterations);
            break;
        }
    }
    if (!fixed) return failed(CycleOutcome::NoConvergence, iterations);

    LimitCycle c;
    c.iterations = iterations;
    const double h = 1e-5 * size;
    const Return up = map(s + h), down = map(s - h);
    if (up.outcome != CycleOutcome::Found || down.outcome != CycleOutcome::Found)
        return failed(up.outcome != CycleOutcome::Found ? up.outcome : down.outcome, iterations);
    c.multiplier = (up.s - down.s) / (2 * h);
    c.stability = c.multiplier < 1 ? CycleStability::Stable : CycleStability::Unstable;
    if (std::fabs(c.multiplier - 1) <= kNearlyNeutral) {
        // Near 1 the neighbours on the section tell: when both come back to themselves the
        // orbits are a family of closed ones; when both move the same way the cycle attracts
        // on one side and repels on the other.
        double moved[2] = {0, 0};
        bool closed = true;
        for (int k = 0; k < 2; ++k) {
            const double d = (k == 0 ? 1 : -1) * kNeighbourOffset * size;
            const Return n = map(s + d);
            if (n.outcome == CycleOutcome::Cancelled) return failed(n.outcome, iterations);
            moved[k] = n.outcome == CycleOutcome::Found ? n.s - (s + d) : NAN;
            closed = closed && std::fabs(moved[k]) <= kClosedTolerance * size;
        }
        if (closed) return failed(CycleOutcome::NotIsolated, iterations);
        if (moved[0] * moved[1] > 0) c.stability = CycleStability::SemiStable;
    }
    const Return turn = map(s, &c);
    if (turn.outcome != CycleOutcome::Found) return failed(turn.outcome, iterations);
    c.outcome = CycleOutcome::Found;
    c.period = turn.time;
    c.point = section.at(s);
    return c;
}

/// A failure that another start may mend: the section through the click may miss the cycle.
bool worthAnotherStart(CycleOutcome o) {
    return o == CycleOutcome::NoReturn || o == CycleOutcome::NoConvergence ||
           o == CycleOutcome::AtEquilibrium;
}

} // namespace

LimitCycle FindLimitCycle(PhaseSystem& sys, const PhaseWindow& w, const PlanePoint& start) {
    if (sys.Dimension() != 2 || !w.IsPlane()) return failed(CycleOutcome::NotPlane);
    if (sys.HasSyntaxError()) return failed(CycleOutcome::SyntaxError);
    PlaneFlow probe(sys, w, false);
    PlanePoint f{};
    if (!probe.Rates(start, f)) return failed(CycleOutcome::EvaluationFailed);
    if (f[0] == 0 && f[1] == 0) return failed(CycleOutcome::StartAtRest);
    LimitCycle first = newtonCycle(sys, w, start);
    if (!worthAnotherStart(first.outcome)) return first;
    // The section through the click may miss the cycle (a click far outside it): follow the
    // orbit toward an attracting cycle, then backward toward a repelling one, and search
    // from the point reached.
    for (const bool backward : {false, true}) {
        if (!sys.KeepGoing()) return failed(CycleOutcome::Cancelled);
        if (const auto settled = settle(sys, w, start, backward)) {
            LimitCycle c = newtonCycle(sys, w, *settled);
            if (c.outcome == CycleOutcome::Found || c.outcome == CycleOutcome::Cancelled) return c;
        }
    }
    return first;
}

const char* StabilityName(CycleStability s) {
    switch (s) {
    case CycleStability::Stable:
        return "stable";
    case CycleStability::Unstable:
        return "unstable";
    case CycleStability::SemiStable:
        return "semi-stable";
    }
    return "";
}

const char* CycleFailureText(CycleOutcome o) {
    switch (o) {
    case CycleOutcome::Found:
        return "";
    case CycleOutcome::NotIsolated:
        return "not isolated: every orbit near here is closed, so there is no limit cycle";
    case CycleOutcome::StartAtRest:
        return "no cycle: the start is an equilibrium";
    case CycleOutcome::AtEquilibrium:
        return "no cycle: the orbits wind onto an equilibrium";
    case CycleOutcome::NoReturn:
        return "no cycle: the orbit does not return";
    case CycleOutcome::NoConvergence:
        return "no cycle: the return map does not converge";
    case CycleOutcome::EvaluationFailed:
        return "no cycle: the equations fail along the orbit";
    case CycleOutcome::NotPlane:
        return "limit cycles only apply to two equations with x1 and x2 on the axes";
    case CycleOutcome::SyntaxError:
        return "an equation cannot be read";
    case CycleOutcome::Cancelled:
        return "cancelled";
    }
    return "";
}

std::string CycleReport(const LimitCycle& c) {
    if (c.outcome != CycleOutcome::Found) return CycleFailureText(c.outcome);
    const auto v = [](double x) { return SignificantText(x, 10); };
    const char* meaning = c.stability == CycleStability::Stable     ? " (nearby orbits approach it)"
                          : c.stability == CycleStability::Unstable ? " (nearby orbits leave it)"
                                                                    : " (approached on one side)";
    return "Period = " + v(c.period) + "\nX1 from " + v(c.min1) + " to " + v(c.max1) +
           "\nX2 from " + v(c.min2) + " to " + v(c.max2) + "\nThrough X1 = " + v(c.point[0]) +
           ", X2 = " + v(c.point[1]) + "\nFloquet multiplier = " + v(c.multiplier) + "\n" +
           StabilityName(c.stability) + meaning;
}

std::string CycleLine(const LimitCycle& c) {
    return ShortestText(c.period) + ' ' + ShortestText(c.point[0]) + ' ' +
           ShortestText(c.point[1]) + ' ' + ShortestText(c.multiplier);
}

} // namespace kivo

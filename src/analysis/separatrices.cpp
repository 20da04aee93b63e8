/*
 * Finds the saddles among a system's equilibria and follows the curves that leave and enter them.
 * For each saddle the Jacobian's two eigenvalues give an unstable and a stable direction, and each
 * direction is traced both ways, the stable ones backward in time. TraceBranch() drives one
 * PlaneFlow step at a time, and AppendStep() turns each step into closely spaced points before the
 * next step replaces the flow's dense output. Distances are measured in window sizes through
 * PlaneMetric.
 */
#include "analysis/separatrices.h"

#include <algorithm>
#include <cmath>

namespace kivo {

namespace {

/// A branch that has gone this far (window sizes) ends.
constexpr double kMaxBranchLength = 50;
/// Nor does it take more steps than this.
constexpr int kMaxBranchSteps = 200000;

bool isPlaneOfTwo(const PhaseSystem& sys, const PhaseWindow& w) {
    return sys.Dimension() == 2 && w.IsPlane();
}

PlanePoint planeOf(const StatePoint& x) {
    return {x[0], x[1]};
}

} // namespace

// Divides the step evenly in time: a gap of 0.005 at a spacing of 0.002 gives ceil(2.5) = 3
// pieces, so two interpolated points and the end. The start is left out because the previous call,
// or the caller, has already stored it.
void AppendStep(const PlaneFlow& flow, const PlaneMetric& metric, std::vector<PlanePoint>& points) {
    const double gap = metric.Distance(flow.PreviousPoint(), flow.Point());
    const int pieces = std::min(1000, static_cast<int>(std::ceil(gap / kCurveSpacing)));
    const double t0 = flow.PreviousTime(), t1 = flow.Time();
    for (int k = 1; k < pieces; ++k)
        points.push_back(flow.PointAt(t0 + (t1 - t0) * k / pieces));
    points.push_back(flow.Point());
}

// The length and sign of an eigenvector are free; this one is scaled to length 1 and callers trace
// both signs. For the diagonal matrix (1, -1) and lambda 1, candidate a is (0, 0) and b is (2, 0),
// so b wins and gives (1, 0).
PlanePoint Eigenvector(const Jacobian& j, double lambda) {
    // Each row of (J - lambda I) is orthogonal to the eigenvector: take the longer candidate.
    PlanePoint a{j[0][1], lambda - j[0][0]}, b{lambda - j[1][1], j[1][0]};
    const double na = std::hypot(a[0], a[1]), nb = std::hypot(b[0], b[1]);
    if (na == 0 && nb == 0) return {1, 0}; // every direction is one
    const PlanePoint& v = na >= nb ? a : b;
    const double n = std::max(na, nb);
    return {v[0] / n, v[1] / n};
}

SeparatrixBranch TraceBranch(PhaseSystem& sys, const PhaseWindow& w, const PlanePoint& saddle,
                             const PlanePoint& direction, bool stable,
                             const std::vector<Equilibrium>& equilibria) {
    SeparatrixBranch branch;
    branch.stable = stable;
    const PlaneMetric metric(w);
    // The step along the direction measures kSeparatrixOffset window sizes on screen.
    const PlanePoint unit{direction[0] * metric.scale1, direction[1] * metric.scale2};
    const double length = std::hypot(unit[0], unit[1]);
    // With both scales 0.1 and direction (1, 0), length is 0.1 and the step 1e-6 / 0.1 = 1e-5 in
    // X1. A zero direction starts at the saddle itself.
    const double step = length > 0 ? kSeparatrixOffset / length : 0;
    const PlanePoint start{saddle[0] + step * direction[0], saddle[1] + step * direction[1]};
    branch.points = {saddle, start};

    // Backward in time the stable curve leads away from the saddle, so both kinds are followed
    // outward.
    PlaneFlow flow(sys, w, stable);
    flow.Start(start);
    double travelled = 0;
    bool away = false; // gone far enough from the own saddle to come back to it
    for (int steps = 0;; ++steps) {
        if (!sys.KeepGoing()) {
            branch.end = BranchEnd::Cancelled;
            return branch;
        }
        if (steps >= kMaxBranchSteps || travelled > kMaxBranchLength) {
            branch.end = BranchEnd::LengthLimit;
            return branch;
        }
        if (!flow.Step()) {
            branch.end = BranchEnd::Failed;
            return branch;
        }
        travelled += metric.Distance(flow.PreviousPoint(), flow.Point());
        // Appended before the end tests, so a branch that leaves the window keeps its first point
        // outside.
        AppendStep(flow, metric, branch.points);
        const PlanePoint& x = flow.Point();
        StatePoint full = w.rest;
        full[0] = x[0];
        full[1] = x[1];
        // A slack of 0.5 widens an axis of -5 to 5 to -10 to 10.
        if (!w.Contains(full, kSeparatrixSlack)) {
            branch.end = BranchEnd::LeftWindow;
            return branch;
        }
        const double fromSaddle = metric.Distance(x, saddle);
        // The start lies well within kArrivalRadius of the saddle, so without this flag a branch
        // would count as closed at once. It is set beyond 0.02 window sizes and stays set.
        if (fromSaddle > 10 * kArrivalRadius) away = true;
        for (const Equilibrium& e : equilibria) {
            const PlanePoint p = planeOf(e.x);
            // The own saddle is in the list too and is recognised by its place.
            const bool own = metric.Distance(p, saddle) < 1e-9;
            if (own && !away) continue;
            if (metric.Distance(x, p) < kArrivalRadius) {
                branch.points.push_back(p);
                branch.end = own ? BranchEnd::Closed : BranchEnd::ReachedEquilibrium;
                return branch;
            }
        }
    }
}

Separatrices ComputeSeparatrices(PhaseSystem& sys, const PhaseWindow& w,
                                 const std::vector<Equilibrium>& equilibria) {
    Separatrices result;
    if (!isPlaneOfTwo(sys, w)) {
        result.notPlane = true;
        return result;
    }
    if (sys.HasSyntaxError()) {
        result.syntaxError = true;
        return result;
    }
    for (const Equilibrium& e : equilibria)
        if (e.linear.type == EquilibriumType::Saddle && e.linear.eigenvalues.size() == 2)
            result.saddles.push_back(e);
    for (std::size_t k = 0; k < result.saddles.size(); ++k) {
        const Equilibrium& e = result.saddles[k];
        const double l0 = e.linear.eigenvalues[0].real(), l1 = e.linear.eigenvalues[1].real();
        // A saddle's eigenvalues have opposite signs: the larger one belongs to the curve that
        // leaves, the smaller to the one that enters.
        const PlanePoint unstable = Eigenvector(e.jacobian, std::max(l0, l1));
        const PlanePoint stable = Eigenvector(e.jacobian, std::min(l0, l1));
        for (const bool isStable : {false, true})
            for (const double sign : {1.0, -1.0}) {
                const PlanePoint& v = isStable ? stable : unstable;
                SeparatrixBranch branch = TraceBranch(
                    sys, w, planeOf(e.x), {sign * v[0], sign * v[1]}, isStable, equilibria);
                branch.saddle = static_cast<int>(k);
                const bool cancelled = branch.end == BranchEnd::Cancelled;
                // A cancelled branch is kept with the points it had so far.
                result.branches.push_back(std::move(branch));
                if (cancelled) {
                    result.cancelled = true;
                    return result;
                }
            }
    }
    return result;
}

Separatrices ComputeSeparatrices(PhaseSystem& sys, const PhaseWindow& w) {
    // Tested here as well, so that no search is run for a system that cannot be traced.
    if (!isPlaneOfTwo(sys, w)) {
        Separatrices result;
        result.notPlane = true;
        return result;
    }
    const EquilibriumSearch search = AllEquilibriaInView(sys, w);
    Separatrices result = ComputeSeparatrices(sys, w, search.found);
    // The inner call knows nothing of the search, so the flags are merged; otherwise a search cut
    // short would pass for a complete one.
    result.syntaxError = result.syntaxError || search.syntaxError;
    result.cancelled = result.cancelled || search.cancelled;
    return result;
}

} // namespace kivo

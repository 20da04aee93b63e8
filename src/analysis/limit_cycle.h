#pragma once

#include "analysis/plane_flow.h"

#include <string>
#include <vector>

/// Limit cycles of a system of two equations: a periodic orbit found from a start point as the
/// fixed point of the return map to a section through the start, with its period, its
/// amplitude and its Floquet multiplier.
namespace kivo {

enum class CycleOutcome {
    Found,
    NotIsolated,      ///< every orbit near the start is closed (a centre): no isolated cycle
    StartAtRest,      ///< the start is an equilibrium: no orbit leaves it
    AtEquilibrium,    ///< the orbits wind onto (or off) an equilibrium, not a cycle
    NoReturn,         ///< the orbit does not come back to the section
    NoConvergence,    ///< Newton's method on the return map did not settle
    EvaluationFailed, ///< an equation fails along the orbit
    NotPlane,         ///< the system is not two equations shown as a phase plane
    SyntaxError,      ///< an equation cannot be read
    Cancelled,
};

enum class CycleStability { Stable, Unstable, SemiStable };

struct LimitCycle {
    CycleOutcome outcome = CycleOutcome::NoConvergence;
    /// The period and the point where the cycle crosses the section through the start.
    double period = 0;
    PlanePoint point{};
    /// The Floquet multiplier: the derivative of the return map at the cycle (the factor by
    /// which a nearby orbit's distance from the cycle changes in one turn).
    double multiplier = 0;
    CycleStability stability = CycleStability::Stable;
    /// The amplitude: the ranges of X1 and X2 along the cycle.
    double min1 = 0, max1 = 0, min2 = 0, max2 = 0;
    /// One turn of the cycle, from `point` back to it.
    std::vector<PlanePoint> orbit;
    /// Newton steps taken.
    int iterations = 0;
};

/// "Find Limit Cycle" from `start`: the section is the line through the start across the
/// flow there (along its normal); the orbit of a point of the section is followed until it
/// next crosses the section the same way, and Newton's method (the derivative of the return
/// map by differences) looks for the point that comes back to itself. A multiplier near 1
/// is checked on the neighbours along the section: when they come back to themselves too
/// there is no isolated cycle (NotIsolated); when both move the same way the cycle is
/// semi-stable. An orbit that leaves the window widened by its size, or goes on without
/// returning, is NoReturn. When the section through the start misses the cycle (a start far
/// from it), the orbit is followed a few turns forward, then backward, and the search starts
/// again from the point reached.
LimitCycle FindLimitCycle(PhaseSystem& sys, const PhaseWindow& w, const PlanePoint& start);

/// "stable", "unstable", "semi-stable".
const char* StabilityName(CycleStability s);

/// Why no cycle was found, as a line for the window and standard error.
const char* CycleFailureText(CycleOutcome o);

/// The text of the analysis window: the period, the ranges of X1 and X2, the point on the
/// section, the multiplier (ten significant digits) and the stability; or why no cycle was
/// found.
std::string CycleReport(const LimitCycle& c);

/// The line of `kivo cycles`: the period, X1 and X2 of the point on the section, and the
/// multiplier, separated by spaces, each with the fewest digits that read back as the same
/// double.
std::string CycleLine(const LimitCycle& c);

} // namespace kivo

#pragma once

#include "analysis/equilibria.h"
#include "analysis/plane_flow.h"

#include <vector>

/// Separatrices of a system of two equations: the four branches of the stable and unstable
/// curves of each saddle, traced in the phase plane the graph shows.
namespace kivo {

/// A branch starts this far from its saddle along an eigenvector, in window sizes.
inline constexpr double kSeparatrixOffset = 1e-6;
/// A branch that comes this close to an equilibrium (in window sizes) has reached it.
inline constexpr double kArrivalRadius = 2e-3;
/// A branch ends when it leaves the window widened by this fraction of its range on each side.
inline constexpr double kSeparatrixSlack = 0.5;
/// Consecutive points of a branch lie at most this far apart (window sizes).
inline constexpr double kCurveSpacing = 2e-3;

/// How a branch ended.
enum class BranchEnd {
    LeftWindow,         ///< it left the widened window
    ReachedEquilibrium, ///< it came to another equilibrium (a heteroclinic connection)
    Closed,             ///< it came back to its own saddle (a homoclinic loop)
    LengthLimit,        ///< it went on too long (a spiral to a limit cycle, say)
    Failed,             ///< the rates failed or the method could take no step
    Cancelled,
};

struct SeparatrixBranch {
    /// Stable: the orbits that tend to the saddle (traced backward in time); unstable: the
    /// orbits that leave it.
    bool stable = false;
    /// Which saddle of Separatrices::saddles the branch belongs to.
    int saddle = 0;
    /// The branch from the saddle outward, in X1, X2. A branch that reached an equilibrium
    /// ends exactly at it.
    std::vector<PlanePoint> points;
    BranchEnd end = BranchEnd::LeftWindow;
};

struct Separatrices {
    std::vector<Equilibrium> saddles;
    std::vector<SeparatrixBranch> branches;
    /// The system is not two equations shown as a phase plane (X1 and X2 on the axes).
    bool notPlane = false;
    /// An equation cannot be read: nothing was traced.
    bool syntaxError = false;
    bool cancelled = false;
};

/// Traces one branch: from `saddle` a step kSeparatrixOffset along `direction` (a vector in
/// X1, X2), forward in time or (stable) backward, until it leaves the window widened by
/// kSeparatrixSlack, comes within kArrivalRadius of one of `equilibria` (its own saddle only
/// after it has gone away from it), goes on for more than 50 window sizes or fails.
SeparatrixBranch TraceBranch(PhaseSystem& sys, const PhaseWindow& w, const PlanePoint& saddle,
                             const PlanePoint& direction, bool stable,
                             const std::vector<Equilibrium>& equilibria);

/// The eigenvector of the 2 x 2 Jacobian `j` for its real eigenvalue `lambda`, of length 1.
PlanePoint Eigenvector(const Jacobian& j, double lambda);

/// "Separatrices": the four branches of every saddle among `equilibria` (the equilibria in
/// view, as "All Equilibria" finds them), each ending where TraceBranch says.
Separatrices ComputeSeparatrices(PhaseSystem& sys, const PhaseWindow& w,
                                 const std::vector<Equilibrium>& equilibria);

/// The same after searching the window for its equilibria.
Separatrices ComputeSeparatrices(PhaseSystem& sys, const PhaseWindow& w);

/// Points between a and b so that no two consecutive ones lie more than kCurveSpacing apart,
/// taken from the dense output of the flow's last step (which went from a to b).
void AppendStep(const PlaneFlow& flow, const PlaneMetric& metric, std::vector<PlanePoint>& points);

} // namespace kivo

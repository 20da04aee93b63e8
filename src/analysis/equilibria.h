#pragma once

#include "analysis/linearisation.h"
#include "analysis/phase_system.h"

#include <optional>
#include <string>
#include <vector>

/// Equilibria of the current problem's system (t held): where every rate is zero, found by
/// Newton's method, with the Jacobian there and its eigenvalues and type.
namespace kivo {

/// Newton's method stops after this many steps, unless its residual is still falling (a slow
/// convergence to a multiple root), which it follows up to kNewtonSlowIterations steps.
inline constexpr int kNewtonMaxIterations = 50;
inline constexpr int kNewtonSlowIterations = 400;
/// A Newton point has converged when its step and its rates are both below this fraction of
/// the window's size.
inline constexpr double kNewtonTolerance = 1e-12;
/// The Jacobian (each column scaled to its variable's range in the window) is singular when
/// its smallest singular value is at most this fraction of its largest.
inline constexpr double kRankTolerance = 1e-7;

struct Equilibrium {
    int m = 2;
    StatePoint x{};
    Jacobian jacobian{};
    Linearisation linear;
    /// False when the equilibrium lies on a curve or a region of equilibria: there are more
    /// of them arbitrarily close (the Jacobian has a rank below M, kRankTolerance, and Newton
    /// from a point a little along its null direction stays there).
    bool isolated = true;
    int iterations = 0;
    /// How far x may lie from the equilibrium, as a fraction of the window's size: about
    /// kNewtonTolerance, more after the slow convergence to a multiple root.
    double accuracy = 0;

    std::string TypeName() const { return kivo::TypeName(linear, m); }
};

/// The Jacobian of the system at x by central differences: the step of variable j is scaled
/// to |xj| and to the window's size. With `extrapolate` two steps are combined (Richardson),
/// which makes the result exact for polynomials up to degree four, and an entry no larger than
/// the difference of the two steps' values is zero within its accuracy (X1^5 at 0). False
/// when a rate cannot be evaluated at one of the points.
bool CentralJacobian(PhaseSystem& sys, const PhaseWindow& w, const StatePoint& x, Jacobian& j,
                     bool extrapolate = false);

/// How a Newton search ended.
enum class NewtonOutcome { Converged, NoConvergence, EvaluationFailed, SyntaxError };

/// Newton's method from `start` (the Jacobian by central differences), with full steps: the
/// equilibrium it reaches may lie anywhere, in the window or not. Converged when the step and
/// the rates are both below kNewtonTolerance relative to the window's size, or when every
/// rate is zero to within the rounding of its terms (the point cannot come closer). Where the
/// steps shrink only linearly (a multiple root, where the Jacobian is singular) it goes on
/// until the distance they leave is within the tolerance; a coordinate within that distance
/// of 0 is 0.
std::optional<Equilibrium> FindEquilibrium(PhaseSystem& sys, const PhaseWindow& w,
                                           const StatePoint& start,
                                           NewtonOutcome* outcome = nullptr);

/// What a search of the whole window found.
struct EquilibriumSearch {
    /// Every isolated equilibrium in the window (duplicates merged), ordered by the shown
    /// variables (horizontal first), then the others.
    std::vector<Equilibrium> found;
    /// Equilibria were met that fill a curve or a region: they are not listed.
    bool continuum = false;
    /// An equation cannot be read: nothing was searched.
    bool syntaxError = false;
    /// The search was stopped (PhaseSystem::keepGoing) before its end.
    bool cancelled = false;
};

/// "All equilibria in view": Newton from a grid of start points over the window (the shown
/// variables; the others at the window's rest values), and in the phase plane of two
/// equations also from every cell of a finer grid where both rates change sign. A step is
/// shortened so that no shown variable goes more than one window size beyond the window.
/// Points within the accuracy of their convergence are one equilibrium. Nothing outside the
/// window is reported.
EquilibriumSearch AllEquilibriaInView(PhaseSystem& sys, const PhaseWindow& w);

/// One line of `kivo equilibria`: the coordinates X1..XM separated by spaces, a tab, the
/// eigenvalues (EigenvaluesText), a tab, the type; numbers with the fewest digits that read
/// back as the same double.
std::string EquilibriumLine(const Equilibrium& e);

} // namespace kivo

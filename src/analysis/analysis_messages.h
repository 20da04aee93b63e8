#pragma once

/// The texts of phase-plane analysis, shared by the graph window and the batch commands. A
/// text of several lines has them separated by '\n'.
namespace kivo {

/// Nullclines were asked for where the graph is no phase plane of two equations.
inline constexpr const char* kNullclinesNeedAPlaneMessage =
    "Nullclines only apply to\ntwo equations with\nx1 and x2 on the axes.";
/// Equilibria were asked for in the pursuit mode.
inline constexpr const char* kNoEquilibriaForPursuitMessage =
    "Equilibria do not apply to\npursuit curves.";
/// Equilibria were found but there is no phase plane of two equations to mark them in.
inline constexpr const char* kEquilibriaNotMarkedMessage =
    "Equilibria are marked only for\ntwo equations with\nx1 and x2 on the axes.";
/// Newton's method ended without an equilibrium (status field and standard error).
inline constexpr const char* kNoConvergenceStatus = "Newton did not converge";
/// Newton's method reached a point where an equation cannot be evaluated.
inline constexpr const char* kCannotEvaluateStatus = "Equations fail there";
/// "All Equilibria" found none.
inline constexpr const char* kNoEquilibriumStatus = "No equilibrium in view";
/// "All Equilibria" met equilibria that are not isolated.
inline constexpr const char* kContinuumNote =
    "Equilibria fill a curve or a region here: they are not listed.";

} // namespace kivo

#pragma once

/// Whether a run of the fixed step that failed would have got through with the stiff method:
/// the hint the window and the batch commands give after "out of range" or a blown-up run.
namespace kivo {

struct ProblemState;

/// The internal steps the stiff method may take to show that it gets through; beyond them no
/// hint is given. A few tens of milliseconds at most, so that the window never waits long.
inline constexpr long long kStiffTrialSteps = 20000;

/// Said in the window after the run's own message.
inline constexpr const char* kTryStiffMessage =
    "A stiff problem? \"Stiff (Rosenbrock 4)\" gets\nthrough this domain: choose it in\n"
    "Edit > Method...";
/// Said by the batch commands after the run's own message.
inline constexpr const char* kTryStiffNote =
    "A stiff problem? --method rosenbrock4 gets through this domain";

/// After a run of the fixed step (Runge-Kutta 4, not the pursuit mode) that ended out of range
/// (TolError) or on an equation that could not be evaluated (FuncError): true when the stiff
/// method with the default tolerances, run on a copy of the problem over the same domain (both
/// halves with Backward), reaches every row without leaving the range or failing, within
/// kStiffTrialSteps internal steps each. False for any other run. `s` is not changed.
bool StiffMethodGetsThrough(const ProblemState& s);

} // namespace kivo

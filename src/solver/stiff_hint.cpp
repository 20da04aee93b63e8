/*
 * Tries a failed fixed-step run again with the stiff method on a heap copy of the problem, one
 * half of the domain at a time, and reports only whether it got through.
 */
#include "solver/stiff_hint.h"

#include "base/problem_state.h"
#include "base/solve_method.h"
#include "solver/integrator.h"
#include "solver/odeint_methods.h"

#include <memory>

namespace kivo {

namespace {

/// One half of the run on `trial` with step h; true when it reached its last row.
bool halfGetsThrough(ProblemState& trial, double h) {
    trial.H = h;
    FormulaRightHandSides rhs(trial);
    const RungOutcome outcome =
        RungOdeint(trial, trial.DMinT, trial.DMaxT, rhs, nullptr, kStiffTrialSteps);
    // With NumOfIterations = 100 the table must hold 101 rows, so a run that stopped early fails
    // here even without an error flag.
    return outcome.failure.empty() && !trial.FuncError && trial.Tol < kChangeLimit &&
           trial.TableRows == trial.NumOfIterations + 1;
}

} // namespace

bool StiffMethodGetsThrough(const ProblemState& s) {
    if (s.Method != SolveMethod::RungeKutta4 || s.Choice == '4' || !s.Initials) return false;
    if (!s.TolError && !s.FuncError) return false;
    auto trial = std::make_unique<ProblemState>(s);
    trial->Messages = nullptr;
    trial->Method = SolveMethod::Rosenbrock4;
    trial->RTol = kDefaultRTol;
    trial->ATol = kDefaultATol;
    // The half with the negated step goes first, and its failure skips the other.
    return (!s.Backward || halfGetsThrough(*trial, -s.H)) && halfGetsThrough(*trial, s.H);
}

} // namespace kivo

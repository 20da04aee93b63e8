#pragma once

#include "base/problem_state.h"
#include "solver/integrator.h"

#include <string>

/// The adaptive and stiff methods beside the fixed-step Runge-Kutta: Dormand-Prince 5(4) and
/// Rosenbrock 4 of Boost.Odeint, each with its step-size control, read out at the user's step
/// through dense output.
namespace kivo {

/// More internal steps than this for one run end it: a stiff problem under the adaptive
/// method would otherwise keep the user waiting for minutes.
inline constexpr long long kMaxInternalSteps = 1'000'000;

/// The work of RungWith for s.Method = DormandPrince5 or Rosenbrock4: the same row 1, step
/// count, table, solution lines, change limit, cut and cancel, with row k + 1 the solution at
/// exactly t0 + k*H taken from the method's dense output between its own steps, controlled
/// by s.RTol and s.ATol (each clamped by ClampedTolerance). Rosenbrock 4 takes its Jacobian
/// by central differences of the right-hand sides. Only X1..XM are integrated; the other
/// columns hold 0, and all five formulas are evaluated at every stage as with the fixed step.
///
/// A formula error (FuncError, T and X1..X5 left at the failing stage), a value that is not
/// a finite number, or a step that can no longer change t ends the integration after the last
/// row reached, with RungOutcome::failure saying so: the method's title and the time reached.
/// s.LastRunStats gets the internal steps taken, the rejected ones and the smallest step.
///
/// More internal steps than `maxInternalSteps` end the run the same way ("it needed more
/// than ... steps").
RungOutcome RungOdeint(ProblemState& s, double t0, double t1, RightHandSides& rhs,
                       ComputePacer* pacer, long long maxInternalSteps = kMaxInternalSteps);

} // namespace kivo

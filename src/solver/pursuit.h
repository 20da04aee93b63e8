#pragma once

namespace kivo {

struct ProblemState;
class CompiledFormula;

/// The right-hand sides of the pursuit mode at a stage. X1, X2 is the pursued point, whose
/// velocity (F1, F2) the first two equations give; X3, X4 is the pursuer, which heads
/// straight at the pursued point with PurSpeed times its speed:
///   D = sqrt((x1 - x3)^2 + (x2 - x4)^2), S = sqrt(F1^2 + F2^2),
///   F3 = (x1 - x3) * (PurSpeed * S) / D, F4 = (x2 - x4) * (PurSpeed * S) / D, F5 = 0.
/// When D is exactly 0 nothing is evaluated and F1..F5 keep their values (the previous
/// stage's). A formula error in equation 1 or 2 sets FuncError and ends the evaluation.
/// Y and Z are not evaluated. `t` is not read: the formulas see T and X1..X4.
void PurFValues(ProblemState& s, double t, double x1, double x2, double x3, double x4, double x5);

namespace detail {
/// PurFValues over the first two equations compiled once.
void PurFValuesWith(ProblemState& s, double x1, double x2, double x3, double x4,
                    const CompiledFormula& f1, const CompiledFormula& f2);
} // namespace detail

} // namespace kivo

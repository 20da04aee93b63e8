#pragma once

#include <string>

namespace kivo {

struct ProblemState;
class CompiledFormula;

/// Why equation `equation` (1..5) failed, in one line, for the state whose evaluation of
/// its formula `f` has just set TokenError or MathError:
///   Equation 2: syntax error, read as far as "X1*)"
///   Equation 1: ln of a non-positive number at t = 0.25, X1 = -1, X2 = 3
/// A math error names its kind and the stage where it happened: t, and X1..XM.
std::string EquationFailure(const ProblemState& s, int equation, const CompiledFormula& f);

/// Keeps the failure of equation `equation` in the state: FuncErrorReason from
/// EquationFailure, and FuncErrorEquation.
void NoteEquationFailure(ProblemState& s, int equation, const CompiledFormula& f);

/// The header of the equation entry after a formula failure, followed on the next line by
/// the reason kept in the state (FuncErrorReason) when there is one.
std::string EquationErrorText(const ProblemState& s);

} // namespace kivo

#pragma once

#include <memory>
#include <string_view>

namespace kivo {

struct ProblemState;

/// Evaluates a formula text: t, X1..X5 and the parameters a..f are read from the state,
/// p is pi, Y(..) and Z(..) return the state's Y1 and Z1. Clears and then sets the state's
/// MathError and TokenError; the result is 0.0 when either is set. `number` is not used
/// (callers pass their current t or 1.0). A stack overflow also shows "Stack overflow"
/// through the state's message sink. The compiled form of each text is kept in the state's
/// formula cache, so repeated evaluation of the same text does not parse it again.
double Parse(ProblemState& s, std::string_view text, double number = 1.0);

/// Reads a number typed in a dialog field: an empty text leaves `value` and the flags alone;
/// otherwise `value` receives Parse(text) unless an error flag is set.
void Convert(ProblemState& s, std::string_view text, double& value);

/// A formula text compiled once. Evaluating it gives exactly what Parse gives for the same
/// text: the same value, the same flags, the same message.
class CompiledFormula;

/// The compiled form of `text`, from the state's cache (compiled on first use).
std::shared_ptr<const CompiledFormula> Compile(ProblemState& s, std::string_view text);

/// Evaluates a compiled formula in the state, exactly as Parse of its text would.
double EvaluateFormula(ProblemState& s, const CompiledFormula& f);

/// Parse without the formula cache: upper-cases, rewrites, lexes and parses the text anew,
/// computing each phrase as it is reduced. The reference for the compiled form.
double ParseInterpreted(ProblemState& s, std::string_view text, double number = 1.0);

} // namespace kivo

/*
 * Turns a failed evaluation into a one-line reason, keeps it in the problem state, and puts it
 * under the equation error message.
 */
#include "solver/formula_failure.h"

#include "base/problem_state.h"
#include "expr/compiled_formula.h"
#include "expr/functions.h"
#include "solver/messages.h"

#include <algorithm>
#include <cstdio>

namespace kivo {

namespace {

std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

} // namespace

std::string EquationFailure(const ProblemState& s, int equation, const CompiledFormula& f) {
    std::string text = "Equation " + std::to_string(equation) + ": ";
    // Tested first and returned at once: a syntax error belongs to the formula's text, not to a
    // point.
    if (s.TokenError) {
        text += "syntax error, read as far as \"" + f.SyntaxErrorPrefix() + '"';
        return text;
    }
    text += expr::MathFaultText(static_cast<expr::MathFault>(s.MathFaultKind));
    text += " at t = " + number(s.T);
    const double x[5] = {s.X1, s.X2, s.X3, s.X4, s.X5};
    // Keeps the index inside x whatever M holds; M = 0 still reports X1.
    const int m = std::clamp(static_cast<int>(s.M), 1, 5);
    for (int i = 0; i < m; ++i)
        text += ", X" + std::to_string(i + 1) + " = " + number(x[i]);
    return text;
}

void NoteEquationFailure(ProblemState& s, int equation, const CompiledFormula& f) {
    // Must run before T or the X values change, as the text is built from them.
    s.FuncErrorReason = EquationFailure(s, equation, f);
    s.FuncErrorEquation = equation;
}

std::string EquationErrorText(const ProblemState& s) {
    std::string text = kEquationErrorMessage;
    if (!s.FuncErrorReason.empty()) text += '\n' + s.FuncErrorReason;
    return text;
}

} // namespace kivo

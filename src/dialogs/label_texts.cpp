/*
 * Builds label strings from plain values and the problem state. EquationLinesOf leaves label3
 * empty in mode '1', so callers look at showLabel3 before using it.
 */
#include "dialogs/label_texts.h"

#include "base/number_format.h"
#include "base/problem_state.h"

#include <cmath>

namespace kivo {

std::string ParameterLabelText(int i, double value) {
    static const char* const prefixes[6] = {"a=", "b=", "c=", "d=", "e=", "f ="};
    const std::string prefix = (i >= 1 && i <= 6) ? prefixes[i - 1] : "";
    const double a = std::fabs(value);
    // Zero is kept out of the small-value test and so prints in fixed form, while 0.0005 takes the
    // exponent pattern.
    if (GreaterExt(a, 10000000.0L) || (value != 0 && LessExt(a, 0.001L)))
        return prefix + ExpPattern(value);
    return prefix + FixedWD(value, 8, 3).substr(0, 10);
}

std::string EquationLineText(int i, const std::string& formula) {
    return "X" + std::to_string(i) + "' = " + formula;
}

EquationLines EquationLinesOf(const ProblemState& s) {
    EquationLines lines;
    lines.label1 = EquationLineText(1, s.F1Str);
    lines.showLabel3 = s.Choice != '1';
    if (lines.showLabel3) lines.label3 = EquationLineText(2, s.F2Str);
    return lines;
}

} // namespace kivo

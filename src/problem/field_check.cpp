/*
 * Turns what was typed in a field into the short notes a dialog shows: why it cannot be read,
 * where a formula is cut, how far a domain was shortened. An empty string means there is nothing
 * to say. The texts are run through the same compiler and rewriter as formulas, so the notes
 * follow the real reading rules.
 */
#include "problem/field_check.h"

#include "base/problem_state.h"
#include "expr/compiled_formula.h"
#include "expr/functions.h"
#include "expr/lexer.h"
#include "expr/parser.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kivo {

std::string NoteNumber(double v) {
    // Tested first because printf may write a NaN with a sign, as "-nan".
    if (std::isnan(v)) return "nan";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string FieldRefusal(ProblemState& s, std::string_view text) {
    if (text.empty()) return {};
    const auto formula = Compile(s, text);
    // Cleared after Compile, so only the evaluation below decides; a syntax error is named before
    // a mathematical fault.
    s.TokenError = false;
    s.MathError = false;
    EvaluateFormula(s, *formula);
    std::string why;
    if (s.TokenError) {
        why = "syntax error, read as far as \"" + formula->SyntaxErrorPrefix() + '"';
    } else if (s.MathError) {
        why = expr::MathFaultText(static_cast<expr::MathFault>(s.MathFaultKind));
    }
    s.TokenError = false;
    s.MathError = false;
    return why;
}

std::size_t FormulaReadLength(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    text = text.substr(0, end);
    std::size_t read = 0;
    RewriteFormula(text, &read);
    return std::min(read, text.size());
}

std::string FormulaCutNote(std::string_view name, std::string_view text) {
    const std::size_t read = FormulaReadLength(text);
    std::size_t end = text.size();
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    // Both lengths leave out the blanks at the end, so losing only blanks is no cut.
    if (read >= end) return {};
    return std::string(name) + " is read only as far as character " + std::to_string(read) +
           ": a formula is read to " + std::to_string(kInputCapacity) + " characters";
}

std::string DomainCutNote(const ProblemState& s, double endBefore) {
    if (s.DMaxT == endBefore || (std::isnan(s.DMaxT) && std::isnan(endBefore))) return {};
    return "Domain cut to " + NoteNumber(s.DMinT) + " \u2026 " + NoteNumber(s.DMaxT) +
           ": more than 10000 steps of " + NoteNumber(s.Step);
}

} // namespace kivo

#pragma once

// What a dialog says about the values typed in it: why a field cannot be read, and which
// values its command corrected. The dialogs keep a refused field open for correction and
// name the corrections in the graph window's status field; the rules themselves stay those
// of problem_edits.h.

#include <string>
#include <string_view>

namespace kivo {

struct ProblemState;

/// Why the text of a number field cannot be read ("syntax error, read as far as \"2a\"",
/// "square root of a negative number"); empty when it can, and for an empty text (which
/// keeps the value). The state's error flags are left cleared.
std::string FieldRefusal(ProblemState& s, std::string_view text);

/// How many characters of a formula text are read: the whole length unless its rewriting
/// (upper case, minus signs spelt out) passes the 254 characters that are read. Blanks at
/// the end of the text do not count.
std::size_t FormulaReadLength(std::string_view text);

/// For a formula longer than what is read: "X1' is read only as far as character 240: a
/// formula is read to 254 characters"; empty when the whole formula is read.
std::string FormulaCutNote(std::string_view name, std::string_view text);

/// "Domain cut to 0 … 990: more than 10000 steps of 0.1" for the domain of `s` after a
/// cut, when `endBefore` (the end that was asked for) differs from DMaxT; else empty.
std::string DomainCutNote(const ProblemState& s, double endBefore);

/// A number as the notes write it (%g).
std::string NoteNumber(double v);

} // namespace kivo

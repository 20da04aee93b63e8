#pragma once

#include <optional>
#include <string>

/// The column headers of the two value lists. They are not part of a list's text: the list
/// window shows one above its lines and the printout prints one (with a rule of dashes)
/// above them; a saved file has none. Spaces are significant.
namespace kivo {

struct ProblemState;

/// A printed header: the header line and the rule of dashes under it.
struct PrintedHeader {
    std::string header;
    std::string rule;
    bool operator==(const PrintedHeader&) const = default;
};

/// The solution list window's header for the mode and M: one equation, two equations, and
/// M = 3, 4 or 5 for the three-to-five mode and the pursuit mode (M = 4 there).
std::string SolutionWindowHeader(const ProblemState& s);

/// The solution list's printed header: one and two equations by mode, M = 3, 4 or 5 in the
/// three-to-five mode; none in the pursuit mode.
std::optional<PrintedHeader> SolutionPrintedHeader(const ProblemState& s);

/// The function list's window header and printed header (the same in every mode).
std::string FunctionWindowHeader();
PrintedHeader FunctionPrintedHeader();

} // namespace kivo

/*
 * Splits a comma-separated list into formulas and evaluates them in order into the leading entries
 * of the start point, stopping at the first unreadable one.
 */
#include "cli/start_point.h"

#include "base/problem_state.h"
#include "cli/solve_options.h"
#include "expr/parser.h"

#include <vector>

namespace kivo {

std::string ReadStartPoint(ProblemState& s, const std::string& text, StatePoint& start) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = text.find(',', from);
        parts.push_back(text.substr(from, comma == std::string::npos ? comma : comma - from));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    // Checked before the first conversion, so too many values leave start untouched and the loop
    // below stays within s.M entries.
    if (static_cast<int>(parts.size()) > s.M)
        return "--from gives " + std::to_string(parts.size()) + " values for " +
               std::to_string(s.M) + " equation" + (s.M == 1 ? "" : "s");
    std::string why;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (!ReadableOption(s, "--from", parts[i], why)) return why;
        Convert(s, parts[i], start[i]);
    }
    return {};
}

} // namespace kivo

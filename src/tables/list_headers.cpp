/*
 * Chooses the column headers of the value lists from fixed tables. The window and the printout of
 * the solution list share one index function, so both show the same number of columns; the
 * function list's headers are constants.
 */
#include "tables/list_headers.h"

#include "base/problem_state.h"

namespace kivo {

namespace {

/// Index of the header of a solution list: 1 and 2 for the modes of one and two
/// equations, else M (3 .. 5).
int headerIndex(const ProblemState& s) {
    // Choice is tested before M, so M is not read for these two modes. Otherwise M is clamped to
    // keep the index inside the six-entry tables: M = 2 gives 3 and M = 7 gives 5.
    if (s.Choice == '1') return 1;
    if (s.Choice == '2') return 2;
    return s.M < 3 ? 3 : (s.M > 5 ? 5 : s.M);
}

} // namespace

std::string SolutionWindowHeader(const ProblemState& s) {
    static const char* const kHeaders[6] = {
        "",
        "       t            X1",
        "       t            X1          X2",
        "       t            X1          X2          X3",
        "       t            X1          X2          X3           X4",
        "       t            X1          X2          X3           X4          X5"};
    return kHeaders[headerIndex(s)];
}

std::optional<PrintedHeader> SolutionPrintedHeader(const ProblemState& s) {
    if (s.Choice == '4') return std::nullopt;
    static const char* const kHeaders[6] = {
        "",
        "         t           X1",
        "         t           X1           X2",
        "         t           X1            X2           X3",
        "         t           X1            X2           X3           X4",
        "         t           X1            X2           X3           X4           x5"};
    // Parallel to kHeaders: index 3 gets 42 dashes.
    static const int kRules[6] = {0, 24, 35, 42, 53, 67};
    const int i = headerIndex(s);
    return PrintedHeader{kHeaders[i], std::string(static_cast<std::size_t>(kRules[i]), '-')};
}

std::string FunctionWindowHeader() {
    return "           t             Y(t)";
}

PrintedHeader FunctionPrintedHeader() {
    return PrintedHeader{"         t           Y(t)", std::string(35, '-')};
}

} // namespace kivo

#include "problem/solution_csv.h"

#include "base/memory_pages.h"
#include "base/number_format.h"
#include "base/problem_state.h"

#include <algorithm>

namespace kivo {

std::string SolutionCsv(const ProblemState& s) {
    // The columns the list's lines show: X1 alone in the one-equation form, else X1..XM.
    const int columns = s.Choice == '1' ? 1 : std::clamp(s.M, 0, 5);
    std::string text = "t";
    for (int i = 1; i <= columns; ++i)
        text += ",X" + std::to_string(i);
    text += '\n';
    // At most 24 characters a value ("-2.2250738585072014e-308") and a separator.
    text.reserve(text.size() +
                 s.SolutionValues.size() * static_cast<std::size_t>(25 * (columns + 1)));
    MapForWriting(text.data(), text.capacity());
    for (const XRow& row : s.SolutionValues) {
        AppendShortest(text, row[1]);
        for (int i = 1; i <= columns; ++i) {
            text += ',';
            AppendShortest(text, row[i + 1]);
        }
        text += '\n';
    }
    return text;
}

} // namespace kivo

#pragma once

#include <string>

namespace kivo {

struct ProblemState;

/// The solution list at full precision, as comma-separated values: a header row "t,X1,...,XM"
/// (t and X1 only in the one-equation mode, as its list shows), then one row per line of the
/// solution list, in the same order, each value the shortest text that reads back to the same
/// double ("nan", "inf" and "-inf" as such). Rows end in a line feed.
std::string SolutionCsv(const ProblemState& s);

} // namespace kivo

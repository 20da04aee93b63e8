#pragma once

// Texts that the problem dialogs hand to the graph window's labels. Qt-free.

#include <string>

namespace kivo {

struct ProblemState;

/// The text of parameter i's label (i = 1..6 for a..f) in the graph window's parameter
/// row, after the parameters dialog: "a=" .. "e=", or "f =" for the sixth, followed by the
/// value as 8.3 cut to its first 10 characters, or in the pattern "0.000E+00" when
/// abs(value) > 10000000 or the value is non-zero with abs(value) < 0.001 (extended
/// precision). This is not the parameter text of the full graph, which differs.
std::string ParameterLabelText(int i, double value);

/// The graph window's equation line of equation i: "X1' = " followed by the formula.
std::string EquationLineText(int i, const std::string& formula);

/// The equation lines under the graph: `label1` always, `label3` only when `showLabel3`
/// (every mode but the one-equation mode). Only X1' and X2' are ever shown.
struct EquationLines {
    std::string label1;
    std::string label3;
    bool showLabel3 = false;
};
EquationLines EquationLinesOf(const ProblemState& s);

} // namespace kivo

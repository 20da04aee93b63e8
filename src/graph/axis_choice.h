#pragma once

#include "base/problem_state.h"

namespace kivo {

class GraphScreen;

/// What closing the settings window redraws, from the plotted variables when it was opened
/// (PrevHorAns, PrevVerAns) and now (HorAns, VerAns).
struct AxisChoiceRedraw {
    /// t and an X swapped places across: the graph window is laid out again (which clears
    /// the graph) and the axes are drawn.
    bool layOutAgain = false;
    /// Another X across: its name is written again at the right end of the horizontal axis.
    bool horizontalName = false;
    /// Another X up: its name is written again at the top of the vertical axis.
    bool verticalName = false;
};

AxisChoiceRedraw AxisChoiceRedrawFor(const ProblemState& s);

/// Writes "X" and HorAns at the right end of the horizontal axis on Image1 in ColorFont, after
/// blanking the old name with four spaces in BColor, in Image1's current font size.
void RewriteHorizontalAxisName(GraphScreen& screen);

/// Writes "X" and VerAns at the top of the vertical axis on Image1 in ColorFont, after
/// blanking the old name with two spaces in BColor, in Image1's current font size.
void RewriteVerticalAxisName(GraphScreen& screen);

} // namespace kivo

#pragma once

#include "solver/function_drawing.h"

namespace kivo {

struct ProblemState;
class DrawingSurface;
class GraphScreen;
class RunView;

/// The functions Y(t) and Z(t) are drawn against t only: with another variable on the
/// horizontal axis this shows "The Horizontal axis must be t" through s.Messages and returns
/// false.
bool CheckHorizontalAxisIsT(ProblemState& s);

/// "&Draw" of the Y(t) menu without its widgets: refused unless the horizontal axis shows t;
/// else sets Drawing and FunctionCalled, draws Y over the domain through `view` (on the
/// graph: in DColor at the draw speed) while filling the function list (EvaluateFn), records
/// a new formula among the previous functions, clears Drawing and composes the full graph.
/// The window shows "Cancel Draw" around it and, after FormulaError, opens the Y editor in
/// its error form.
FunctionDrawing DrawY(GraphScreen& screen, RunView& view);

/// "Draw Z(t)" without its widgets: refused unless the horizontal axis shows t; else sets
/// Drawing, composes, draws the periods of Z through `view` with SpeedUp set (on the graph:
/// 1 ms per segment), clears
/// Drawing and SpeedUp and composes again. A failing piece has shown kZErrorMessage.
FunctionDrawing DrawZ(GraphScreen& screen, RunView& view);

/// The size of each of the Z editor's two sample pictures.
inline constexpr int kSampleWidth = 178;
inline constexpr int kSampleHeight = 90;

/// The Z editor's two sample sketches (its DrawSamples), each on a teal 178 x 90 picture with a
/// red frame and axis: left, Z1 = t/2 up to the cut and Z2 = 2 after it; right, Z1 = -2 and
/// Z2 = (t - 2)/3, with the ticks and the labels "0", "Cut" and "Period" in green and the
/// curves in yellow. The surfaces are made 178 x 90.
void DrawZSamples(DrawingSurface& left, DrawingSurface& right);

} // namespace kivo

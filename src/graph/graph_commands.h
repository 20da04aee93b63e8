#pragma once

#include "solver/compute_pacer.h"

#include <functional>

namespace kivo {

class GraphScreen;
class RunView;

// The graph window's commands that draw or compose, as functions of the graph layer: the
// window calls them around its widget work (buttons, menus, dialogs, status), and `kivo
// render` calls the same ones with no window, so the screen, the saved picture and the batch
// picture come from one drawing path.

/// Lays the graph out for the problem just chosen and clears it: what showing the graph
/// window draws (layout, cleared surfaces, ticks, axes, frame). `placeControls` is the
/// window's placing of its panels and buttons, called between the clearing and the ticks.
void ShowProblem(GraphScreen& screen, const std::function<void()>& placeControls = {});

/// The "Draw" command: solves the current problem and draws it through `view` (Drawing set
/// while it runs, FunctionCalled after), then composes the full graph. The outcome is read
/// from FuncError and TolError, as after the run. `clock` paces the window's events while the
/// run computes (the steady clock when empty).
void DrawSolution(GraphScreen& screen, RunView& view, const RunClock& clock = {});

/// The vertical-line command once its position is known: the line at XVert (VertLine set,
/// so that a saved problem keeps it), then the full graph composed again.
void DrawVerticalLine(GraphScreen& screen);

/// "&Draw Axes": ticks and axes drawn again over the graph, and the full graph composed.
void RedrawAxes(GraphScreen& screen);

/// "Direction Field": the direction field of the current problem in DColor on Image1
/// (Direction); when it was drawn, pen width 2 and the axis ticks drawn again over it (Tick).
/// Then the full graph is composed. Returns false when the field does not apply (its message
/// has gone to the state's MessageSink and nothing was drawn).
bool DrawDirectionField(GraphScreen& screen);

/// "Samples": the sample curves of the current problem in DColor on Image1 (Curves), drawn
/// with Drawing set (Cancel Draw can stop a very long one), then the full graph composed.
/// Drawing is clear when it returns.
void DrawSamples(GraphScreen& screen);

/// Composes the full graph LMap and the copy PicMap from the screen: done after every drawing
/// command and before every command that shows, saves, copies or prints the picture.
void ComposeGraph(GraphScreen& screen);

} // namespace kivo

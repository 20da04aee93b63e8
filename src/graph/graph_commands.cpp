/*
 * Runs the graph window's drawing commands against the screen and records their results in its
 * scene. Most of them take a SceneStart before the first stroke, draw on the screen, append a
 * drawing object with that start, and compose last. The scene entry is what lets a later redraw
 * repeat the command, so a new command has to append one as well as draw.
 */
#include "graph/graph_commands.h"

#include "graph/field_drawing.h"
#include "graph/graph_screen.h"
#include "graph/scene_drawings.h"
#include "graph/scene_parameters.h"
#include "solver/direction_field.h"
#include "solver/run.h"
#include "solver/run_control.h"
#include "solver/samples.h"

namespace kivo {

void ShowProblem(GraphScreen& screen, const std::function<void()>& placeControls) {
    screen.Second();
    screen.ScreenSetup(placeControls);
    screen.Frame();
}

void DrawSolution(GraphScreen& screen, RunView& view, const RunClock& clock) {
    // Recorded with what it solves, so that it can be solved again for other parameters.
    if (screen.state().Initials) BeginRunDrawing(screen);
    // Failure is not checked here: the path is closed and the graph composed with whatever the run
    // managed to draw.
    RunAsDrawCommand(screen.state(), view, clock);
    screen.scene().EndPath(); // the next run is a drawing of its own
    screen.SaveTheGraph();
}

void DrawVerticalLine(GraphScreen& screen) {
    screen.state().VertLine = true;
    const SceneStart before = BeforeDrawing(screen);
    screen.DrawVertLine();
    screen.scene().Append(std::make_unique<VerticalLineDrawing>(screen.state().XVert), before);
    screen.SaveTheGraph();
}

void RedrawAxes(GraphScreen& screen) {
    const SceneStart before = BeforeDrawing(screen);
    screen.Tick();
    screen.Axes();
    screen.scene().Append(std::make_unique<AxesDrawing>(true, false), before);
    screen.SaveTheGraph();
}

bool DrawDirectionField(GraphScreen& screen) {
    ProblemState& s = screen.state();
    DrawingSurface& image = screen.Image1();
    image.SetPenColor(s.DColor);
    const SceneStart before = BeforeDrawing(screen);
    GraphFieldView view(screen);
    // A refused field adds nothing to the scene, but the pen colour set above stays and the graph
    // is still composed.
    const bool drawn = Direction(s, view);
    if (drawn) {
        // Arrow leaves the pen at width 1, so the width is put back to 2 before the ticks are
        // drawn.
        image.SetPenWidth(2);
        screen.Tick();
        screen.scene().Append(std::make_unique<ComputedDrawing>(ComputedDrawing::DirectionField, s),
                              before);
    }
    screen.RequestRepaint();
    screen.SaveTheGraph();
    return drawn;
}

void DrawSamples(GraphScreen& screen) {
    ProblemState& s = screen.state();
    screen.Image1().SetPenColor(s.DColor);
    const SceneStart before = BeforeDrawing(screen);
    GraphFieldView view(screen);
    {
        // The inner block ends the run before the curves are recorded and the graph composed.
        RunScope run(s);
        Curves(s, view);
    }
    screen.scene().Append(std::make_unique<ComputedDrawing>(ComputedDrawing::SampleCurves, s),
                          before);
    screen.RequestRepaint();
    screen.SaveTheGraph();
}

void ComposeGraph(GraphScreen& screen) {
    screen.SaveTheGraph();
}

} // namespace kivo

#include "graph/graph_commands.h"

#include "graph/graph_screen.h"
#include "solver/run.h"

namespace kivo {

void ShowProblem(GraphScreen& screen, const std::function<void()>& placeControls) {
    screen.Second();
    screen.ScreenSetup(placeControls);
    screen.Frame();
}

void DrawSolution(GraphScreen& screen, RunView& view) {
    RunAsDrawCommand(screen.state(), view);
    screen.SaveTheGraph();
}

void DrawVerticalLine(GraphScreen& screen) {
    screen.DrawVertLine();
    screen.SaveTheGraph();
}

void RedrawAxes(GraphScreen& screen) {
    screen.Tick();
    screen.Axes();
    screen.SaveTheGraph();
}

void ComposeGraph(GraphScreen& screen) {
    screen.SaveTheGraph();
}

} // namespace kivo

#pragma once

#include "base/problem_state.h"
#include "solver/run_view.h"

namespace kivo {

class GraphScreen;

/// What a run draws, drawn on the graph window's surfaces: the curves of the solve-and-draw
/// run and the pursuit paths with their blinking marks.
class GraphRunView : public RunView {
public:
    explicit GraphRunView(GraphScreen& screen) : m_screen(screen) {}

    void PlotPoint(double x, double y) override;
    void Sketch(double x, double y) override;
    void ProcessEvents() override;
    void PurPlotPoint(double x, double y) override;
    void Trajectories1(double u1, double u2, double u3, double u4) override;
    void Trajectories2(double u1, double u2, double u3, double u4) override;

    /// Continues the current pursuit path to a world point in the current pen, then pauses
    /// DrawSpeed (SpeedUp is not looked at).
    void PurSketch(double x, double y);

private:
    void setPenColor(Color color);
    void setPursuitColor(Color color);
    void writeMark(double x, double y);

    GraphScreen& m_screen;
};

} // namespace kivo

#pragma once

namespace kivo {

/// What a run draws and how it lets the window live while it draws. The graph layer
/// implements it over the graph window's surfaces; batch mode and tests use NullRunView
/// (or a recording one). All coordinates are world coordinates.
class RunView {
public:
    virtual ~RunView() = default;

    /// Starts a curve at a world point.
    virtual void PlotPoint(double x, double y) = 0;
    /// Continues the curve to a world point, after the draw-speed pause.
    virtual void Sketch(double x, double y) = 0;
    /// Services pending window events once (Cancel Draw, the slider, repaints).
    virtual void ProcessEvents() = 0;

    /// Pursuit drawing: the marks of the starting points and one drawn step
    /// (new positions u1..u4), without and with the blinking marks.
    virtual void PurPlotPoint(double x, double y) = 0;
    virtual void Trajectories1(double u1, double u2, double u3, double u4) = 0;
    virtual void Trajectories2(double u1, double u2, double u3, double u4) = 0;
};

/// Draws nothing and services nothing: batch mode.
class NullRunView : public RunView {
public:
    void PlotPoint(double, double) override {}
    void Sketch(double, double) override {}
    void ProcessEvents() override {}
    void PurPlotPoint(double, double) override {}
    void Trajectories1(double, double, double, double) override {}
    void Trajectories2(double, double, double, double) override {}
};

} // namespace kivo

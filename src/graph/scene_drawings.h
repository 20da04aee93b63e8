#pragma once

#include "analysis/equilibria.h"
#include "graph/graph_scene.h"

#include <QImage>
#include <memory>
#include <vector>

namespace kivo {

// The drawings of the graph's scene besides curves, each drawn again by the same code that
// drew it first.

/// The problem as a drawing used it (equations, parameters, t, mode), to be computed again
/// in another window: a copy of the state without its value lists.
std::unique_ptr<ProblemState> ProblemSnapshot(const ProblemState& s);

/// A drawing computed from the problem for the window it is drawn in.
class ComputedDrawing : public SceneDrawing {
public:
    enum Kind { DirectionField, SampleCurves, NullclineCurves };
    ComputedDrawing(Kind kind, const ProblemState& s)
        : m_kind(kind), m_problem(ProblemSnapshot(s)) {}
    void Draw(GraphScreen& screen) const override;
    Kind kind() const { return m_kind; }
    /// Computed from now on with the parameters a .. f (index 1 .. 6).
    void SetParameters(const ParValues& values);

private:
    Kind m_kind;
    std::unique_ptr<ProblemState> m_problem; ///< its window follows the screen's at each drawing
};

/// The vertical line at a horizontal value.
class VerticalLineDrawing : public SceneDrawing {
public:
    explicit VerticalLineDrawing(double x) : m_x(x) {}
    void Draw(GraphScreen& screen) const override;

private:
    double m_x;
};

/// An opened or pasted picture, stretched over the whole graphing rectangle.
class PictureDrawing : public SceneDrawing {
public:
    explicit PictureDrawing(QImage picture) : m_picture(std::move(picture)) {}
    void Draw(GraphScreen& screen) const override;

private:
    QImage m_picture;
};

/// Ticks and axes drawn again over the graph ("&Draw Axes", a new tick, axes or font colour).
class AxesDrawing : public SceneDrawing {
public:
    AxesDrawing(bool axes, bool labelStrip) : m_axes(axes), m_labelStrip(labelStrip) {}
    void Draw(GraphScreen& screen) const override;

private:
    bool m_axes;       ///< the axis lines too, not only the ticks
    bool m_labelStrip; ///< the vertical-label strip too
};

} // namespace kivo

#pragma once

#include "base/problem_state.h"
#include "graph/drawing_surface.h"

#include <QPointF>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace kivo {

class GraphScreen;

/// The world window of the graph: the ranges of the horizontal and the vertical axis.
struct GraphView {
    double MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;
    static GraphView Of(const ProblemState& s) { return {s.MinX, s.MaxX, s.MinY, s.MaxY}; }
    void ApplyTo(ProblemState& s) const {
        s.MinX = MinX;
        s.MaxX = MaxX;
        s.MinY = MinY;
        s.MaxY = MaxY;
    }
    bool operator==(const GraphView&) const = default;
};

/// The colours of the state that drawings on the graph read.
struct GraphColors {
    Color DColor = 0, ColorAxes = 0, ColorTick = 0, ColorFont = 0;
    Color PColor = 0, BColor = 0, ColorBack = 0;
    static GraphColors Of(const ProblemState& s);
    void ApplyTo(ProblemState& s) const;
    bool operator==(const GraphColors&) const = default;
};

/// One step of a curve drawn point by point, in world coordinates: what the solve-and-draw
/// run, the Y(t) and Z(t) drawings and the pursuit paths are made of.
struct PathStep {
    enum Kind : std::uint8_t {
        Start,     ///< a curve starts at the point, in `color` (PlotPoint)
        Continue,  ///< the curve goes on to the point, 2 pixels wide, in `color` (Sketch)
        PenColor,  ///< the pen takes `color`
        MarkColor, ///< pen and text take `color`, text on a transparent background
        Move,      ///< the pen moves to the point and draws it in the pen as it is
        Line,      ///< a line from the pen to the point in the pen as it is
        Mark,      ///< the letter "o" centred on the point (a pursuit mark)
    };
    Kind kind = Start;
    Color color = 0;
    double x = 0, y = 0;
};

/// Draws one step on the graph's Image1 at the screen's view (and records nothing).
void DrawPathStep(GraphScreen& screen, const PathStep& step);

/// What a drawing found on the graph before it drew: Image1's canvas settings and the
/// state's colours.
struct SceneStart {
    CanvasState canvas;
    GraphColors colours;
};

/// A drawing recorded on the graph: it can draw itself again on the graph's surfaces at
/// whatever view the screen has, from the canvas settings and the colours it found when it
/// was first drawn. A field, samples or nullclines are computed anew for the window; runs and
/// marks are mapped anew.
class SceneDrawing {
public:
    virtual ~SceneDrawing() = default;
    virtual void Draw(GraphScreen& screen) const = 0;
    /// The world points of a run, for fitting the view to the runs; none for other drawings.
    virtual void AddRunPoints(std::vector<QPointF>& /*points*/) const {}

    SceneStart start; ///< what it found before it was first drawn
};

/// A curve (a run, Y(t), Z(t), pursuit paths): its steps in order. A cancelled run keeps the
/// steps that were drawn.
class PathDrawing : public SceneDrawing {
public:
    void Draw(GraphScreen& screen) const override;
    void AddRunPoints(std::vector<QPointF>& points) const override;
    std::vector<PathStep> steps;
};

/// What was drawn on the current graph, in order, each drawing with what it needs to be
/// drawn again; and the views the graph was shown at. A new graph (screen set-up) empties it.
class GraphScene {
public:
    /// Starts a new graph: no drawings, no history; the colours and the view it starts from.
    void Clear(const ProblemState& s);

    /// Appends a drawing made on the screen; `before` holds the canvas and colours it found
    /// (BeforeDrawing, taken before it drew). Ends the curve being recorded. Nothing is
    /// recorded while the scene is drawn again.
    void Append(std::unique_ptr<SceneDrawing> drawing, const SceneStart& before);
    /// Drops every drawing recorded so far (a drawing that covers the whole graph follows).
    void DropDrawings();
    /// Drops the first `count` drawings (what a drawing over the whole rectangle covered).
    void DropFirst(std::size_t count);
    /// Puts the graph on a new background: the graph starts on `background` and every drawing
    /// finds it (as its colour and as the brush it was drawn with, where that was the
    /// background it found), so drawing the scene again draws all of it on the new colour.
    void PutOnBackground(Color background);
    /// Records a step of the current curve, starting one (with the canvas and colours as they
    /// are now) when none is open. Called before the step is drawn.
    void RecordStep(const PathStep& step, const DrawingSurface& image, const ProblemState& s);
    /// Appends a curve that the next steps are recorded in (a run that keeps what it solved),
    /// ending the one being recorded.
    void BeginPath(std::unique_ptr<PathDrawing> path, const SceneStart& before);
    /// Ends the current curve: the next step starts a new drawing.
    void EndPath() { m_openPath = nullptr; }

    bool recording() const { return m_recording; }
    void setRecording(bool on) { m_recording = on; }

    const std::vector<std::unique_ptr<SceneDrawing>>& drawings() const { return m_drawings; }
    std::size_t size() const { return m_drawings.size(); }
    bool empty() const { return m_drawings.empty(); }
    /// The colours the graph was laid out in when it started.
    const GraphColors& startColours() const { return m_startColours; }
    /// The ranges the graph started with: those of the axes dialog.
    const GraphView& setView() const { return m_setView; }
    /// Every world point of every recorded run.
    std::vector<QPointF> RunPoints() const;

    // The views shown before the current one, the latest last.
    static constexpr std::size_t kHistory = 50;
    void PushView(const GraphView& v);
    bool PopView(GraphView& v);
    std::size_t historySize() const { return m_history.size(); }

private:
    std::vector<std::unique_ptr<SceneDrawing>> m_drawings;
    PathDrawing* m_openPath = nullptr;
    bool m_recording = true;
    GraphColors m_startColours;
    GraphView m_setView;
    std::deque<GraphView> m_history;
};

/// The canvas settings of Image1 and the state's colours as they are now: taken before a
/// drawing, handed to GraphScene::Append after it.
SceneStart BeforeDrawing(const GraphScreen& screen);

} // namespace kivo

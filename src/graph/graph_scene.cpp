/*
 * Keeps the drawings made on a graph as an ordered list that can be replayed at another view,
 * together with the views shown earlier. A live path step goes through RecordStep and then
 * DrawPathStep; a replay calls DrawPathStep directly and so adds nothing to the list. m_openPath
 * points into the list without owning the path, so whatever removes that path must also null the
 * pointer. With recording off, adding and dropping drawings does nothing, while Clear,
 * PutOnBackground and the view history still work.
 */
#include "graph/graph_scene.h"

#include "base/number_format.h"
#include "graph/graph_screen.h"

#include <algorithm>
#include <cmath>

namespace kivo {

GraphColors GraphColors::Of(const ProblemState& s) {
    // Matched by position to the fields of GraphColors, which are all of type Color: a changed
    // order would still compile and swap colours.
    return {s.DColor, s.ColorAxes, s.ColorTick, s.ColorFont, s.PColor, s.BColor, s.ColorBack};
}

void GraphColors::ApplyTo(ProblemState& s) const {
    s.DColor = DColor;
    s.ColorAxes = ColorAxes;
    s.ColorTick = ColorTick;
    s.ColorFont = ColorFont;
    s.PColor = PColor;
    s.BColor = BColor;
    s.ColorBack = ColorBack;
}

void DrawPathStep(GraphScreen& screen, const PathStep& step) {
    DrawingSurface& image = screen.Image1();
    switch (step.kind) {
    case PathStep::Start: {
        const QPoint p = screen.Shape(step.x, step.y);
        image.SetPenColor(step.color);
        const QPointF exact = screen.ExactShape(step.x, step.y);
        image.MoveTo(p, exact);
        // A line to the pen's own position draws the point itself, even when no further step
        // follows. p is the rounded pixel, exact the same place between pixels.
        image.LineTo(p, exact);
        break;
    }
    case PathStep::Continue: {
        const QPoint p = screen.Shape(step.x, step.y);
        image.SetPenColor(step.color);
        image.SetPenWidth(2);
        image.SetPenStyle(PenStyle::Solid);
        image.LineTo(p, screen.ExactShape(step.x, step.y));
        // Width 1 is left behind for Start, Move and Line, which set no width themselves.
        image.SetPenWidth(1);
        break;
    }
    case PathStep::PenColor:
        image.SetPenColor(step.color);
        break;
    case PathStep::MarkColor:
        image.SetPenColor(step.color);
        image.SetFontColor(step.color);
        image.SetTransparentText(true);
        break;
    case PathStep::Move: {
        const QPoint p = screen.Shape(step.x, step.y);
        const QPointF exact = screen.ExactShape(step.x, step.y);
        image.MoveTo(p, exact);
        image.LineTo(p, exact);
        break;
    }
    case PathStep::Line: {
        const QPoint p = screen.Shape(step.x, step.y);
        image.LineTo(p, screen.ExactShape(step.x, step.y));
        break;
    }
    case PathStep::Mark: {
        // The letter "o" centred on the point: its top left corner moved by 0.4 of its width
        // and 0.6 of its height (products in extended precision, ties to even).
        const int dx = RoundEven32(0.4L * image.TextWidth("o"));
        const int dy = RoundEven32(0.6L * image.TextHeight("o"));
        const QPoint p = screen.Shape(step.x, step.y);
        // With a letter 8 wide and 16 high, dx is 3 (from 3.2) and dy is 10 (from 9.6), so a mark
        // at pixel (100, 50) has its corner at (97, 40).
        image.TextOut(p.x() - dx, p.y() - dy, "o");
        break;
    }
    }
}

void PathDrawing::Draw(GraphScreen& screen) const {
    for (const PathStep& step : steps)
        DrawPathStep(screen, step);
}

void PathDrawing::AddRunPoints(std::vector<QPointF>& points) const {
    for (const PathStep& step : steps) {
        // Colour steps carry no point of their own; their x and y of 0 would pull the origin into
        // the fitted view.
        if (step.kind == PathStep::PenColor || step.kind == PathStep::MarkColor) continue;
        if (std::isfinite(step.x) && std::isfinite(step.y)) points.emplace_back(step.x, step.y);
    }
}

// Reads the state as it is now, so the new graph's colours and ranges must already be set. The
// recording switch is left alone.
void GraphScene::Clear(const ProblemState& s) {
    m_drawings.clear();
    m_openPath = nullptr;
    m_history.clear();
    m_startColours = GraphColors::Of(s);
    m_setView = GraphView::Of(s);
}

// With recording off the drawing is freed instead of kept, so a caller must not go on using a
// pointer to it.
void GraphScene::Append(std::unique_ptr<SceneDrawing> drawing, const SceneStart& before) {
    if (!m_recording) return;
    m_openPath = nullptr;
    drawing->start = before;
    m_drawings.push_back(std::move(drawing));
}

void GraphScene::BeginPath(std::unique_ptr<PathDrawing> path, const SceneStart& before) {
    if (!m_recording) return;
    path->start = before;
    // Taken before the move below empties path. The object keeps its address when the vector
    // grows, so the pointer stays valid.
    m_openPath = path.get();
    m_drawings.push_back(std::move(path));
}

void GraphScene::DropDrawings() {
    if (!m_recording) return;
    m_drawings.clear();
    m_openPath = nullptr;
}

void GraphScene::DropFirst(std::size_t count) {
    if (!m_recording || count == 0) return;
    count = std::min(count, m_drawings.size());
    // Checked before the erase frees the drawings. An open path further back stays open and goes
    // on recording.
    const bool openDropped =
        std::any_of(m_drawings.begin(), m_drawings.begin() + static_cast<std::ptrdiff_t>(count),
                    [this](const auto& d) { return d.get() == m_openPath; });
    if (openDropped) m_openPath = nullptr;
    m_drawings.erase(m_drawings.begin(), m_drawings.begin() + static_cast<std::ptrdiff_t>(count));
}

void GraphScene::PutOnBackground(Color background) {
    m_startColours.BColor = background;
    for (const auto& d : m_drawings) {
        SceneStart& start = d->start;
        // Compares with the old background, so it must come before BColor is overwritten. A
        // drawing that found a white brush on white gets both replaced; one with a red brush on
        // white keeps its brush.
        if (start.canvas.BrushColor == start.colours.BColor) start.canvas.BrushColor = background;
        start.colours.BColor = background;
    }
}

void GraphScene::RecordStep(const PathStep& step, const DrawingSurface& image,
                            const ProblemState& s) {
    if (!m_recording) return;
    // The settings are taken before the first step touches the canvas: a step such as Line uses
    // the pen it finds, so a replay has to begin with the same pen.
    if (!m_openPath) {
        auto path = std::make_unique<PathDrawing>();
        path->start = SceneStart{image.Settings(), GraphColors::Of(s)};
        m_openPath = path.get();
        m_drawings.push_back(std::move(path));
    }
    m_openPath->steps.push_back(step);
}

std::vector<QPointF> GraphScene::RunPoints() const {
    std::vector<QPointF> points;
    for (const auto& d : m_drawings)
        d->AddRunPoints(points);
    return points;
}

void GraphScene::PushView(const GraphView& v) {
    m_history.push_back(v);
    // A 51st view pushes out the oldest. Equal views in a row are kept as separate entries.
    while (m_history.size() > kHistory)
        m_history.pop_front();
}

// Takes the latest view off the history; v is unchanged when there is none.
bool GraphScene::PopView(GraphView& v) {
    if (m_history.empty()) return false;
    v = m_history.back();
    m_history.pop_back();
    return true;
}

SceneStart BeforeDrawing(const GraphScreen& screen) {
    return SceneStart{screen.Image1().Settings(), GraphColors::Of(screen.state())};
}

} // namespace kivo

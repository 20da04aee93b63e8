/*
 * Computes new axis ranges and redraws the graph at them. Zoom, pan, fit and band requests become
 * a GraphView, which ChangeView checks, corrects and remembers for Back before showView writes it
 * into the problem state. ViewBack goes to showView directly, so stepping back is not itself
 * remembered. The redraw replays the scene's drawings in order, with colours switched for each one
 * and the screen silenced meanwhile.
 */
#include "graph/graph_view.h"

#include "graph/graph_screen.h"
#include "solver/run_control.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kivo {

namespace {

/// While the scene is drawn again: no pause, no events serviced (a drawing drawn again is
/// not a run the user can cancel), nothing recorded.
class QuietScreen {
public:
    explicit QuietScreen(GraphScreen& screen)
        : m_screen(screen), m_pump(screen.eventPump()), m_pause(screen.pause()) {
        m_screen.setEventPump(nullptr);
        m_screen.setPause(nullptr);
        m_screen.scene().setRecording(false);
    }
    // Recording is switched on whatever it was before, so this guard suits a scene that was
    // recording when it began. Pump and pause return to the pointers saved by the constructor.
    ~QuietScreen() {
        m_screen.scene().setRecording(true);
        m_screen.setPause(m_pause);
        m_screen.setEventPump(m_pump);
    }
    QuietScreen(const QuietScreen&) = delete;
    QuietScreen& operator=(const QuietScreen&) = delete;

private:
    GraphScreen& m_screen;
    EventPump* m_pump;
    Pause* m_pause;
};

/// Far enough from overflow that a width, a zoom or a pan of the range stays a number.
constexpr double kLargest = 1e300;

// Order is not tested here, because ChangeView corrects an inverted range itself.
bool usableRange(double min, double max) {
    if (!std::isfinite(min) || !std::isfinite(max)) return false;
    return std::fabs(min) <= kLargest && std::fabs(max) <= kLargest;
}

/// A range a zoom or a band may give: increasing, and wide enough for its pixels to be
/// distinct numbers (a few hundred representable steps at least).
bool distinctRange(double min, double max) {
    // The limit grows with the size of the numbers: near 1000 the width must exceed about 5.7e-11,
    // near 1 about 5.7e-14. The last test refuses widths around zero that pass this relative limit
    // but are too small for a normal double.
    const double scale = std::max(std::fabs(min), std::fabs(max));
    return max > min && max - min > 256 * std::numeric_limits<double>::epsilon() * scale &&
           max - min > std::numeric_limits<double>::min();
}

// While a run is going the width test is skipped, so that ChangeView answers Drawing rather than
// Unusable.
ViewChange changeToDistinct(GraphScreen& screen, const GraphView& v) {
    if (!RunGoing(screen.state()) &&
        (!distinctRange(v.MinX, v.MaxX) || !distinctRange(v.MinY, v.MaxY)))
        return ViewChange::Unusable;
    return ChangeView(screen, v);
}

void setRange(double& field, std::string& typed, double value) {
    if (field == value) return;
    field = value;
    typed.clear(); // a saved problem holds the number, no longer the formula typed
}

void showView(GraphScreen& screen, const GraphView& v) {
    ProblemState& s = screen.state();
    setRange(s.MinX, s.Typed.MinX, v.MinX);
    setRange(s.MaxX, s.Typed.MaxX, v.MaxX);
    setRange(s.MinY, s.Typed.MinY, v.MinY);
    setRange(s.MaxY, s.Typed.MaxY, v.MaxY);
    DrawSceneAgain(screen);
}

} // namespace

// Each side's distance from the fixed point is divided by the factor. Zooming 0..10 by 2 about 2
// gives 1..6, and 2 still lies a fifth of the way along.
GraphView ZoomedView(const GraphView& v, double x, double y, double fx, double fy) {
    return GraphView{x - (x - v.MinX) / fx, x + (v.MaxX - x) / fx, y - (y - v.MinY) / fy,
                     y + (v.MaxY - y) / fy};
}

GraphView PannedView(const GraphView& v, double fx, double fy) {
    const double dx = (v.MaxX - v.MinX) * fx;
    const double dy = (v.MaxY - v.MinY) * fy;
    return GraphView{v.MinX + dx, v.MaxX + dx, v.MinY + dy, v.MaxY + dy};
}

std::optional<GraphView> FitView(const std::vector<QPointF>& points) {
    if (points.empty()) return std::nullopt;
    double minX = points.front().x(), maxX = minX;
    double minY = points.front().y(), maxY = minY;
    for (const QPointF& p : points) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    const auto widen = [](double& min, double& max) {
        // A single point at 3 becomes 2.5..3.5 here, and 2.45..3.55 once the margin is added.
        if (!(max > min)) {
            min -= 0.5;
            max += 0.5;
        }
        const double margin = (max - min) * kFitMargin;
        min -= margin;
        max += margin;
    };
    widen(minX, maxX);
    widen(minY, maxY);
    return GraphView{minX, maxX, minY, maxY};
}

GraphView BandView(const GraphScreen& screen, int x1, int y1, int x2, int y2) {
    const QPointF topLeft = screen.Unshape(std::min(x1, x2), std::min(y1, y2));
    const QPointF bottomRight = screen.Unshape(std::max(x1, x2), std::max(y1, y2));
    // Pixel rows grow downwards while world y grows upwards, so the bottom corner supplies MinY.
    return GraphView{topLeft.x(), bottomRight.x(), bottomRight.y(), topLeft.y()};
}

void DrawSceneAgain(GraphScreen& screen) {
    DrawSceneOn(screen, screen.scene());
}

void DrawSceneOn(GraphScreen& screen, const GraphScene& scene) {
    ProblemState& s = screen.state();
    // The replay overwrites the state's colours, so the current ones are kept to be put back.
    const GraphColors now = GraphColors::Of(s);
    {
        QuietScreen quiet(screen);
        // The graph as it started, then each drawing from the canvas and colours it found.
        scene.startColours().ApplyTo(s);
        screen.LayOutAgain();
        for (const auto& drawing : scene.drawings()) {
            drawing->start.colours.ApplyTo(s);
            screen.Image1().SetSettings(drawing->start.canvas);
            drawing->Draw(screen);
        }
        // Put back before SaveTheGraph, so the full graph is composed with the current colours and
        // not those of the last drawing.
        now.ApplyTo(s);
        screen.SaveTheGraph();
    }
    // Asked for outside the block, when pump, pause and recording are already restored for
    // whatever the callback does.
    screen.RequestRepaint();
}

ViewChange ChangeView(GraphScreen& screen, const GraphView& asked, bool remember) {
    ProblemState& s = screen.state();
    if (RunGoing(s)) return ViewChange::Drawing;
    if (!usableRange(asked.MinX, asked.MaxX) || !usableRange(asked.MinY, asked.MaxY))
        return ViewChange::Unusable;
    // Corrected as the axes dialog corrects an inverted or empty range.
    GraphView v = asked;
    // An inverted 5..2 becomes 5..6. This happens before the comparison with the current view, so
    // a request that corrects to the ranges already shown counts as Unchanged and adds nothing for
    // Back.
    if (v.MinX >= v.MaxX) v.MaxX = v.MinX + 1;
    if (v.MinY >= v.MaxY) v.MaxY = v.MinY + 1;
    const GraphView before = GraphView::Of(s);
    if (v == before) return ViewChange::Unchanged;
    if (remember) screen.scene().PushView(before);
    showView(screen, v);
    return ViewChange::Changed;
}

void RememberView(GraphScreen& screen, const GraphView& v) {
    screen.scene().PushView(v);
}

ViewChange ZoomAbout(GraphScreen& screen, double x, double y, double fx, double fy) {
    // Written as a negated test so that NaN is refused too. Zero would divide by zero, and a
    // negative factor would turn the range round.
    if (!(fx > 0) || !(fy > 0) || !std::isfinite(fx) || !std::isfinite(fy))
        return ViewChange::Unusable;
    return changeToDistinct(screen, ZoomedView(GraphView::Of(screen.state()), x, y, fx, fy));
}

ViewChange Pan(GraphScreen& screen, double fx, double fy) {
    // Panning shifts both ends by the same amount, so it skips the width test that zooming has to
    // pass.
    return ChangeView(screen, PannedView(GraphView::Of(screen.state()), fx, fy));
}

ViewChange ZoomToBand(GraphScreen& screen, int x1, int y1, int x2, int y2) {
    if (std::abs(x2 - x1) < kSmallestBand || std::abs(y2 - y1) < kSmallestBand)
        return ViewChange::Unchanged;
    return changeToDistinct(screen, BandView(screen, x1, y1, x2, y2));
}

ViewChange ZoomToFit(GraphScreen& screen) {
    const std::optional<GraphView> fit = FitView(screen.scene().RunPoints());
    // Without points the run state alone decides the answer; with points ChangeView makes that
    // check.
    if (!fit) return RunGoing(screen.state()) ? ViewChange::Drawing : ViewChange::Unchanged;
    return ChangeView(screen, *fit);
}

ViewChange ViewBack(GraphScreen& screen) {
    // Tested before PopView, so a refused call leaves the remembered views as they are.
    if (RunGoing(screen.state())) return ViewChange::Drawing;
    GraphView v;
    if (!screen.scene().PopView(v)) return ViewChange::Unchanged;
    showView(screen, v);
    return ViewChange::Changed;
}

ViewChange AxesAsSet(GraphScreen& screen) {
    // Going through ChangeView keeps the view being left, so Back can return to it.
    return ChangeView(screen, screen.scene().setView());
}

} // namespace kivo

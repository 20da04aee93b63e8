/*
 * Paints separatrices, phase portraits and limit cycles of a two-equation system on Image1 and
 * records them in the scene. The analysis works in (X1, X2) order, and pixelOf turns that into the
 * graph's axes, which may be swapped. The scene entries differ in what they keep:
 * SeparatricesDrawing holds a copy of the problem and computes again on each Draw, while
 * OrbitsDrawing holds finished world points and only maps them. Commands take the SceneStart
 * before they draw and append the entry afterwards.
 */
#include "graph/portrait_drawings.h"

#include "graph/drawing_legend.h"
#include "graph/graph_commands.h"
#include "graph/graph_screen.h"
#include "graph/keep_canvas.h"
#include "graph/polyline_pixels.h"
#include "graph/scene_drawings.h"

#include <QPoint>
#include <algorithm>
#include <cmath>

namespace kivo {

namespace {

/// The window of the graph, and whether it is the plane of X1 and X2 of two equations.
bool isPlane(const ProblemState& s, const PhaseWindow& w) {
    // The test on Choice is part of this, so the commands need no separate check for that mode.
    return s.Choice != '4' && s.M == 2 && w.IsPlane() && w.hor <= 2 && w.ver <= 2;
}

/// A point of the plane on Image1 (X1 and X2 on whichever axes show them).
QPoint pixelOf(const GraphScreen& screen, const PhaseWindow& w, const PlanePoint& p) {
    // Expects a window that passed isPlane, where hor is 1 or 2. With hor = 2 the point {2, 3} is
    // passed as Shape(3, 2).
    return w.hor == 1 ? screen.Shape(p[0], p[1]) : screen.Shape(p[1], p[0]);
}

/// The points on Image1, repeated pixels dropped and far ones clamped (a branch ends beyond
/// the window).
std::vector<QPoint> pixelsOf(const GraphScreen& screen, const PhaseWindow& w,
                             const std::vector<PlanePoint>& points) {
    // Clamping happens inside the mapping, before repeats are compared: points at x = 250000 and
    // 300000 on the same row both become 100000, and the second is dropped.
    return PolylinePixels(points, [&](const PlanePoint& p) {
        const QPoint q = pixelOf(screen, w, p);
        return QPoint(std::clamp(q.x(), -100000, 100000), std::clamp(q.y(), -100000, 100000));
    });
}

// The widths 4 and 2 repeat the pen widths set in DrawSeparatrices and have to follow them.
void drawLegend(GraphScreen& screen, const std::vector<std::vector<QPoint>>& curves) {
    const LegendRow rows[2] = {{kSeparatrixColors[0], 4, kSeparatrixNames[0]},
                               {kSeparatrixColors[1], 2, kSeparatrixNames[1]}};
    DrawGraphLegend(screen, rows, curves);
}

/// An arrowhead at the orbit's start, pointing along its motion on the screen.
void drawArrow(GraphScreen& screen, const PhaseWindow& w, const PortraitOrbit& orbit) {
    // The direction on the screen: from the start to a point a twentieth of the window
    // along the motion (measured across both axes' ranges), mapped.
    const PlaneMetric metric(w);
    // Scaling each component first makes the length independent of the axes' units, which may
    // differ widely.
    const double len =
        std::hypot(orbit.direction[0] * metric.scale1, orbit.direction[1] * metric.scale2);
    // Written as a negation so that a NaN length is turned away along with zero.
    if (!(len > 0)) return;
    // If the scaled direction is 0.5 long, step is 0.1 and the second point lies 0.05 away.
    const double step = 0.05 / len;
    const QPoint a = pixelOf(screen, w, orbit.start);
    const QPoint b = pixelOf(
        screen, w,
        {orbit.start[0] + step * orbit.direction[0], orbit.start[1] + step * orbit.direction[1]});
    // Taken between mapped pixels, so swapped axes and the direction of screen y are already
    // accounted for.
    double ux = b.x() - a.x(), uy = b.y() - a.y();
    const double n = std::hypot(ux, uy);
    // Both points can fall on one pixel; then there is no direction to draw and the division would
    // fail.
    if (!(n > 0)) return;
    ux /= n;
    uy /= n;
    DrawingSurface& img = screen.Image1();
    const double c = std::cos(0.45), s = std::sin(0.45);
    for (const double sign : {1.0, -1.0}) {
        // Each barb runs back from the start, turned by +-0.45 radians from the direction.
        const double bx = -(ux * c - sign * uy * s), by = -(uy * c + sign * ux * s);
        // For motion to the right the barbs end at (-6, -3) and (-6, 3) from the start: 7 * 0.900
        // and 7 * 0.435, rounded.
        img.Line(a.x(), a.y(), a.x() + static_cast<int>(std::lround(bx * kArrowLength)),
                 a.y() + static_cast<int>(std::lround(by * kArrowLength)));
    }
}

PhaseWindow windowOf(const ProblemState& s) {
    return PhaseWindow::FromState(s);
}

// The lower bound of 1 keeps a picture without width or height from passing on a zero size.
PortraitOptions portraitOptions(const GraphScreen& screen) {
    PortraitOptions o;
    o.pixelsX = std::max(1, screen.Image1().Width());
    o.pixelsY = std::max(1, screen.Image1().Height());
    return o;
}

} // namespace

void DrawSeparatrices(GraphScreen& screen, const Separatrices& sep) {
    const PhaseWindow w = windowOf(screen.state());
    DrawingSurface& img = screen.Image1();
    std::vector<std::vector<QPoint>> all;
    {
        KeepCanvas keep(img);
        img.SetPenStyle(PenStyle::Solid);
        // Stable branches go first so that the narrower unstable ones lie on top of them.
        for (const bool stable : {true, false}) {
            img.SetPenWidth(stable ? 4 : 2);
            img.SetPenColor(kSeparatrixColors[stable ? 0 : 1]);
            for (const SeparatrixBranch& b : sep.branches) {
                if (b.stable != stable) continue;
                std::vector<QPoint> points = pixelsOf(screen, w, b.points);
                // Drawn before the move below, which empties points.
                img.Polyline(points);
                all.push_back(std::move(points));
            }
        }
        // Without a branch there is nothing to explain, so no legend appears.
        if (!sep.branches.empty()) drawLegend(screen, all);
    }
    screen.RequestRepaint();
}

void DrawPortrait(GraphScreen& screen, const std::vector<PortraitOrbit>& orbits) {
    const PhaseWindow w = windowOf(screen.state());
    DrawingSurface& img = screen.Image1();
    {
        KeepCanvas keep(img);
        img.SetPenStyle(PenStyle::Solid);
        img.SetPenColor(screen.state().DColor);
        for (const PortraitOrbit& orbit : orbits) {
            // Set again for each orbit, because the arrowhead of the one before left the pen at 2.
            img.SetPenWidth(1);
            img.Polyline(pixelsOf(screen, w, orbit.points));
            img.SetPenWidth(2);
            drawArrow(screen, w, orbit);
        }
    }
    screen.RequestRepaint();
}

// The orbit is drawn as given: its ends are not joined here.
void DrawCycle(GraphScreen& screen, const std::vector<PlanePoint>& orbit) {
    const PhaseWindow w = windowOf(screen.state());
    DrawingSurface& img = screen.Image1();
    {
        KeepCanvas keep(img);
        img.SetPenStyle(PenStyle::Solid);
        img.SetPenColor(kCycleColor);
        img.SetPenWidth(3);
        img.Polyline(pixelsOf(screen, w, orbit));
    }
    screen.RequestRepaint();
}

// Works on its own snapshot, so later edits to the problem do not change what this entry computes.
SeparatricesDrawing::SeparatricesDrawing(const ProblemState& s) : m_problem(ProblemSnapshot(s)) {}

void SeparatricesDrawing::Draw(GraphScreen& screen) const {
    // Draw is const, but constness does not reach through the pointer, so the snapshot can take
    // the new view.
    ProblemState& p = *m_problem;
    // Joins the recorded equations with the view the screen has now, so the branches fit the
    // current window.
    GraphView::Of(screen.state()).ApplyTo(p);
    Separatrices sep;
    {
        PhaseSystem sys(p);
        sep = ComputeSeparatrices(sys, PhaseWindow::FromState(p));
    }
    // The view may have changed since the command ran, so notPlane has to be tested here again.
    if (!sep.notPlane && !sep.syntaxError && !sep.cancelled) DrawSeparatrices(screen, sep);
}

// Each constructor fills one of the two lists, so one entry draws either a portrait or a cycle.
void OrbitsDrawing::Draw(GraphScreen& screen) const {
    if (!m_orbits.empty()) DrawPortrait(screen, m_orbits);
    if (!m_cycle.empty()) DrawCycle(screen, m_cycle);
}

Separatrices SeparatricesCommand(GraphScreen& screen, const KeepGoingFn& keepGoing) {
    ProblemState& s = screen.state();
    const PhaseWindow w = windowOf(s);
    Separatrices sep;
    if (!isPlane(s, w)) {
        sep.notPlane = true;
        return sep;
    }
    {
        PhaseSystem sys(s);
        sys.keepGoing = keepGoing;
        sep = ComputeSeparatrices(sys, w);
    }
    // An empty result is recorded as well: the entry computes anew for each view, and a saddle may
    // come into a later window.
    if (!sep.syntaxError && !sep.cancelled) {
        const SceneStart before = BeforeDrawing(screen);
        DrawSeparatrices(screen, sep);
        screen.scene().Append(std::make_unique<SeparatricesDrawing>(s), before);
    }
    ComposeGraph(screen);
    return sep;
}

PhasePortrait PortraitCommand(GraphScreen& screen, const KeepGoingFn& keepGoing) {
    ProblemState& s = screen.state();
    const PhaseWindow w = windowOf(s);
    PhasePortrait portrait;
    if (!isPlane(s, w)) {
        portrait.notPlane = true;
        return portrait;
    }
    {
        PhaseSystem sys(s);
        sys.keepGoing = keepGoing;
        portrait = ComputePortrait(sys, w, portraitOptions(screen));
    }
    // Only the list decides, not a cancellation, so a portrait cut short keeps its finished
    // orbits.
    if (!portrait.orbits.empty()) {
        const SceneStart before = BeforeDrawing(screen);
        DrawPortrait(screen, portrait.orbits);
        screen.scene().Append(std::make_unique<OrbitsDrawing>(portrait.orbits), before);
    }
    ComposeGraph(screen);
    return portrait;
}

LimitCycle LimitCycleCommand(GraphScreen& screen, double x, double y,
                             const KeepGoingFn& keepGoing) {
    ProblemState& s = screen.state();
    const PhaseWindow w = windowOf(s);
    LimitCycle cycle;
    if (!isPlane(s, w)) {
        cycle.outcome = CycleOutcome::NotPlane;
        return cycle;
    }
    // The inverse of pixelOf's swap: with X2 on the horizontal axis, x is the second coordinate,
    // giving {y, x}.
    const PlanePoint start = w.hor == 1 ? PlanePoint{x, y} : PlanePoint{y, x};
    {
        PhaseSystem sys(s);
        sys.keepGoing = keepGoing;
        cycle = FindLimitCycle(sys, w, start);
    }
    // With any other outcome nothing is drawn or recorded, and the caller learns the reason from
    // the returned outcome.
    if (cycle.outcome == CycleOutcome::Found) {
        const SceneStart before = BeforeDrawing(screen);
        DrawCycle(screen, cycle.orbit);
        screen.scene().Append(std::make_unique<OrbitsDrawing>(cycle.orbit), before);
    }
    ComposeGraph(screen);
    return cycle;
}

} // namespace kivo

/*
 * Computes nullclines and equilibria for the graph's current window and paints them on Image1. A
 * command first checks the mode, then runs the analysis in a short-lived PhaseSystem. With a
 * result that can be drawn it takes a SceneStart, draws, and appends an entry to the scene
 * together with that SceneStart, in this order. It composes the graph at the end even when nothing
 * was drawn, but not after the early return for Choice '4'.
 */
#include "graph/phase_drawing.h"

#include "graph/drawing_legend.h"
#include "graph/graph_commands.h"
#include "graph/graph_screen.h"
#include "graph/keep_canvas.h"
#include "graph/polyline_pixels.h"
#include "graph/scene_drawings.h"
#include "graph/scene_parameters.h"

#include <QPoint>
#include <algorithm>
#include <vector>

namespace kivo {

namespace {

// Both rows are listed even if one curve is empty; the curves' pixels are passed on for placing
// the legend.
void drawLegend(GraphScreen& screen, const std::vector<std::vector<QPoint>>& curves) {
    const LegendRow rows[2] = {{kNullclineColors[0], 2, kNullclineNames[0]},
                               {kNullclineColors[1], 2, kNullclineNames[1]}};
    DrawGraphLegend(screen, rows, curves);
}

PhaseWindow windowOf(const ProblemState& s) {
    return PhaseWindow::FromState(s);
}

// Stricter than IsPlane(): with three equations a graph of X1 against X2 fails on M, so its
// equilibria are found but not marked.
bool marksApply(const ProblemState& s, const PhaseWindow& w) {
    return s.M == 2 && w.IsPlane() && w.hor <= 2 && w.ver <= 2;
}

} // namespace

// Degenerate, and any value without a case, ends up as Square. Leaving out a default lets
// compilers warn when a new type has no mark.
EquilibriumMark MarkOf(EquilibriumType type) {
    switch (type) {
    case EquilibriumType::StableNode:
    case EquilibriumType::StableSpiral:
    case EquilibriumType::Stable:
        return EquilibriumMark::Filled;
    case EquilibriumType::UnstableNode:
    case EquilibriumType::UnstableSpiral:
    case EquilibriumType::Unstable:
        return EquilibriumMark::Open;
    case EquilibriumType::Saddle:
    case EquilibriumType::SaddleN:
        return EquilibriumMark::Cross;
    case EquilibriumType::Centre:
        return EquilibriumMark::Ring;
    case EquilibriumType::Degenerate:
        break;
    }
    return EquilibriumMark::Square;
}

// Works in two passes, because the legend needs the pixels of both curves: first all chains are
// mapped, then they are drawn.
void DrawNullclines(GraphScreen& screen, const Nullclines& n) {
    DrawingSurface& img = screen.Image1();
    std::vector<std::vector<QPoint>> polylines[2];
    std::vector<std::vector<QPoint>> all;
    for (int k = 0; k < 2; ++k) {
        for (const auto& chain : JoinSegments(n.curves[k])) {
            std::vector<QPoint> points =
                PolylinePixels(chain, [&](const std::pair<double, double>& p) {
                    return screen.Shape(p.first, p.second);
                });
            // The copy has to come first, since the next line moves the points away.
            polylines[k].push_back(points);
            all.push_back(std::move(points));
        }
    }
    {
        // The scope also takes in the legend, so settings changed while drawing it are put back
        // too.
        KeepCanvas keep(img);
        img.SetPenStyle(PenStyle::Solid);
        img.SetPenWidth(2);
        // The second curve covers the first where they cross, and the legend comes after both.
        for (int k = 0; k < 2; ++k) {
            img.SetPenColor(kNullclineColors[k]);
            for (const auto& points : polylines[k])
                img.Polyline(points);
        }
        drawLegend(screen, all);
    }
    screen.RequestRepaint();
}

void DrawEquilibriumMark(GraphScreen& screen, const Equilibrium& e, const PhaseWindow& w) {
    // hor and ver count variables from 1 while e.x is indexed from 0; an axis beyond the
    // equilibrium's e.m variables has no coordinate to show.
    if (!w.IsPlane() || w.hor > e.m || w.ver > e.m) return;
    const ProblemState& s = screen.state();
    DrawingSurface& img = screen.Image1();
    {
        KeepCanvas keep(img);
        const QPoint p = screen.Shape(e.x[static_cast<std::size_t>(w.hor - 1)],
                                      e.x[static_cast<std::size_t>(w.ver - 1)]);
        const int r = kMarkRadius;
        const int x = p.x(), y = p.y();
        const EquilibriumMark mark = MarkOf(e.linear.type);
        // The shape twice: first wide in white (the halo), then in the marks' colour. An open
        // mark is white inside, so that it reads on a field as on a plain background.
        img.SetPenStyle(PenStyle::Solid);
        // Both passes trace the same outline. The pen is 2 + 2 * 2 = 6 wide for the halo and then
        // 2, which leaves 2 pixels of white on each side.
        for (const bool halo : {true, false}) {
            const Color pen = halo ? colors::White : s.ColorEquilibria;
            img.SetPenColor(pen);
            img.SetPenWidth(halo ? 2 + 2 * kMarkHalo : 2);
            switch (mark) {
            case EquilibriumMark::Filled:
                // In the halo pass pen is white, so the dot gets its colour only in the second
                // pass.
                img.SetBrushColor(pen);
                // The added 1 makes the box 2 * 6 + 1 = 13 wide: for x = 100 it spans 94 to 107.
                img.Ellipse(x - r, y - r, x + r + 1, y + r + 1);
                break;
            case EquilibriumMark::Open:
                img.SetBrushColor(colors::White);
                img.Ellipse(x - r, y - r, x + r + 1, y + r + 1);
                break;
            case EquilibriumMark::Cross:
                img.Line(x - r, y - r, x + r, y + r);
                img.Line(x - r, y + r, x + r, y - r);
                break;
            case EquilibriumMark::Ring:
                img.SetBrushColor(colors::White);
                img.Ellipse(x - r, y - r, x + r + 1, y + r + 1);
                // Leaves the switch, not the loop: the inner dot belongs to the second pass only,
                // where it is drawn 5 pixels across over the white inside.
                if (halo) break;
                img.SetPenWidth(1);
                img.SetBrushColor(pen);
                img.Ellipse(x - 2, y - 2, x + 3, y + 3);
                break;
            case EquilibriumMark::Square:
                img.SetBrushColor(colors::White);
                img.Rectangle(x - r, y - r, x + r + 1, y + r + 1);
                break;
            }
        }
    }
    screen.RequestRepaint();
}

void DrawMarksOnTop(GraphScreen& screen) {
    // Goes through the whole scene and picks the entries by type, so marks from a point and marks
    // of the whole view are both redrawn.
    for (const auto& drawing : screen.scene().drawings())
        if (const auto* marks = dynamic_cast<const EquilibriumMarksDrawing*>(drawing.get()))
            marks->Draw(screen);
}

Nullclines NullclinesCommand(GraphScreen& screen, const KeepGoing& keepGoing) {
    ProblemState& s = screen.state();
    Nullclines n;
    const PhaseWindow w = windowOf(s);
    // Returns before composing, so the graph is left untouched.
    if (s.Choice == '4') {
        n.notPlane = true;
        return n;
    }
    {
        // The block ends the life of sys before any drawing starts.
        PhaseSystem sys(s);
        sys.keepGoing = keepGoing;
        n = ComputeNullclines(sys, w);
    }
    if (!n.notPlane && !n.syntaxError && !n.cancelled) {
        // Has to be taken before the first change to the picture; Append receives it once the
        // drawing is done.
        const SceneStart before = BeforeDrawing(screen);
        DrawNullclines(screen, n);
        // The entry is given its kind and the problem's state, not the computed curves.
        screen.scene().Append(
            std::make_unique<ComputedDrawing>(ComputedDrawing::NullclineCurves, s), before);
    }
    // Also reached after a cancelled search or an unreadable equation.
    ComposeGraph(screen);
    return n;
}

FoundEquilibrium FindEquilibriumCommand(GraphScreen& screen, double x, double y) {
    ProblemState& s = screen.state();
    FoundEquilibrium found;
    if (s.Choice == '4') {
        found.notApplicable = true;
        return found;
    }
    const PhaseWindow w = windowOf(s);
    // Begins with the resting values of all variables and replaces the shown ones. With hor = 2
    // and ver = 1, x goes to start[1] and y to start[0]; an axis outside 1 .. 5 is no variable
    // here and changes nothing.
    StatePoint start = w.rest;
    if (w.hor >= 1 && w.hor <= 5) start[static_cast<std::size_t>(w.hor - 1)] = x;
    if (w.ver >= 1 && w.ver <= 5) start[static_cast<std::size_t>(w.ver - 1)] = y;
    {
        PhaseSystem sys(s);
        found.equilibrium = FindEquilibrium(sys, w, start, &found.outcome);
    }
    // Outside a plane of two equations the equilibrium is still returned, with marked left false.
    if (found.equilibrium && marksApply(s, w)) {
        const SceneStart before = BeforeDrawing(screen);
        DrawEquilibriumMark(screen, *found.equilibrium, w);
        // A single point is recorded as a list of one, so both commands share the same drawing
        // class.
        screen.scene().Append(std::make_unique<EquilibriumMarksDrawing>(
                                  EquilibriumMarksDrawing::FromPoint,
                                  std::vector<Equilibrium>{*found.equilibrium}, w, s),
                              before);
        found.marked = true;
    }
    ComposeGraph(screen);
    return found;
}

AllEquilibria AllEquilibriaCommand(GraphScreen& screen, const KeepGoing& keepGoing) {
    ProblemState& s = screen.state();
    AllEquilibria all;
    if (s.Choice == '4') {
        all.notApplicable = true;
        return all;
    }
    const PhaseWindow w = windowOf(s);
    {
        PhaseSystem sys(s);
        sys.keepGoing = keepGoing;
        all.search = AllEquilibriaInView(sys, w);
    }
    // A cancelled search draws and records nothing, but what it had found is still returned.
    if (!all.search.cancelled && marksApply(s, w)) {
        const SceneStart before = BeforeDrawing(screen);
        for (const Equilibrium& e : all.search.found)
            DrawEquilibriumMark(screen, e, w);
        screen.scene().Append(std::make_unique<EquilibriumMarksDrawing>(
                                  EquilibriumMarksDrawing::AllInView, all.search.found, w, s),
                              before);
        // Set also when the list is empty: it tells that marks apply to this graph, not that there
        // are some.
        all.marked = true;
    }
    ComposeGraph(screen);
    return all;
}

} // namespace kivo

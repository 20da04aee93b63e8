/*
 * Draws the parts of a graph's scene other than curves, from what each one kept when it was made.
 * A computed drawing holds its own reduced copy of the problem, borrows the window and colours of
 * the screen's current state at each Draw, and does its computing on that copy. SetParameters
 * changes only the copy, so its effect shows at the next Draw. The other drawings hand a kept
 * value, picture or pair of flags to the screen.
 */
#include "graph/scene_drawings.h"

#include "analysis/nullclines.h"
#include "analysis/phase_system.h"
#include "graph/field_drawing.h"
#include "graph/graph_colors.h"
#include "graph/graph_images.h"
#include "graph/graph_screen.h"
#include "graph/phase_drawing.h"
#include "problem/problem_edits.h"
#include "solver/direction_field.h"
#include "solver/run_control.h"
#include "solver/samples.h"

namespace kivo {

std::unique_ptr<ProblemState> ProblemSnapshot(const ProblemState& s) {
    auto copy = std::make_unique<ProblemState>(s);
    // clear alone keeps the capacity, so shrink_to_fit asks for the memory back as well.
    copy->SolutionList.clear();
    copy->SolutionList.shrink_to_fit();
    copy->SolutionValues.clear();
    copy->SolutionValues.shrink_to_fit();
    copy->SolutionOneEquationForms.clear();
    copy->SolutionOneEquationForms.shrink_to_fit();
    copy->FunctionList.clear();
    copy->FunctionList.shrink_to_fit();
    return copy;
}

void ComputedDrawing::Draw(GraphScreen& screen) const {
    const ProblemState& now = screen.state();
    ProblemState& p = *m_problem;
    GraphView::Of(now).ApplyTo(p);
    p.FLeft = now.FLeft;
    p.FRight = now.FRight;
    p.FHi = now.FHi;
    p.FLo = now.FLo;
    p.DColor = now.DColor;
    p.BColor = now.BColor;
    GraphFieldView view(screen);
    switch (m_kind) {
    case DirectionField:
        if (Direction(p, view)) {
            screen.Image1().SetPenWidth(2);
            screen.Tick();
        }
        break;
    case SampleCurves: {
        RunScope run(p);
        Curves(p, view);
        break;
    }
    case NullclineCurves: {
        Nullclines n;
        {
            // The system works on p and is gone before drawing starts; only the finished curves in
            // n leave this block.
            PhaseSystem sys(p);
            n = ComputeNullclines(sys, PhaseWindow::FromState(p));
        }
        if (!n.notPlane && !n.syntaxError && !n.cancelled) DrawNullclines(screen, n);
        break;
    }
    }
}

void ComputedDrawing::SetParameters(const ParValues& values) {
    m_problem->Par = values;
    UseParameters(*m_problem);
}

void VerticalLineDrawing::Draw(GraphScreen& screen) const {
    ProblemState& s = screen.state();
    // DrawVertLine takes no position, so XVert is lent m_x for the call and then put back.
    const double kept = s.XVert;
    s.XVert = m_x;
    screen.DrawVertLine();
    s.XVert = kept;
}

void PictureDrawing::Draw(GraphScreen& screen) const {
    StretchOverGraph(screen, m_picture);
}

void AxesDrawing::Draw(GraphScreen& screen) const {
    screen.Tick();
    if (m_axes) screen.Axes();
    if (m_labelStrip) screen.DrawVertLabelStrip();
}

} // namespace kivo

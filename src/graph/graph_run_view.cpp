/*
 * Turns the drawing calls of a run into path steps for GraphScreen, which records each step in the
 * scene and then draws it on Image1. The state's TMP1 and TMP2 hold the pursued point's last
 * position, TMP3 and TMP4 the pursuer's. The pursuit methods move the pen by them and store the
 * new positions at the end, so they must hold the starting positions before the first pursuit
 * step.
 */
#include "graph/graph_run_view.h"

#include "base/number_format.h"
#include "graph/graph_screen.h"

namespace kivo {

namespace {
constexpr Color kPursuedColor = 0x00FF00FF; // the pursued point's path, always magenta
} // namespace

void GraphRunView::PlotPoint(double x, double y) {
    m_screen.PlotPoint(x, y);
}

void GraphRunView::Sketch(double x, double y) {
    m_screen.Sketch(x, y);
}

void GraphRunView::ProcessEvents() {
    m_screen.ProcessEvents();
}

void GraphRunView::PurPlotPoint(double x, double y) {
    m_screen.PathStepDrawn(PathStep{PathStep::Move, 0, x, y});
}

void GraphRunView::PurSketch(double x, double y) {
    m_screen.PathStepDrawn(PathStep{PathStep::Line, 0, x, y});
    m_screen.RequestRepaint();
    m_screen.Delay(m_screen.state().DrawSpeed);
}

void GraphRunView::setPenColor(Color color) {
    m_screen.PathStepDrawn(PathStep{PathStep::PenColor, color, 0, 0});
}

// Marks are drawn as text, so the text colour has to change along with the pen; setPenColor leaves
// the text colour alone.
void GraphRunView::setPursuitColor(Color color) {
    m_screen.PathStepDrawn(PathStep{PathStep::MarkColor, color, 0, 0});
}

void GraphRunView::writeMark(double x, double y) {
    m_screen.PathStepDrawn(PathStep{PathStep::Mark, 0, x, y});
    m_screen.RequestRepaint();
}

// The first segment starts wherever the pen stands, so the pen must already be at the pursued
// point's old position. Each segment is followed by two pauses, one inside PurSketch and one here:
// a DrawSpeed of 40 makes 160 ms for the step.
void GraphRunView::Trajectories1(double u1, double u2, double u3, double u4) {
    ProblemState& s = m_screen.state();

    setPenColor(kPursuedColor);
    PurSketch(u1, u2);
    ProcessEvents();
    m_screen.Delay(s.DrawSpeed);

    setPenColor(s.DColor);
    // One pen serves both paths; without this jump the line would run from the pursued point to
    // the pursuer.
    PurPlotPoint(s.TMP3, s.TMP4);
    PurSketch(u3, u4);
    ProcessEvents();
    m_screen.Delay(s.DrawSpeed);

    // The pen is left at the pursued point's new position for the next step.
    PurPlotPoint(u3, u4);
    PurPlotPoint(u1, u2);
    setPenColor(kPursuedColor);

    s.TMP1 = u1;
    s.TMP2 = u2;
    s.TMP3 = u3;
    s.TMP4 = u4;
}

void GraphRunView::Trajectories2(double u1, double u2, double u3, double u4) {
    ProblemState& s = m_screen.state();

    // The pursued point's segment with its mark, shown for one pause and erased.
    setPursuitColor(kPursuedColor);
    PurSketch(u1, u2);
    writeMark(u1, u2);
    ProcessEvents();
    m_screen.Delay(s.DrawSpeed);
    ProcessEvents();

    setPursuitColor(s.ColorBack);
    // The blinking is recorded like the rest, but a replay runs through it without pauses, since
    // DrawPathStep has none.
    writeMark(u1, u2);
    ProcessEvents();
    m_screen.Delay(s.DrawSpeed);

    // The segment again, over what the erasing took away.
    setPursuitColor(kPursuedColor);
    PurPlotPoint(s.TMP1, s.TMP2);
    PurSketch(u1, u2);
    ProcessEvents();
    m_screen.Delay(s.DrawSpeed);

    // The pursuer the same way.
    setPursuitColor(s.DColor);
    PurPlotPoint(s.TMP3, s.TMP4);
    PurSketch(u3, u4);
    writeMark(u3, u4);
    ProcessEvents();
    m_screen.Delay(s.DrawSpeed);
    ProcessEvents();

    setPursuitColor(s.ColorBack);
    writeMark(u3, u4);
    ProcessEvents();
    m_screen.Delay(s.DrawSpeed);

    setPursuitColor(s.DColor);
    PurPlotPoint(s.TMP3, s.TMP4);
    PurSketch(u3, u4);
    ProcessEvents();
    m_screen.Delay(s.DrawSpeed);

    setPursuitColor(kPursuedColor);
    // PlotPoint puts the pen at the pursued point for the next step, but also sets it to DColor,
    // so just the text colour stays magenta. The next call sets both again before it draws.
    m_screen.PlotPoint(u1, u2);

    s.TMP1 = u1;
    s.TMP2 = u2;
    s.TMP3 = u3;
    s.TMP4 = u4;
}

} // namespace kivo

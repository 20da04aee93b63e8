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
    const QPoint p = m_screen.Shape(x, y);
    DrawingSurface& image = m_screen.Image1();
    image.MoveTo(p.x(), p.y());
    image.LineTo(p.x(), p.y());
}

void GraphRunView::PurSketch(double x, double y) {
    const QPoint p = m_screen.Shape(x, y);
    m_screen.Image1().LineTo(p.x(), p.y());
    m_screen.RequestRepaint();
    m_screen.Delay(m_screen.state().DrawSpeed);
}

void GraphRunView::setPursuitColor(Color color) {
    DrawingSurface& image = m_screen.Image1();
    image.SetPenColor(color);
    image.SetFontColor(color);
    image.SetTransparentText(true);
}

void GraphRunView::writeMark(double x, double y) {
    // The letter "o" centred on the point: its top left corner moved by 0.4 of its width and
    // 0.6 of its height (products in extended precision, ties to even).
    DrawingSurface& image = m_screen.Image1();
    const int dx = RoundEven32(0.4L * image.TextWidth("o"));
    const int dy = RoundEven32(0.6L * image.TextHeight("o"));
    const QPoint p = m_screen.Shape(x, y);
    image.TextOut(p.x() - dx, p.y() - dy, "o");
    m_screen.RequestRepaint();
}

void GraphRunView::Trajectories1(double u1, double u2, double u3, double u4) {
    ProblemState& s = m_screen.state();
    DrawingSurface& image = m_screen.Image1();

    image.SetPenColor(kPursuedColor);
    PurSketch(u1, u2);
    ProcessEvents();
    m_screen.Delay(s.DrawSpeed);

    image.SetPenColor(s.DColor);
    PurPlotPoint(s.TMP3, s.TMP4);
    PurSketch(u3, u4);
    ProcessEvents();
    m_screen.Delay(s.DrawSpeed);

    // The pen is left at the pursued point's new position for the next step.
    PurPlotPoint(u3, u4);
    PurPlotPoint(u1, u2);
    image.SetPenColor(kPursuedColor);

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
    m_screen.PlotPoint(u1, u2);

    s.TMP1 = u1;
    s.TMP2 = u2;
    s.TMP3 = u3;
    s.TMP4 = u4;
}

} // namespace kivo

/*
 * Turns the solver's field and sample coordinates into pixel strokes on the graph's image. Each
 * end point goes through the screen's Shape first, so the arrow head is worked out from the same
 * rounded pixels as its shaft.
 */
#include "graph/field_drawing.h"

#include "base/number_format.h"
#include "graph/graph_screen.h"

#include <cmath>

namespace kivo {

std::array<QPoint, 2> ArrowHead(QPoint p0, QPoint p1) {
    const double dx = static_cast<double>(p1.x()) - p0.x();
    const double dy = static_cast<double>(p1.y()) - p0.y();
    const double bx = p0.x() + 0.6 * dx;
    const double by = p0.y() + 0.6 * dy;
    if (dy != 0) {
        // m is the slope of the perpendicular, so a horizontal shaft needs its own case below.
        // From (0,0) to (30,40), m is -0.75 and e is 6: the corners are (24,20) and (12,28), after
        // 19.5 and 28.5 round to even.
        const double m = -dx / dy;
        const double e = 0.15 * std::sqrt(dx * dx + dy * dy) / std::sqrt(m * m + 1);
        return {QPoint(RoundEven32(bx + e), RoundEven32(by + e * m)),
                QPoint(RoundEven32(bx - e), RoundEven32(by - e * m))};
    }
    const double e = 0.15 * std::fabs(dx);
    return {QPoint(RoundEven32(bx), RoundEven32(by + e)),
            QPoint(RoundEven32(bx), RoundEven32(by - e))};
}

void GraphFieldView::Arrow(double x0, double y0, double x1, double y1) {
    const QPoint tail = m_screen.Shape(x0, y0);
    const QPoint tip = m_screen.Shape(x1, y1);
    DrawingSurface& image = m_screen.Image1();
    image.Line(tail.x(), tail.y(), tip.x(), tip.y());
    // The width is still 1 on return, which is why DrawDirectionField sets it again afterwards.
    image.SetPenWidth(1);
    for (const QPoint& corner : ArrowHead(tail, tip))
        image.Line(corner.x(), corner.y(), tip.x(), tip.y());
}

void GraphFieldView::Segment(double x0, double y0, double x1, double y1) {
    const QPoint p = m_screen.Shape(x0, y0);
    const QPoint q = m_screen.Shape(x1, y1);
    m_screen.Image1().Line(p.x(), p.y(), q.x(), q.y());
}

void GraphFieldView::ProcessEvents() {
    m_screen.RequestRepaint();
    m_screen.ProcessEvents();
}

} // namespace kivo

#pragma once

#include "solver/field_view.h"

#include <QPoint>
#include <array>

namespace kivo {

class GraphScreen;

/// The two corners of an arrow's head, for a shaft from pixel p0 to its tip p1: at 60% of the
/// shaft, 15% of its length to either side of it, each rounded to the nearest pixel (halves
/// to even). The head's strokes join them to the tip.
std::array<QPoint, 2> ArrowHead(QPoint p0, QPoint p1);

/// The direction field and the samples drawn on the graph window's Image1 in its current
/// pen: an arrow's shaft in the pen as it is, its head with pen width 1; a sample segment in
/// the pen as it is.
class GraphFieldView : public FieldView {
public:
    explicit GraphFieldView(GraphScreen& screen) : m_screen(screen) {}

    void Arrow(double x0, double y0, double x1, double y1) override;
    void Segment(double x0, double y0, double x1, double y1) override;
    void ProcessEvents() override;

private:
    GraphScreen& m_screen;
};

} // namespace kivo

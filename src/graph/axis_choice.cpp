/*
 * Decides what a change of plotted variables makes necessary on the graph, and repaints an axis
 * name in place when a new layout is not needed.
 */
#include "graph/axis_choice.h"

#include "graph/graph_screen.h"

#include <string>

namespace kivo {

// 0 across stands for t. Going from 0 to 2 asks for a new layout, from 1 to 3 only for a new name;
// the vertical name is judged independently.
AxisChoiceRedraw AxisChoiceRedrawFor(const ProblemState& s) {
    AxisChoiceRedraw r;
    r.layOutAgain = (s.PrevHorAns == 0 && s.HorAns != 0) || (s.HorAns == 0 && s.PrevHorAns != 0);
    r.horizontalName = s.PrevHorAns != 0 && s.HorAns != 0 && s.PrevHorAns != s.HorAns;
    r.verticalName = s.VerAns != s.PrevVerAns;
    return r;
}

// HorAns must not be 0 here, or "X0" is written. With a text width of 12 and the axis ending at
// 400, blanking starts at 364 and the name at 376.
void RewriteHorizontalAxisName(GraphScreen& screen) {
    const ProblemState& s = screen.state();
    DrawingSurface& image = screen.Image1();
    const QPoint end = screen.Shape(s.MaxX, 0);
    const int w = image.TextWidth("X1");
    image.SetFontColor(s.BColor);
    image.TextOut(end.x() - 3 * w, end.y() + 5, "    ");
    image.SetFontColor(s.ColorFont);
    image.TextOut(end.x() - 2 * w, end.y() + 5, "X" + std::to_string(s.HorAns));
    screen.RequestRepaint();
}

// The inset is a quarter of the text size: 3 right and 4 down for a 12 by 16 text. Blanking must
// come first, as both start at the same point.
void RewriteVerticalAxisName(GraphScreen& screen) {
    const ProblemState& s = screen.state();
    DrawingSurface& image = screen.Image1();
    const QPoint top = screen.Shape(0, s.MaxY);
    const int x = top.x() + image.TextWidth("X1") / 4;
    const int y = top.y() + image.TextHeight("X1") / 4;
    image.SetFontColor(s.BColor);
    image.TextOut(x, y, "  ");
    image.SetFontColor(s.ColorFont);
    image.TextOut(x, y, "X" + std::to_string(s.VerAns));
    screen.RequestRepaint();
}

} // namespace kivo

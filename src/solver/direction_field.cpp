/*
 * Walks a grid of points inside the window and draws one arrow centred on each. The problem state
 * carries data both ways: the point is written into it, the right-hand sides are evaluated, and
 * the derivatives are read back from it.
 */
#include "solver/direction_field.h"

#include "base/problem_state.h"
#include "base/services.h"
#include "solver/field_view.h"
#include "solver/integrator.h"
#include "solver/messages.h"

#include <cmath>

namespace kivo {

bool DirectionFieldApplies(const ProblemState& s) {
    return s.Choice != '2' || (s.HorAns == 1 && s.VerAns == 2);
}

bool Direction(ProblemState& s, FieldView& view) {
    if (!DirectionFieldApplies(s)) {
        if (s.Messages) s.Messages->ShowMessage(kDirectionFieldMessage);
        return false;
    }
    const bool oneEquation = s.Choice == '1';
    const double hx = (s.MaxX - s.MinX) / 30;
    const double hy = (s.MaxY - s.MinY) / 30;
    // The bounds carry an absolute tolerance and are compared in extended precision.
    const long double lastY = static_cast<long double>(s.MaxY) - hy + 0.02L;
    // With x from 0 to 30, hx is 1 and lastX 29.02: 29 is drawn, 30 is not.
    const long double lastX = static_cast<long double>(s.MaxX) - hx + 0.02L;
    // The shaft of the one-equation field is 2L long, L an 80th of the smaller range.
    const double l =
        s.MaxY - s.MinY > s.MaxX - s.MinX ? (s.MaxX - s.MinX) / 80 : (s.MaxY - s.MinY) / 80;

    FormulaRightHandSides rhs(s);
    double y = s.MinY + hy;
    for (int row = 1; row <= kFieldGridMost && static_cast<long double>(y) <= lastY; ++row) {
        double x = s.MinX + hx;
        for (int col = 1; col <= kFieldGridMost && static_cast<long double>(x) <= lastX; ++col) {
            if (oneEquation) {
                s.T = x;
                s.X1 = y;
                rhs.Stage(s);
                const double slope = s.F1;
                // Slope 0.75 gives o = 0.8 l and a rise of 0.6 l, so half the shaft is l long.
                const double o = l / std::sqrt(slope * slope + 1);
                view.Arrow(x - o, y - o * slope, x + o, y + o * slope);
            } else {
                s.X1 = x;
                s.X2 = y;
                rhs.Stage(s);
                const double u = s.F1;
                const double v = s.F2;
                const double speed2 = u * u + v * v;
                // The test avoids dividing by zero; with u and v both 0, both ends fall on the
                // point whatever k is. For hx = 1 and velocity (3, 4), k is 0.06 and the offsets
                // 0.18 and 0.24.
                const double k = speed2 != 0 ? 0.3 * hx / std::sqrt(speed2) : 20;
                view.Arrow(x - k * u, y - k * v, x + k * u, y + k * v);
            }
            x = x + hx;
        }
        y = y + hy;
    }
    return true;
}

} // namespace kivo

#include "solver/samples.h"

#include "base/problem_state.h"
#include "solver/field_view.h"
#include "solver/integrator.h"
#include "solver/run_control.h"

namespace kivo {

namespace {

struct SampleRun {
    ProblemState& s;
    FieldView& view;
    RightHandSides& rhs;
    long steps = 0;

    bool inside(double t, double x) const {
        return s.MinX < t && t < s.MaxX && s.MinY < x && x < s.MaxY;
    }

    /// One curve from (t0, x0) with the step d. Returns false when the user cancelled.
    bool curve(double t0, double x0, double d) {
        double t = t0, x = x0;
        while (inside(t, x)) {
            s.T = t;
            s.X1 = x;
            rhs.Stage(s);
            const double slope = s.F1;
            const double nextT = t + d;
            const double nextX = x + d * slope;
            // Where t is too large for the step to change it the curve could never leave.
            if (nextT == t) return true;
            if (inside(nextT, nextX)) view.Segment(t, x, nextT, nextX);
            t = nextT;
            x = nextX;
            if (++steps % kSampleStepsPerEventCheck == 0) {
                view.ProcessEvents();
                if (TakeCancel(s)) return false;
            }
        }
        return true;
    }
};

} // namespace

void Curves(ProblemState& s, FieldView& view) {
    const double hx = (s.MaxX - s.MinX) * 8 / 40;
    const double hy = (s.MaxY - s.MinY) * 8 / 40;
    FormulaRightHandSides rhs(s);
    SampleRun run{s, view, rhs};
    for (int i = 0; i <= 5; ++i) {
        for (int j = 1; j <= 5; ++j) {
            const double t0 = s.MinX + i * hx;
            const double x0 = s.MinY + j * hy;
            if (!run.curve(t0, x0, kSampleStep)) return;
            if (!run.curve(t0, x0, -kSampleStep)) return;
        }
    }
}

} // namespace kivo

/*
 * Computes the velocities of both points of a pursuit for one stage, leaving them in F1..F5. The
 * pursuer's velocity is built from F1 and F2, so both formulas must succeed first; after an error
 * F3..F5 stay as they were. PurFValues compiles the formulas on every call.
 */
#include "solver/pursuit.h"

#include "base/problem_state.h"
#include "expr/parser.h"
#include "solver/formula_failure.h"
#include "solver/integrator.h"

#include <cmath>

namespace kivo {

namespace detail {

void PurFValuesWith(ProblemState& s, double x1, double x2, double x3, double x4,
                    const CompiledFormula& f1, const CompiledFormula& f2) {
    const double d = std::sqrt((x1 - x3) * (x1 - x3) + (x2 - x4) * (x2 - x4));
    if (d == 0.0) return; // the pursuer has no direction: keep the previous stage's velocities
    s.F1 = FnWith(s, f1);
    if (s.FuncError) {
        NoteEquationFailure(s, 1, f1);
        return;
    }
    s.F2 = FnWith(s, f2);
    if (s.FuncError) {
        NoteEquationFailure(s, 2, f2);
        return;
    }
    const double speed = std::sqrt(s.F1 * s.F1 + s.F2 * s.F2);
    // For an offset of (3, 4), D = 5; with speed 2 and PurSpeed 1.5 this gives F3 = 1.8 and F4 =
    // 2.4, a velocity of length 3.
    s.F3 = (x1 - x3) * (s.PurSpeed * speed) / d;
    s.F4 = (x2 - x4) * (s.PurSpeed * speed) / d;
    s.F5 = 0;
}

} // namespace detail

void PurFValues(ProblemState& s, double, double x1, double x2, double x3, double x4, double) {
    const auto f1 = Compile(s, s.F1Str);
    const auto f2 = Compile(s, s.F2Str);
    detail::PurFValuesWith(s, x1, x2, x3, x4, *f1, *f2);
}

} // namespace kivo

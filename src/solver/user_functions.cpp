#include "solver/user_functions.h"

#include "base/problem_state.h"
#include "expr/parser.h"

#include <cmath>

namespace kivo {

namespace detail {

double ReduceIntoPeriod(double t, double dMinT, double period) {
    // Subtracting the period one at a time keeps the rounding every run has always had.
    // A period that is tiny against t (or that no longer changes t when subtracted) would
    // make that loop endless, so past a generous count the remainder is taken directly.
    constexpr int kMaxSubtractions = 100000;
    const double top = dMinT + period;
    int count = 0;
    while (t > top) {
        if (++count > kMaxSubtractions) {
            t = dMinT + std::fmod(t - dMinT, period);
            break;
        }
        t -= period;
    }
    count = 0;
    while (t < dMinT) {
        if (++count > kMaxSubtractions) {
            t = dMinT + std::fmod(t - dMinT, period);
            if (t < dMinT) t += period;
            break;
        }
        t += period;
    }
    return t;
}

double YValue(ProblemState& s, const CompiledFormula& y) {
    return EvaluateFormula(s, y);
}

double ZValue(ProblemState& s, double t, const CompiledFormula& z1f, const CompiledFormula& z2f) {
    const double reduced = ReduceIntoPeriod(t, s.DMinT, s.Period);

    const double savedT = s.T;
    s.T = reduced;
    const double z1 = EvaluateFormula(s, z1f);
    const bool mathError1 = s.MathError;
    const bool tokenError1 = s.TokenError;
    const double z2 = EvaluateFormula(s, z2f);
    s.T = savedT;
    // Each evaluation clears the flags first; an error in the first piece must still be
    // seen by the caller.
    s.MathError = s.MathError || mathError1;
    s.TokenError = s.TokenError || tokenError1;

    auto u = [reduced](double x) { return x > reduced ? 1.0 : 0.0; };
    return (u(s.DMinT + s.Cut) - u(s.DMinT)) * z1 +
           (u(s.DMinT + s.Period) - u(s.DMinT + s.Cut)) * z2;
}

} // namespace detail

double W(ProblemState& s, double t) {
    return Parse(s, s.SFunc, t);
}

double Fn(ProblemState& s, double t) {
    return W(s, t);
}

double ZZ(ProblemState& s, double t) {
    const auto z1 = Compile(s, s.Z1Str);
    const auto z2 = Compile(s, s.Z2Str);
    return detail::ZValue(s, t, *z1, *z2);
}

double ZN(ProblemState& s, double t) {
    return ZZ(s, t);
}

} // namespace kivo

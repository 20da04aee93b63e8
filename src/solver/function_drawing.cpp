#include "solver/function_drawing.h"

#include "base/number_format.h"
#include "base/problem_state.h"
#include "base/services.h"
#include "expr/parser.h"
#include "problem/problem_edits.h"
#include "solver/messages.h"
#include "solver/run_control.h"
#include "solver/run_view.h"
#include "solver/user_functions.h"

#include <cmath>

namespace kivo {

std::string FunctionLine(double t, double y) {
    const double a = std::fabs(y);
    if (GreaterExt(a, 0.001L) && a < 1000000.0) return Format("%10.3f %14.4f", t, y);
    return Format("%10.3f %s", t, ("       " + ExpPattern(y)).c_str());
}

namespace {

/// Y at t: the formula reads t from T.
double yAt(ProblemState& s, const CompiledFormula& y, double t) {
    s.T = t;
    return detail::YValue(s, y);
}

} // namespace

FunctionDrawing EvaluateFn(ProblemState& s, RunView& view) {
    s.FunctionList.clear();
    s.MathError = false;
    s.TokenError = false;
    s.FuncError = false;
    const auto formula = Compile(s, s.SFunc);
    const CompiledFormula& y = *formula;
    const double h = s.H;

    // t moves on by h; a step that no longer moves t (a step that is not positive, or one
    // too small for the size of t) ends the drawing instead of repeating one point for ever.
    auto advances = [](double from, double to) { return to > from; };
    auto list = [&](double t, double value) { s.FunctionList.push_back(FunctionLine(t, value)); };
    bool started = false; // a point of this drawing has been plotted: Sketch may join to it

    double t = s.DMinT;
    double value = yAt(s, y, t);
    if (s.TokenError) {
        s.FuncError = true;
        return FunctionDrawing::FormulaError;
    }
    while (s.MathError && t + h <= s.DMaxT && advances(t, t + h)) {
        s.MathError = false;
        t += h;
        value = yAt(s, y, t);
    }
    if (!s.MathError) {
        view.PlotPoint(t, value);
        started = true;
        list(t, value);
    }
    if (!advances(t, t + h)) return FunctionDrawing::Done;
    t += h;

    for (;;) {
        if (t > s.DMaxT) {
            // The last point is DMaxT itself; where Y has no value there, there is none.
            t = s.DMaxT;
            value = yAt(s, y, t);
            if (!s.MathError) {
                if (started)
                    view.Sketch(t, value);
                else
                    view.PlotPoint(t, value);
                list(t, value);
            }
            return FunctionDrawing::Done;
        }

        view.ProcessEvents();
        if (TakeCancel(s)) return FunctionDrawing::Cancelled;

        value = yAt(s, y, t);
        if (s.TokenError) {
            s.FuncError = true;
            return FunctionDrawing::FormulaError;
        }
        if (s.MathError) {
            // A gap: the curve starts again at the first point with a value after it.
            while (s.MathError && t + h <= s.DMaxT && advances(t, t + h)) {
                s.MathError = false;
                t += h;
                value = yAt(s, y, t);
            }
            if (s.MathError || t > s.DMaxT) return FunctionDrawing::Done;
            view.PlotPoint(t, value);
            started = true;
        } else {
            // A jump from below the window to above it (or back) between just before the
            // last point and just after this one is a pole: move across without a line.
            // The offsets are applied in extended precision.
            const double y0 = yAt(s, y, static_cast<double>((t - h) - 0.01L));
            const double y1 = yAt(s, y, static_cast<double>(t + 0.01L));
            if ((y0 < s.MinY && y1 > s.MaxY) || (y0 > s.MaxY && y1 < s.MinY)) {
                view.PlotPoint(t, y1);
            } else if (!std::isnan(y1) && !std::isnan(y0)) {
                view.Sketch(t, value);
            } else if (t + 0.01L + h <= s.DMaxT) {
                t = static_cast<double>(t + 0.01L + h);
                value = yAt(s, y, t);
                if (!s.MathError) view.PlotPoint(t, value);
            }
            started = true;
        }

        s.MathError = false;
        value = yAt(s, y, t);
        if (!s.MathError) list(t, value);
        if (!advances(t, t + h)) return FunctionDrawing::Done;
        t += h;
    }
}

void RecordDrawnFunction(ProblemState& s) {
    if (s.NewColor && !s.NewFunc) s.FStr[1].Color = s.DColor;
    if (s.NewFunc && !s.FuncError) UpdateDisplay(s);
}

double ZDrawStep(const ProblemState& s) {
    double c = s.Cut > s.Period - s.Cut ? (s.Period - s.Cut) / 50 : s.Cut / 50;
    if (s.Cut == s.Period || s.Cut == 0) c = s.Period / 50;
    if (c > s.H) c = s.H;
    return c;
}

long long ZPeriodCount(const ProblemState& s) {
    return RoundEven((s.DMaxT - s.DMinT) / s.Period) + 1;
}

FunctionDrawing DrawZPeriods(ProblemState& s, RunView& view) {
    const auto z1 = Compile(s, s.Z1Str);
    const auto z2 = Compile(s, s.Z2Str);
    auto z = [&](double t) { return detail::ZValue(s, t, *z1, *z2); };
    // Values above the window (and values that are not numbers) are drawn at its top.
    auto plotted = [&](double v) { return (v > s.MaxY || std::isnan(v)) ? s.MaxY : v; };

    const double c = ZDrawStep(s);
    const long long n = ZPeriodCount(s);
    const long double offset = 0.001L * c;

    // One piece: joined point by point from `from` while `within` holds.
    auto piece = [&](double from, auto within) {
        for (double t = from; within(t);) {
            view.ProcessEvents();
            if (TakeCancel(s)) return FunctionDrawing::Cancelled;
            s.MathError = false;
            s.TokenError = false;
            const double v = z(t);
            if (s.MathError || s.TokenError) {
                if (s.Messages) s.Messages->ShowMessage(kZErrorMessage);
                EndRun(s);
                return FunctionDrawing::FormulaError;
            }
            view.Sketch(t, plotted(v));
            const double next = t + c;
            if (!(next > t)) break; // a step too small to move t on
            t = next;
        }
        return FunctionDrawing::Done;
    };

    view.PlotPoint(s.DMinT, plotted(z(s.DMinT)));
    for (long long k = 0; k < n; ++k) {
        const double start = s.DMinT + static_cast<double>(k) * s.Period;
        const double end = s.DMinT + static_cast<double>(k + 1) * s.Period;
        const double cutAt = start + s.Cut;

        const double first = static_cast<double>(start + offset);
        view.PlotPoint(first, plotted(z(s.DMinT)));
        if (const FunctionDrawing r = piece(first, [&](double t) { return t < cutAt; });
            r != FunctionDrawing::Done)
            return r;

        const double second = static_cast<double>(cutAt + offset);
        view.PlotPoint(second, plotted(z(s.DMinT + s.Cut)));
        if (const FunctionDrawing r = piece(second, [&](double t) { return t <= end; });
            r != FunctionDrawing::Done)
            return r;
    }
    EndRun(s);
    return FunctionDrawing::Done;
}

} // namespace kivo

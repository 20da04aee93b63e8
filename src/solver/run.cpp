#include "solver/run.h"

#include "base/problem_state.h"
#include "base/services.h"
#include "solver/integrator.h"
#include "solver/messages.h"
#include "solver/run_control.h"
#include "solver/run_view.h"

#include <algorithm>
#include <string>

namespace kivo {

namespace {

double plotted(const ProblemState& s, int index) {
    // HorAns and VerAns stay within 0..M; an index outside the table's columns draws 0.
    return index >= 1 && index <= 5 ? s.V[index] : 0.0;
}

/// Draws the rows of the integration just made. Returns false when the user cancelled.
bool drawRows(ProblemState& s, RunView& view, int lastAcceptedRow) {
    const int lastRow = std::min(s.NumOfIterations, lastAcceptedRow);
    for (int r = 1; r == 1 || r <= lastRow; ++r) {
        if (r >= 2) {
            view.ProcessEvents();
            if (TakeCancel(s)) return false;
        }
        const XRow& row = s.X[r];
        double x, y;
        if (s.Choice == '1') {
            s.V[1] = row[1];
            s.V[2] = row[2];
            x = s.V[1];
            y = s.V[2];
        } else {
            s.Time = row[1];
            for (int c = 1; c <= std::min(s.M, 5); ++c)
                s.V[c] = row[c + 1];
            x = s.HorAns == 0 ? s.Time : plotted(s, s.HorAns);
            y = plotted(s, s.VerAns);
        }
        if (r == 1)
            view.PlotPoint(x, y);
        else
            view.Sketch(x, y);
    }
    return true;
}

/// One of the two halves of a run in modes '1'..'3'. Returns false when cancelled.
bool integrateAndDraw(ProblemState& s, RunView& view, const RunClock& clock, bool forward,
                      bool& cut, std::string& failures) {
    if (s.Choice == '1' && forward) {
        s.X1 = s.Init[1];
        s.X2 = s.Init[2];
    } else {
        s.X1 = s.Init[1];
        s.X2 = s.Init[2];
        s.X3 = s.Init[3];
        s.X4 = s.Init[4];
        s.X5 = s.Init[5];
    }
    FormulaRightHandSides rhs(s);
    ComputePacer pacer(s, view, clock);
    const RungOutcome outcome = RungWith(s, s.DMinT, s.DMaxT, rhs, &pacer);
    if (outcome.cancelled) {
        (void)TakeCancel(s);
        return false;
    }
    cut = cut || outcome.cut;
    if (!outcome.failure.empty()) failures += (failures.empty() ? "" : "\n\n") + outcome.failure;
    return drawRows(s, view, outcome.lastAcceptedRow);
}

/// The pursuit run. Returns false when Evaluate must end at once (cancel, formula error,
/// change limit).
bool pursuitRun(ProblemState& s, RunView& view, const RunClock& clock, bool& cut) {
    s.M = 4;
    s.TolError = false;
    s.Tol = 1.0;
    s.T = s.DMinT;
    Startup(s);
    // With the pursuer on the pursued point the first stage evaluates nothing and keeps
    // F1..F5; start them from rest rather than from whatever ran last.
    s.F1 = s.F2 = s.F3 = s.F4 = s.F5 = 0;

    XRow& first = s.X[1];
    first[1] = s.T;
    for (int i = 1; i <= 5; ++i)
        first[i + 1] = s.Init[i];
    s.TableRows = 1;
    s.X1 = s.Init[1];
    s.X2 = s.Init[2];
    s.X3 = s.Init[3];
    s.X4 = s.Init[4];
    s.X5 = s.Init[5];
    s.TMP1 = s.X1;
    s.TMP2 = s.X2;
    s.TMP3 = s.X3;
    s.TMP4 = s.X4;
    view.PurPlotPoint(s.X3, s.X4);
    view.PurPlotPoint(s.X1, s.X2);
    s.Old[1] = first;
    AddSolutionLine(s, 1, false);
    first[6] = 0;

    long long n = StepCount(s.DMinT, s.DMaxT, s.H);
    const bool cutHere = n > kMaxSteps;
    if (cutHere) n = kMaxSteps;

    // In the window each drawn step services events itself; the pacer makes sure they are
    // serviced every interval of work whatever the view does.
    ComputePacer pacer(s, view, clock);
    for (int k = 1; k <= n; ++k) {
        if (!(s.Tol < kChangeLimit)) break;
        if (!pacer.KeepComputing() || CancelRequested(s)) {
            (void)TakeCancel(s);
            return false;
        }
        // Compiled for each step: the window may have changed the formulas while the last
        // step was drawn.
        FormulaRightHandSides rhs(s);
        detail::CalcStep(s, k, rhs, view);
        if (pacer.Cancelled()) { // inside the step
            (void)TakeCancel(s);
            return false;
        }
        if (s.FuncError || s.MathError || s.TokenError || !(s.Tol < kChangeLimit)) return false;
    }
    cut = cut || cutHere;
    return true;
}

} // namespace

void Evaluate(ProblemState& s, RunView& view) {
    Evaluate(s, view, RunClock());
}

void Evaluate(ProblemState& s, RunView& view, const RunClock& clock) {
    // Both parser flags start clear: a TokenError left by an unreadable dialog entry must
    // not end a pursuit run whose first stages evaluate no formula.
    s.MathError = false;
    s.TokenError = false;
    s.FuncError = false;
    s.FuncErrorReason.clear();
    s.FuncErrorEquation = 0;
    s.TolError = false;
    s.MethodFailed = false;
    s.Tol = 1.0;
    s.SolutionList.clear();
    s.SolutionValues.clear();
    s.SolutionOneEquationForms.clear();

    bool cut = false;
    std::string failures; // of the adaptive and stiff methods, said once the run is drawn
    if (s.Initials) {
        switch (s.Choice) {
        case '1':
        case '2':
        case '3': {
            s.H = -s.H;
            if (s.Backward && !integrateAndDraw(s, view, clock, false, cut, failures)) {
                s.H = -s.H;
                return;
            }
            s.H = -s.H;
            if (!integrateAndDraw(s, view, clock, true, cut, failures)) return;
            break;
        }
        case '4':
            if (!pursuitRun(s, view, clock, cut)) return;
            break;
        default:
            break;
        }
    }

    if (cut && s.Messages) s.Messages->ShowMessage(kRunCutMessage);
    s.MethodFailed = !failures.empty();
    if (s.MethodFailed && s.Messages) s.Messages->ShowMessage(failures);
    // A NaN change (a variable that stopped being a number) ends the run like the limit.
    if (!(s.Tol < kChangeLimit)) s.TolError = true;
    s.Tol = 1.0;
}

void RunAsDrawCommand(ProblemState& s, RunView& view, const RunClock& clock) {
    {
        RunScope run(s);
        Evaluate(s, view, clock);
    }
    s.FunctionCalled = true;
}

} // namespace kivo

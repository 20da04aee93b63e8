#include "solver/integrator.h"

#include "base/memory_pages.h"
#include "base/number_format.h"
#include "base/problem_state.h"
#include "base/services.h"
#include "expr/compiled_formula.h"
#include "expr/long_work.h"
#include "expr/parser.h"
#include "solver/compute_pacer.h"
#include "solver/formula_failure.h"
#include "solver/messages.h"
#include "solver/odeint_methods.h"
#include "solver/pursuit.h"
#include "solver/run_view.h"
#include "solver/user_functions.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace kivo {

namespace {

// An index outside 1..4 falls through to F5, so callers must keep i within 1..5.
double& fValue(ProblemState& s, int i) {
    switch (i) {
    case 1:
        return s.F1;
    case 2:
        return s.F2;
    case 3:
        return s.F3;
    case 4:
        return s.F4;
    default:
        return s.F5;
    }
}

double& uValue(ProblemState& s, int i) {
    switch (i) {
    case 1:
        return s.U1;
    case 2:
        return s.U2;
    case 3:
        return s.U3;
    case 4:
        return s.U4;
    default:
        return s.U5;
    }
}

} // namespace

namespace detail {

// The flags are cleared here, so after a call they describe this formula alone. A caller that
// evaluates several formulas has to test FuncError after each one, because the next call wipes it.
double FnWith(ProblemState& s, const CompiledFormula& f) {
    s.MathError = false;
    s.TokenError = false;
    s.FuncError = false;
    const double v = EvaluateFormula(s, f);
    if (s.MathError || s.TokenError) s.FuncError = true;
    return v;
}

} // namespace detail

double FnI(ProblemState& s, int i, double) {
    const auto f = Compile(s, s.EquationText(i));
    return detail::FnWith(s, *f);
}

double Fn1(ProblemState& s, double t) {
    return FnI(s, 1, t);
}
double Fn2(ProblemState& s, double t) {
    return FnI(s, 2, t);
}
double Fn3(ProblemState& s, double t) {
    return FnI(s, 3, t);
}
double Fn4(ProblemState& s, double t) {
    return FnI(s, 4, t);
}
double Fn5(ProblemState& s, double t) {
    return FnI(s, 5, t);
}

// In the pursuit mode the last three equations and the Y and Z formulas stay null, and Stage
// returns before it would touch them.
FormulaRightHandSides::FormulaRightHandSides(ProblemState& s) : m_pursuit(s.Choice == '4') {
    // The pursuit model reads only the first two equations, and neither Y nor Z.
    const int used = m_pursuit ? 2 : 5;
    for (int i = 1; i <= used; ++i)
        m_equations[i - 1] = Compile(s, s.EquationText(i));
    if (!m_pursuit) {
        m_y = Compile(s, s.SFunc);
        m_z1 = Compile(s, s.Z1Str);
        m_z2 = Compile(s, s.Z2Str);
        for (const auto& f : m_equations) {
            m_needY = m_needY || f->Reads(&ProblemState::Y1);
            m_needZ = m_needZ || f->Reads(&ProblemState::Z1);
        }
        // Y may read Z and Z may read Y: twice settles it.
        for (int round = 0; round < 2; ++round) {
            // For example, if an equation reads only Y and Y reads Z, this line sets m_needZ. If
            // an equation reads only Z and Z reads Y, the next statement sets m_needY. When no
            // equation reads either, both stay false even if Y and Z refer to each other.
            m_needZ = m_needZ || (m_needY && m_y->Reads(&ProblemState::Z1));
            m_needY =
                m_needY ||
                (m_needZ && (m_z1->Reads(&ProblemState::Y1) || m_z2->Reads(&ProblemState::Y1)));
        }
    }
}

FormulaRightHandSides::~FormulaRightHandSides() = default;

void FormulaRightHandSides::Stage(ProblemState& s) {
    if (m_pursuit) {
        detail::PurFValuesWith(s, s.X1, s.X2, s.X3, s.X4, *m_equations[0], *m_equations[1]);
        return;
    }
    const double t = s.T;
    s.FuncError = false;
    // Evaluated into temporaries first: a Y or Z formula that refers to Y or Z reads the
    // values of the previous stage.
    if (m_needY) {
        const double y = detail::YValue(s, *m_y);
        s.Y1 = y;
    }
    // Y1 is already stored at this point, so a Z formula that reads Y gets this stage's Y, while a
    // Y formula that reads Z got the Z of the stage before. FValues keeps the same order.
    if (m_needZ) {
        const double z = detail::ZValue(s, t, *m_z1, *m_z2);
        s.Z1 = z;
    }
    // FnWith clears the flags before the first equation, so an error left by Y or Z does not fail
    // the stage.
    for (int i = 1; i <= 5; ++i) {
        fValue(s, i) = detail::FnWith(s, *m_equations[i - 1]);
        if (s.FuncError) {
            NoteEquationFailure(s, i, *m_equations[i - 1]);
            return;
        }
    }
}

void FValues(ProblemState& s, double t, double, double, double, double, double) {
    s.FuncError = false;
    const double y = Fn(s, t);
    s.Y1 = y;
    const double z = ZN(s, t);
    s.Z1 = z;
    for (int i = 1; i <= 5; ++i) {
        fValue(s, i) = FnI(s, i, t);
        if (s.FuncError) {
            NoteEquationFailure(s, i, *Compile(s, s.EquationText(i)));
            return;
        }
    }
}

// The solution list and its values are not cleared here, so a run appends to whatever they already
// hold.
void Startup(ProblemState& s) {
    s.U1 = s.U2 = s.U3 = s.U4 = s.U5 = 0;
    for (int n = 1; n <= 4; ++n)
        s.K[n].fill(0);
    s.X.fill(XRow{});
    s.TableRows = 0;
}

void KValues(ProblemState& s, int n, double f1, double f2, double f3, double f4, double f5) {
    auto& k = s.K[n];
    k[1] = s.H * f1;
    k[2] = s.H * f2;
    k[3] = s.H * f3;
    k[4] = s.H * f4;
    k[5] = s.H * f5;
    // With M = 2 this zeroes k[3], k[4] and k[5], so those variables do not move. The inner test
    // keeps a negative M from indexing below 1.
    for (int i = s.M + 1; i <= 5; ++i)
        if (i >= 1) k[i] = 0;
}

void UValues(ProblemState& s, int I) {
    const XRow& row = s.X[I];
    for (int i = 1; i <= 5; ++i) {
        // Increments of 1, 2, 3 and 4 give ((4 + 1) + 6) + 4 = 15, and 15 / 6 adds 2.5 to the old
        // value. Another order of addition could change the last bits of the result.
        const double sum = ((2 * s.K[2][i] + s.K[1][i]) + 2 * s.K[3][i]) + s.K[4][i];
        uValue(s, i) = row[i + 1] + sum / 6;
    }
}

void AppendSolutionLine(std::string& out, const XRow& values, int m, bool oneEquationForm) {
    AppendFixed(out, values[1], 8, 3);
    if (oneEquationForm) {
        out += ' ';
        AppendFixed(out, values[2], 10, 4);
        return;
    }
    // The clamp keeps the columns within 2..6 for any M; with M = 0 only t is written.
    for (int c = 2; c <= std::clamp(m, 0, 5) + 1; ++c)
        AppendFixed(out, values[c], 10, 4);
}

std::string SolutionLine(const ProblemState& s, int row, bool oneEquationForm) {
    std::string line;
    line.reserve(68);
    AppendSolutionLine(line, s.X[row], s.M, oneEquationForm);
    return line;
}

void AddSolutionLine(ProblemState& s, int row, bool oneEquationForm) {
    if (s.KeepSolutionLines) s.SolutionList.push_back(SolutionLine(s, row, oneEquationForm));
    s.SolutionValues.push_back(s.X[row]);
    s.SolutionOneEquationForms.push_back(oneEquationForm);
}

std::string SolutionListText(const ProblemState& s) {
    std::string text;
    if (s.KeepSolutionLines) {
        std::size_t size = 0;
        for (const auto& line : s.SolutionList)
            size += line.size() + 1;
        text.reserve(size);
        for (const auto& line : s.SolutionList) {
            text += line;
            text += '\n';
        }
        return text;
    }
    const std::size_t lines = s.SolutionValues.size();
    // A line takes 8 characters for t, 10 for each variable and a newline, which fits in 10 * M +
    // 10. The one-equation form needs 8 + 1 + 10 + 1 = 20, exactly the figure for M = 1. Wider
    // numbers only make the string grow.
    text.reserve(lines * static_cast<std::size_t>(10 * std::clamp(s.M, 1, 5) + 10));
    MapForWriting(text.data(), text.capacity());
    for (std::size_t i = 0; i < lines; ++i) {
        const bool oneEquationForm =
            i < s.SolutionOneEquationForms.size() ? s.SolutionOneEquationForms[i] : s.Choice == '1';
        AppendSolutionLine(text, s.SolutionValues[i], s.M, oneEquationForm);
        text += '\n';
    }
    return text;
}

namespace detail {

bool CalcStep(ProblemState& s, int I, RightHandSides& rhs, RunView& view) {
    if (I < 1 || I >= kRows) return false; // there is no row I + 1 to write
    // A step that ends early leaves Tol at 1, below the limit, so the change test is not mistaken
    // for the cause.
    s.Tol = 1.0;

    // A stage cut short by a cancel (expr::WorkAbandoned) ends the step unwritten.
    rhs.Stage(s);
    const double s1 = s.X1, s2 = s.X2, s3 = s.X3, s4 = s.X4, s5 = s.X5;
    if (s.FuncError || expr::WorkAbandoned()) return false;

    KValues(s, 1, s.F1, s.F2, s.F3, s.F4, s.F5);
    // T moves in two halves: from t = 0 with H = 0.1 the stages run at 0, 0.05, 0.05 and 0.1.
    // After the last stage T is already the time of the new row. An early return leaves T and
    // X1..X5 at the stage reached.
    s.T = s.T + 0.5 * s.H;
    s.X1 = s1 + 0.5 * s.K[1][1];
    s.X2 = s2 + 0.5 * s.K[1][2];
    s.X3 = s3 + 0.5 * s.K[1][3];
    s.X4 = s4 + 0.5 * s.K[1][4];
    s.X5 = s5 + 0.5 * s.K[1][5];
    rhs.Stage(s);
    if (s.FuncError || expr::WorkAbandoned()) return false;

    KValues(s, 2, s.F1, s.F2, s.F3, s.F4, s.F5);
    s.X1 = s1 + 0.5 * s.K[2][1];
    s.X2 = s2 + 0.5 * s.K[2][2];
    s.X3 = s3 + 0.5 * s.K[2][3];
    s.X4 = s4 + 0.5 * s.K[2][4];
    s.X5 = s5 + 0.5 * s.K[2][5];
    rhs.Stage(s);
    if (s.FuncError || expr::WorkAbandoned()) return false;

    KValues(s, 3, s.F1, s.F2, s.F3, s.F4, s.F5);
    s.T = s.T + 0.5 * s.H;
    s.X1 = s1 + s.K[3][1];
    s.X2 = s2 + s.K[3][2];
    s.X3 = s3 + s.K[3][3];
    s.X4 = s4 + s.K[3][4];
    s.X5 = s5 + s.K[3][5];
    rhs.Stage(s);
    if (s.FuncError || expr::WorkAbandoned()) return false;

    KValues(s, 4, s.F1, s.F2, s.F3, s.F4, s.F5);
    s.X1 = s1;
    s.X2 = s2;
    s.X3 = s3;
    s.X4 = s4;
    s.X5 = s5;

    // The new state is built from table row I, while the stages started from X1..X5, so the two
    // must agree when the step begins.
    UValues(s, I);
    XRow& next = s.X[I + 1];
    next[2] = s.U1;
    next[3] = s.U2;
    next[4] = s.U3;
    next[5] = s.U4;
    next[6] = s.U5;
    s.X1 = next[2];
    s.X2 = next[3];
    s.X3 = next[4];
    s.X4 = next[5];
    s.X5 = next[6];

    // This comes before the change test, so a step that the test refuses is still drawn and still
    // updates TMP1..TMP4.
    if (s.Choice == '4') {
        if (s.BlinkingOn)
            view.Trajectories2(s.U1, s.U2, s.U3, s.U4);
        else
            view.Trajectories1(s.U1, s.U2, s.U3, s.U4);
        s.TMP1 = s.U1;
        s.TMP2 = s.U2;
        s.TMP3 = s.U3;
        s.TMP4 = s.U4;
    }

    // The change test. Only the previous row of Old is ever read, so only the row the next
    // step will compare against is refreshed.
    const XRow& old = s.Old[I];
    s.Tol = std::fabs(old[2] - next[2]);
    for (int c = 2; c <= 6; ++c) {
        s.TolT = std::fabs(old[c] - next[c]);
        if (s.TolT > s.Tol) s.Tol = s.TolT;
    }
    s.Old[I + 1] = next;

    // A change of exactly 100 is refused. The negated comparison also refuses a Tol that is NaN,
    // which a test for Tol >= kChangeLimit would let through.
    if (!(s.Tol < kChangeLimit))
        return false; // the row keeps its state but gets no time and no line
    next[1] = s.T;
    s.TableRows = I + 1;
    AddSolutionLine(s, I + 1, s.Choice == '1');
    return true;
}

} // namespace detail

void Calc(ProblemState& s, int I, RightHandSides& rhs, RunView& view) {
    detail::CalcStep(s, I, rhs, view);
}

// The formulas are compiled for this one step; a loop over many steps can make one RightHandSides
// object and pass it to the other overload.
void Calc(ProblemState& s, int I, RunView& view) {
    FormulaRightHandSides rhs(s);
    detail::CalcStep(s, I, rhs, view);
}

void Calc(ProblemState& s, int I) {
    NullRunView view;
    Calc(s, I, view);
}

// The length is divided by |h|, so t0 = 0, t1 = 5 and h = -0.5 give 10 steps, which CalcStep takes
// downwards to t = -5. A t1 below t0 gives a negative count and so no steps. With h = 0 the
// quotient is infinite or NaN. Such values and very large ones are handled before RoundEven, so
// the conversion to an integer cannot overflow.
long long StepCount(double t0, double t1, double h) {
    const double q = (t1 - t0) / std::fabs(h);
    if (std::isnan(q)) return 0;
    if (q >= kMaxSteps + 0.5) return kMaxSteps + 1;
    if (q <= static_cast<double>(INT_MIN)) return INT_MIN;
    return RoundEven(q);
}

// X1..X5 are not set here. The first step's stages read them as they stand, so they must already
// hold the same state as Init.
long long detail::StartTable(ProblemState& s, double t0, double t1, RungOutcome& outcome) {
    s.TolError = false;
    s.Tol = 1.0;
    s.T = t0;
    Startup(s);

    XRow& first = s.X[1];
    first[1] = s.T;
    for (int i = 1; i <= 5; ++i)
        first[i + 1] = s.Init[i];
    s.TableRows = 1;
    s.Old[1] = first;
    AddSolutionLine(s, 1, s.M == 1);
    // UValues adds increments that are 0 past M, so zeros placed here stay zeros down the whole
    // table.
    for (int i = s.M + 1; i <= 5; ++i)
        if (i >= 1) first[i + 1] = 0;

    long long n = StepCount(t0, t1, s.H);
    if (n > kMaxSteps) {
        n = kMaxSteps;
        outcome.cut = true;
    }
    s.NumOfIterations = static_cast<std::int32_t>(n);
    // n can be negative, and the cast to size_t would then ask for an enormous reservation.
    if (n > 0) {
        if (s.KeepSolutionLines)
            s.SolutionList.reserve(s.SolutionList.size() + static_cast<std::size_t>(n));
        s.SolutionValues.reserve(s.SolutionValues.size() + static_cast<std::size_t>(n));
        // The address lies just past the last element, inside the capacity reserved above, so the
        // reserve has to come first.
        MapForWriting(s.SolutionValues.data() + s.SolutionValues.size(),
                      static_cast<std::size_t>(n) * sizeof(XRow));
    }
    return n;
}

RungOutcome RungWith(ProblemState& s, double t0, double t1, RightHandSides& rhs,
                     ComputePacer* pacer) {
    s.LastRunStats = {};
    if (s.Method != SolveMethod::RungeKutta4 && s.Choice != '4')
        return RungOdeint(s, t0, t1, rhs, pacer);
    RungOutcome outcome;
    const long long n = detail::StartTable(s, t0, t1, outcome);

    NullRunView view;
    for (int k = 1; k <= n; ++k) {
        // Once Tol has reached the limit every remaining round would do nothing.
        if (!(s.Tol < kChangeLimit)) break;
        if (detail::CalcStep(s, k, rhs, view)) outcome.lastAcceptedRow = k + 1;
        // Asked before the error flags, so that a step cut short by the user counts as cancelled
        // even if it left a flag set.
        if (pacer && pacer->Cancelled()) { // inside the step
            outcome.cancelled = true;
            break;
        }
        // A Tol of exactly 100 passes this test, and the check at the top of the next round ends
        // the run instead.
        if (s.FuncError || s.MathError || s.TokenError || s.Tol > kChangeLimit) break;
        // After the last step there is nothing left to cancel, so the pacer is not asked and a
        // complete run is not marked cancelled here.
        if (pacer && k < n && !pacer->KeepComputing()) {
            outcome.cancelled = true;
            break;
        }
    }
    return outcome;
}

// Apart from the cut, the outcome is dropped, so callers learn of a failed run from the flags and
// Tol in the state.
void Rung(ProblemState& s, double t0, double t1, double, double, double, double, double) {
    FormulaRightHandSides rhs(s);
    if (RungWith(s, t0, t1, rhs).cut && s.Messages) s.Messages->ShowMessage(kRunCutMessage);
}

} // namespace kivo

#pragma once

#include "base/problem_state.h"

#include <memory>
#include <string>

/// The fixed-step fourth-order Runge-Kutta integrator of Kivo. Every procedure works on
/// the one ProblemState: the stage time in T, the stage state in X1..X5, the right-hand
/// side values in F1..F5, the stage increments in K, the new state in U1..U5, the
/// solution table X (row 1 the initial point, row r + 1 the point after r steps, column 1
/// t and column i + 1 Xi) and the solution list. Failures are reported through the
/// state's flags (FuncError, MathError, TokenError) and the change measure Tol, never
/// through exceptions.
namespace kivo {

struct ProblemState;
class RunView;
class CompiledFormula;
class ComputePacer;

/// A step that changes some variable by this much or more is not accepted.
inline constexpr double kChangeLimit = 100.0;

/// The most steps one integration can make: n steps fill n + 1 rows of the table.
inline constexpr int kMaxSteps = 9999;

/// Equation i (1..5) at the current stage: its formula evaluated with t read from T and the
/// state from X1..X5. Clears MathError, TokenError and FuncError first and sets FuncError
/// when the evaluation set MathError or TokenError. `t` is not read (T is).
double FnI(ProblemState& s, int i, double t);
double Fn1(ProblemState& s, double t);
double Fn2(ProblemState& s, double t);
double Fn3(ProblemState& s, double t);
double Fn4(ProblemState& s, double t);
double Fn5(ProblemState& s, double t);

/// The right-hand sides at the stage (T, X1..X5): clears FuncError, stores Y and Z at t in
/// Y1 and Z1 (an error in them is not a failed stage), then F1..F5 from the five equation
/// formulas in turn, stopping at the first that fails (FuncError set). All five formulas
/// are evaluated whatever M is. The x arguments are not read: the formulas see X1..X5.
void FValues(ProblemState& s, double t, double x1, double x2, double x3, double x4, double x5);

/// Clears U1..U5, every stage increment in K and every row of the solution table (TableRows
/// becomes 0).
void Startup(ProblemState& s);

/// K[n][i] := H * fi for i = 1..5, then 0 for the equations beyond M.
void KValues(ProblemState& s, int n, double f1, double f2, double f3, double f4, double f5);

/// Ui := X[I][i+1] + (2*K[2][i] + K[1][i] + 2*K[3][i] + K[4][i]) / 6, summed in that order.
void UValues(ProblemState& s, int I);

/// Appends the solution line of `values` (t, X1..X5) for M equations, without a newline:
/// "%8.3f %10.4f" of t and X1 in the one-equation form, else t as "%8.3f" followed by X1..XM,
/// each "%10.4f", with no separator (NaN written "nan").
void AppendSolutionLine(std::string& out, const XRow& values, int m, bool oneEquationForm);

/// The solution line of table row `row`: "%8.3f %10.4f" of t and X1 in the one-equation
/// form, else t as "%8.3f" followed by X1..XM, each "%10.4f", with no separator.
std::string SolutionLine(const ProblemState& s, int row, bool oneEquationForm);

/// Adds the line of table row `row` to the solution list (unless KeepSolutionLines is off),
/// its values to SolutionValues and its form to SolutionOneEquationForms.
void AddSolutionLine(ProblemState& s, int row, bool oneEquationForm);

/// The solution list as text, each line followed by a newline: SolutionList's lines, or,
/// when the runs kept no lines, the same lines written from SolutionValues.
std::string SolutionListText(const ProblemState& s);

/// What a step evaluates at each of its four stages: sets F1..F5 (and FuncError on a
/// failure) for the stage time in T and the stage state in X1..X5.
class RightHandSides {
public:
    virtual ~RightHandSides() = default;
    virtual void Stage(ProblemState& s) = 0;
};

/// The right-hand sides of the current problem: PurFValues in the pursuit mode
/// (Choice '4'), FValues otherwise. The formulas are compiled when the object is made, so
/// make it where the formula texts cannot change until it is no longer used (within one
/// integration); its results are those of FValues and PurFValues on the texts.
class FormulaRightHandSides : public RightHandSides {
public:
    explicit FormulaRightHandSides(ProblemState& s);
    ~FormulaRightHandSides() override;
    void Stage(ProblemState& s) override;

private:
    std::shared_ptr<const CompiledFormula> m_equations[5];
    std::shared_ptr<const CompiledFormula> m_y, m_z1, m_z2;
    bool m_pursuit;
    /// Y(t) and Z(t) are evaluated only when a formula of the stage reads them: a Z of a
    /// tiny period costs many subtractions at each stage.
    bool m_needY = false, m_needZ = false;
};

/// One step from table row I (whose time and state are in T and X1..X5) to row I + 1.
/// On a formula error the step ends at the failing stage (FuncError set, row I + 1 not
/// written). Otherwise row I + 1 gets the new state; in the pursuit mode the step is drawn
/// (Trajectories2 with BlinkingOn, else Trajectories1) and TMP1..TMP4 take the new
/// positions; Tol becomes the largest change of a variable across the step; and only when
/// Tol < kChangeLimit the row gets its time and its line in the solution list, and
/// TableRows becomes I + 1.
/// I must lie in 1..kRows - 1.
void Calc(ProblemState& s, int I);
void Calc(ProblemState& s, int I, RunView& view);
void Calc(ProblemState& s, int I, RightHandSides& rhs, RunView& view);

/// How an integration ended, for the code that draws it.
struct RungOutcome {
    int lastAcceptedRow = 1; ///< the rows 1..lastAcceptedRow have their time and their line
    bool cut = false;        ///< the step count was cut to kMaxSteps to fit the table
    bool cancelled = false;  ///< the user cancelled while it computed (see ComputePacer)
    /// Why an adaptive or stiff method gave up (naming the method and the time reached), or
    /// empty. A formula error also sets FuncError, as with the fixed step.
    std::string failure;
};

/// A whole integration from t0 towards t1, starting from Init: clears TolError, Tol := 1,
/// T := t0, clears the table, row 1 := (t0, Init) with its solution line (the
/// one-equation form when M = 1), then n = round-half-even((t1 - t0) / |H|) steps
/// (NumOfIterations := n), H's sign giving the direction. Stops after a step that set
/// FuncError, MathError or TokenError or that changed a variable by more than
/// kChangeLimit; once Tol has reached kChangeLimit the remaining steps are skipped.
///
/// The table has kRows rows: a step count past kMaxSteps is cut to kMaxSteps (so
/// NumOfIterations never names a row past the table) and RungOutcome::cut is set; this
/// overload does not show a message about it.
///
/// With a pacer, the window's events are serviced while it computes (see ComputePacer,
/// asked after every step); a cancel ends the integration after the step just made, with
/// RungOutcome::cancelled set.
///
/// With s.Method other than the fixed step (and outside the pursuit mode) the rows are the
/// same times t0 + k*H, computed by the adaptive or stiff method (RungOdeint,
/// solver/odeint_methods.h); s.LastRunStats tells what it did inside.
RungOutcome RungWith(ProblemState& s, double t0, double t1, RightHandSides& rhs,
                     ComputePacer* pacer = nullptr);

/// RungWith over the current problem's formulas. The x arguments are not read (row 1 comes
/// from Init). A cut run is reported through s.Messages with kRunCutMessage.
void Rung(ProblemState& s, double t0, double t1, double x1, double x2, double x3, double x4,
          double x5);

namespace detail {
/// The start every method's integration shares: clears TolError, Tol := 1, T := t0, clears
/// the table, row 1 := (t0, Init) with its solution line (the one-equation form when M = 1;
/// the columns past M then 0), and returns the step count n from t0 to t1 at H, cut to
/// kMaxSteps (outcome.cut set), which NumOfIterations gets; room for n more lines is made.
long long StartTable(ProblemState& s, double t0, double t1, RungOutcome& outcome);
/// One equation's formula, compiled, evaluated as Fn1..Fn5 do (flags and FuncError).
double FnWith(ProblemState& s, const CompiledFormula& f);
/// One step as Calc; returns true when the step was accepted (row I + 1 got its time).
bool CalcStep(ProblemState& s, int I, RightHandSides& rhs, RunView& view);
} // namespace detail

/// The number of steps of an integration from t0 to t1 with step h: (t1 - t0) / |h| rounded
/// half to even, not yet cut to the table. At most kMaxSteps + 1 is returned for anything
/// larger, a NaN gives 0.
long long StepCount(double t0, double t1, double h);

} // namespace kivo

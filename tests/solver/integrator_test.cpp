/*
 * Checks the fixed-step fourth-order Runge-Kutta integrator, from single helpers to whole runs. In
 * the table X, row 1 is the start, row r the state after r - 1 steps, column 1 the time and
 * columns 2 to 6 hold X1 to X5. For each step the right-hand sides are evaluated at four stages,
 * KValues turns them into increments K, UValues combines those into the new state, and an accepted
 * step adds a line to SolutionList. Many comparisons are exact on purpose, because the order of
 * the additions is part of the expected result.
 */
#include "solver/integrator.h"

#include "common/solver_test_support.h"
#include "expr/parser.h"
#include "solver/messages.h"
#include "solver/user_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kivo {
namespace {

using test::freshProblem;

/// A fresh one-equation problem X1' = `formula` from X1 = x0.
std::unique_ptr<ProblemState> oneEquation(const char* formula, double x0 = 0) {
    auto s = freshProblem('1');
    s->F1Str = formula;
    s->Init[1] = x0;
    s->X1 = x0;
    return s;
}

TEST(Rung, OneStepOfTheExponentialIsTheRungeKuttaValue) {
    auto s = oneEquation("X1", 1);
    Rung(*s, 0, 0.1, 1, 0, 0, 0, 0);
    ASSERT_EQ(s->NumOfIterations, 1);
    // k1 = 0.1, k2 = 0.105, k3 = 0.10525, k4 = 0.110525, summed as 2*k2 + k1 + 2*k3 + k4.
    const double k1 = 0.1 * 1.0, k2 = 0.1 * (1 + 0.5 * k1), k3 = 0.1 * (1 + 0.5 * k2),
                 k4 = 0.1 * (1 + k3);
    // Compared without tolerance, so the bracketing of the sum has to match the integrator's own;
    // a mathematically equal order could differ in the last bit.
    EXPECT_EQ(s->X[2][2], 1 + ((2 * k2 + k1) + 2 * k3 + k4) / 6);
    EXPECT_NEAR(s->X[2][2], 1.10517083333, 1e-11);
    EXPECT_EQ(s->X[2][1], 0.05 + 0.05);
    for (int c = 3; c <= 6; ++c)
        EXPECT_EQ(s->X[2][c], 0) << "column " << c;
    ASSERT_EQ(s->SolutionList.size(), 2u);
    EXPECT_EQ(s->SolutionList[1], "   0.100     1.1052");
}

// Time is advanced to the midpoint and then to the end of each step, and the table has to carry
// the rounding of those additions instead of a time computed from the step number.
TEST(Rung, TimeAdvancesByTwoHalfStepsPerStep) {
    auto s = oneEquation("0");
    s->H = 0.3;
    Rung(*s, 0, 3, 0, 0, 0, 0, 0);
    double t = 0;
    for (int r = 2; r <= 11; ++r) {
        t = t + 0.5 * 0.3;
        t = t + 0.5 * 0.3;
        EXPECT_EQ(s->X[r][1], t) << "row " << r;
    }
    EXPECT_NE(s->X[11][1], 10 * 0.3); // the additions carry their own rounding
}

// One run given by its bounds and step size, with the step count, the number of lines and the
// final time it must produce.
struct CountCase {
    double t0, t1, h;
    int steps;         // NumOfIterations
    std::size_t lines; // lines in the solution list
    double lastTime;   // time of the last row
};

class StepCounts : public ::testing::TestWithParam<CountCase> {};

TEST_P(StepCounts, RoundHalfToEvenAndFillOneRowPerStep) {
    const CountCase& c = GetParam();
    auto s = oneEquation("1");
    s->H = c.h;
    Rung(*s, c.t0, c.t1, 0, 0, 0, 0, 0);
    EXPECT_EQ(s->NumOfIterations, c.steps);
    EXPECT_EQ(s->SolutionList.size(), c.lines);
    // Row 1 holds the start, so the number of lines is also the index of the last row in use.
    const int last = static_cast<int>(c.lines);
    EXPECT_NEAR(s->X[last][1], c.lastTime, 1e-9);
    // The run of 9999 steps fills the table, and there is no further row to look at.
    if (last < kRows) {
        EXPECT_EQ(s->X[last + 1][2], 0) << "rows past the run stay clear";
    }
}

// Bounds in reverse order give a negative count: from 0 to -3 the count stays at -3, no step is
// taken and only the starting line is listed. Equal bounds give a count of 0 with the same single
// line.
INSTANTIATE_TEST_SUITE_P(
    Cases, StepCounts,
    ::testing::Values(CountCase{0, 5, 0.1, 50, 51, 5}, CountCase{0, 5, -0.1, 50, 51, -5},
                      CountCase{0, 2.5, 1, 2, 3, 2}, CountCase{0, 3.5, 1, 4, 5, 4},
                      CountCase{2, 2, 0.1, 0, 1, 2}, CountCase{0, -3, 1, -3, 1, 0},
                      CountCase{0, 9999, 1, 9999, 10000, 9999}));

TEST(Rung, BackwardTimesGoDownFromTheStart) {
    auto s = oneEquation("1");
    s->H = -0.1;
    Rung(*s, 0, 5, 0, 0, 0, 0, 0);
    EXPECT_EQ(s->SolutionList[1], "  -0.100    -0.1000");
    EXPECT_EQ(s->SolutionList[50], "  -5.000    -5.0000");
}

// A slope of 1 with H = 1 makes X1 equal to the time and keeps each change far below the limit of
// 100, so only the size of the table can end this run.
TEST(Rung, ARunPastTheTableIsCutAtItsLastRowAndSaysSo) {
    auto s = oneEquation("1");
    test::RecordingSink sink;
    s->Messages = &sink;
    s->H = 1;
    Rung(*s, 0, 20000, 0, 0, 0, 0, 0);
    EXPECT_EQ(s->NumOfIterations, kMaxSteps);
    EXPECT_EQ(s->SolutionList.size(), static_cast<std::size_t>(kRows));
    EXPECT_EQ(s->X[kRows][1], 9999);
    EXPECT_EQ(s->X[kRows][2], 9999);
    EXPECT_EQ(s->Old[1][2], 0) << "nothing may be written past the table into Old";
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0], kRunCutMessage);

    sink.messages.clear();
    // 9999.4 rounds to 9999 steps, just what the table holds, so this run must not be reported as
    // cut.
    Rung(*s, 0, 9999.4, 0, 0, 0, 0, 0);
    EXPECT_TRUE(sink.messages.empty()) << "9999 steps fit";
}

// In mode 2 only X1 and X2 move. The other three formulas are not zero, so their increments and
// columns stay 0 only because those equations are masked out.
TEST(Rung, InactiveEquationsDoNotMove) {
    auto s = freshProblem('2');
    s->F1Str = "1";
    s->F2Str = "X1";
    s->F3Str = "X3+1";
    s->F4Str = "5";
    s->F5Str = "t";
    Rung(*s, 0, 1, 0, 0, 0, 0, 0);
    ASSERT_EQ(s->NumOfIterations, 10);
    for (int n = 1; n <= 4; ++n)
        for (int i = 3; i <= 5; ++i)
            EXPECT_EQ(s->K[n][i], 0) << "K[" << n << "][" << i << "]";
    for (int r = 1; r <= 11; ++r)
        for (int c = 4; c <= 6; ++c)
            EXPECT_EQ(s->X[r][c], 0) << "row " << r << " column " << c;
    // X1 grows as t, so X2 is t squared over 2, which is 0.5 at t = 1.
    EXPECT_NEAR(s->X[11][3], 0.5, 1e-12);
    EXPECT_EQ(s->SolutionList[10], "   1.000    1.0000    0.5000");
}

// Inactive equations do not move but are still evaluated here, so 1/0 in the fifth one stops a run
// with a single active equation.
TEST(Rung, AFormulaErrorInAnInactiveEquationStopsAtTheFirstStage) {
    auto s = freshProblem('1');
    s->F1Str = "1";
    s->F5Str = "1/0";
    Rung(*s, 0, 5, 0, 0, 0, 0, 0);
    EXPECT_TRUE(s->FuncError);
    EXPECT_EQ(s->SolutionList.size(), 1u);
    EXPECT_EQ(s->X[2][2], 0) << "the failing step writes no row";
    EXPECT_EQ(s->T, 0) << "the failure came at the first stage";
}

// T is left at the stage that failed and not set back to the last good row, which lets an error
// text name the time of the failure.
TEST(Rung, AFormulaErrorKeepsTheFailingStage) {
    auto s = oneEquation("sqrt(0.25-t)");
    Rung(*s, 0, 1, 0, 0, 0, 0, 0);
    EXPECT_TRUE(s->FuncError);
    EXPECT_TRUE(s->MathError);
    // Steps 1 and 2 reach t = 0.2; step 3 fails at its midpoint 0.25 + rounding or its end.
    EXPECT_EQ(s->SolutionList.size(), 3u);
    EXPECT_GT(s->T, 0.2);
}

// With a constant slope of 1000 the change in one step is 1000 times h, and that is the value Tol
// must show.
struct LimitCase {
    double h;
    double tol; // Tol when Rung returns
};

class ChangeLimit : public ::testing::TestWithParam<LimitCase> {};

// The limit includes 100 itself: h = 0.1 gives a change of exactly 100 and is already rejected.
// Only the starting line remains in the list.
TEST_P(ChangeLimit, AStepOfAHundredOrMoreIsNotAcceptedAndEndsTheRun) {
    auto s = oneEquation("1000");
    s->H = GetParam().h;
    Rung(*s, 0, 5, 0, 0, 0, 0, 0);
    EXPECT_EQ(s->Tol, GetParam().tol);
    EXPECT_EQ(s->SolutionList.size(), 1u);
    EXPECT_EQ(s->X[2][1], 0) << "the rejected row has no time";
    EXPECT_EQ(s->X[2][2], GetParam().tol) << "but keeps its state";
    EXPECT_EQ(s->X[3][2], 0) << "no further step";
    EXPECT_FALSE(s->FuncError);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChangeLimit,
                         ::testing::Values(LimitCase{0.1, 100}, LimitCase{0.2, 200}));

TEST(Rung, AnInitialValueOfAnInactiveEquationCountsAsAChange) {
    // Row 1 keeps the initial values in the copy the first step is compared with, while the
    // table itself holds 0 for the inactive equations.
    auto s = oneEquation("0");
    s->Init[3] = 150;
    Rung(*s, 0, 5, 0, 0, 0, 0, 0);
    // The first step sees X3 go from 150 to 0, a change past the limit of 100, so the run ends
    // although X1 does not move at all.
    EXPECT_EQ(s->Tol, 150);
    EXPECT_EQ(s->SolutionList.size(), 1u);
}

TEST(Rung, EquationsSeeYAndZAtTheStageTime) {
    auto s = oneEquation("y(t)");
    s->SFunc = "t*t";
    Rung(*s, 0, 1, 0, 0, 0, 0, 0);
    // When the right-hand side depends on time alone, the four stages reduce to Simpson's rule,
    // which integrates t squared without a method error.
    EXPECT_NEAR(s->X[11][2], 1.0 / 3, 1e-12); // exact for a polynomial of degree 2
    const auto withT = s->SolutionList;

    s->F1Str = "y(5)";
    s->SolutionList.clear();
    Rung(*s, 0, 1, 0, 0, 0, 0, 0);
    EXPECT_EQ(s->SolutionList, withT) << "Y's argument is not read";

    // Z is 2 up to the cut; with the cut between stage times the integral is plain.
    auto z = oneEquation("z(t)");
    // The cut lies between the stage times 0.5 and 0.55. In that step only the first stage still
    // sees 2, and its weight of one sixth adds 0.1 * 2 / 6.
    z->Cut = 0.52;
    Rung(*z, 0, 5, 0, 0, 0, 0, 0);
    EXPECT_NEAR(z->X[6][2], 1.0, 1e-12);
    EXPECT_NEAR(z->X[51][2], 1.0 + 0.1 * 2 / 6, 1e-12); // only the first stage of 0.5..0.6
    EXPECT_EQ(z->Z1, 0);
}

// Y is evaluated at each stage even though the equation does not use it. Its error must not reach
// FuncError, so all ten steps are listed after the start.
TEST(Rung, AnErrorInYIsNotAFailedStep) {
    auto s = oneEquation("1");
    s->SFunc = "1/0";
    Rung(*s, 0, 1, 0, 0, 0, 0, 0);
    EXPECT_FALSE(s->FuncError);
    EXPECT_EQ(s->SolutionList.size(), 11u);
}

/// The right-hand sides as FValues states them, every formula read anew by the reference
/// interpreter: what the compiled formulas held for a whole run must reproduce exactly.
struct InterpretedRhs : RightHandSides {
    void Stage(ProblemState& s) override {
        s.FuncError = false;
        // Y and Z come first because the equations may refer to them and have to see the values
        // for this stage.
        const double y = ParseInterpreted(s, s.SFunc);
        s.Y1 = y;
        const double z = ZN(s, s.T);
        s.Z1 = z;
        // Lets the loop store into F1 to F5 by number; equation i goes to entry i - 1.
        double* f[] = {&s.F1, &s.F2, &s.F3, &s.F4, &s.F5};
        for (int i = 1; i <= 5; ++i) {
            // Cleared for each equation, so that an error left by Y, Z or an earlier formula is
            // not charged to this one.
            s.MathError = s.TokenError = false;
            *f[i - 1] = ParseInterpreted(s, s.EquationText(i));
            if (s.MathError || s.TokenError) {
                s.FuncError = true;
                // Leaves the later F values as they were, as FValues does after a failure.
                return;
            }
        }
    }
};

// Runs the same five-equation problem twice, once with compiled formulas and once with each
// formula interpreted anew at every stage. The formulas mix functions, powers, user functions and
// references between equations.
TEST(Rung, CompiledFormulasGiveTheInterpretersRun) {
    auto compiled = freshProblem('3', 5);
    compiled->F1Str = "-X1+SIN(T)*a+y(t)";
    compiled->F2Str = "X1*(28-X3)/10-X2^2/(1+ABS(X2))";
    compiled->F3Str = "EXP(-T)*COS(X2)-z(0)";
    compiled->F4Str = "SQRT(1+X4*X4)-X5:X1";
    compiled->F5Str = "-X5+LN(2+T)*U(T-1)+ROUND(X1*10)/100";
    compiled->SFunc = "t/2-X2";
    compiled->Z1Str = "t";
    compiled->Z2Str = "-(t-1)";
    compiled->Period = 2;
    compiled->Cut = 1;
    compiled->A = 1.5;
    for (int i = 1; i <= 5; ++i)
        compiled->Init[i] = 0.1 * i;
    compiled->H = 0.01;
    // Copied after all settings and before either run, so both start from the same state and
    // neither sees the results of the other.
    auto interpreted = std::make_unique<ProblemState>(*compiled);

    // The formulas must already be in the problem at this point, since the compiled ones are held
    // for the whole run.
    FormulaRightHandSides formulas(*compiled);
    RungWith(*compiled, 0, 20, formulas);
    InterpretedRhs reference;
    RungWith(*interpreted, 0, 20, reference);

    // 20 / 0.01 steps have to be reached, or the comparison would cover only the part before an
    // early stop.
    ASSERT_EQ(compiled->NumOfIterations, 2000);
    EXPECT_FALSE(compiled->FuncError || compiled->TolError);
    EXPECT_EQ(compiled->SolutionList, interpreted->SolutionList);
    // Rows are compared to the last bit and the test stops at the first difference, which points
    // to the step where the two runs part.
    for (int r = 1; r <= 2001; ++r)
        for (int c = 1; c <= 6; ++c)
            ASSERT_EQ(compiled->X[r][c], interpreted->X[r][c]) << "row " << r << " col " << c;
    EXPECT_EQ(compiled->Y1, interpreted->Y1);
    EXPECT_EQ(compiled->Z1, interpreted->Z1);
}

TEST(UValues, SumsTheStagesInTheirFixedOrder) {
    auto s = freshProblem('1');
    // With a base of 0 in row 1, U1 is nothing but the weighted sum of the increments divided by
    // 6.
    s->X[1][2] = 0;
    s->K[1][1] = 3;
    s->K[2][1] = 1e16;
    s->K[3][1] = -1e16;
    s->K[4][1] = 0;
    UValues(*s, 1);
    // 2e16 + 3 rounds to 2e16 + 4 before -2e16 is added; summing 2*K2 + 2*K3 first would
    // give 3.
    EXPECT_EQ(s->U1, 4.0 / 6);
}

// An increment is H times the right-hand side: 0.5 * 3 = 1.5 for the third equation. With three
// active equations the fourth and fifth are set to 0 instead of 2 and 2.5.
TEST(KValues, ZeroesTheEquationsBeyondM) {
    auto s = freshProblem('3', 3);
    s->H = 0.5;
    KValues(*s, 2, 1, 2, 3, 4, 5);
    EXPECT_EQ(s->K[2][1], 0.5);
    EXPECT_EQ(s->K[2][3], 1.5);
    EXPECT_EQ(s->K[2][4], 0);
    EXPECT_EQ(s->K[2][5], 0);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// One table row to be formatted. Values beyond the active equations are set to 9 or 7 in some
// cases, so a line that printed too many columns would show them.
struct LineCase {
    char choice;
    int m;
    double t;
    XValues x;
    bool oneEquationForm;
    const char* expected;
};

class SolutionLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(SolutionLines, HaveFixedColumns) {
    const LineCase& c = GetParam();
    auto s = freshProblem(c.choice, c.m);
    s->X[7][1] = c.t;
    // The values count from 1, and X1 goes into column 2 because column 1 holds the time.
    for (int i = 1; i <= 5; ++i)
        s->X[7][i + 1] = c.x[i];
    EXPECT_EQ(SolutionLine(*s, 7, c.oneEquationForm), c.expected);
}

// The time takes eight columns with three decimals. Each value has four decimals and takes eleven
// columns in the one-equation form, ten otherwise, with a leading blank that keeps wide numbers
// apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, SolutionLines,
    ::testing::Values(
        LineCase{'1', 1, 0, {{1, 9, 9, 9, 9}}, true, "   0.000     1.0000"},
        LineCase{'2', 2, 0.1, {{1, -2, 9, 9, 9}}, false, "   0.100    1.0000   -2.0000"},
        LineCase{'3',
                 5,
                 -12.5,
                 {{1, 2, 3, 4, 5}},
                 false,
                 " -12.500    1.0000    2.0000    3.0000    4.0000    5.0000"},
        LineCase{'4',
                 4,
                 1,
                 {{0, 0, 0, -2, 7}},
                 false,
                 "   1.000    0.0000    0.0000    0.0000   -2.0000"},
        // Wider numbers push the rest of the line to the right.
        LineCase{'1', 1, 123456.5, {{-1234567.25, 0, 0, 0, 0}}, true, "123456.500 -1234567.2500"},
        // A value that is no longer a number reads "nan", whatever its sign bit.
        LineCase{'1', 1, 0, {{-kNaN, 0, 0, 0, 0}}, true, "   0.000        nan"},
        LineCase{'1', 1, kNaN, {{kNaN, 0, 0, 0, 0}}, true, "     nan        nan"},
        LineCase{'2', 2, -kNaN, {{1, -kNaN, 0, 0, 0}}, false, "     nan    1.0000       nan"},
        LineCase{'3',
                 5,
                 0,
                 {{-kNaN, kNaN, -kNaN, -kInf, kInf}},
                 false,
                 "   0.000       nan       nan       nan      -inf       inf"}));

// All equations are evaluated in order whatever the mode, so F2 is computed in a one-equation
// problem too. It reads X1 = 5 from the problem and not the 0 passed as an argument, which gives
// 6.
TEST(FValues, EvaluatesEveryEquationAndStopsAtTheFirstFailure) {
    auto s = freshProblem('1');
    s->F1Str = "t";
    s->F2Str = "X1+1";
    s->F3Str = "ln(0)";
    s->F4Str = "4";
    s->T = 2;
    s->X1 = 5;
    // A marker value: if F4 were evaluated after the failure of F3 it would become 4.
    s->F4 = -1;
    FValues(*s, 2, 0, 0, 0, 0, 0);
    EXPECT_EQ(s->F1, 2);
    EXPECT_EQ(s->F2, 6);
    EXPECT_TRUE(s->FuncError);
    EXPECT_EQ(s->F4, -1) << "equations after the failing one are not evaluated";
}

// At t = 0.2 Y is 0.2 + 1, compared with a tolerance for rounding, and Z is still on its first
// piece with the value 2.
TEST(FValues, StoresYAndZAtTheStageTime) {
    auto s = freshProblem('1');
    s->SFunc = "t+1";
    s->T = 0.2;
    FValues(*s, 0.2, 0, 0, 0, 0, 0);
    EXPECT_DOUBLE_EQ(s->Y1, 1.2);
    EXPECT_EQ(s->Z1, 2);
    EXPECT_FALSE(s->FuncError);
}

} // namespace
} // namespace kivo

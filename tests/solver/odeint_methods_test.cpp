#include "solver/odeint_methods.h"

#include "common/solver_test_support.h"
#include "solver/run.h"
#include "solver/stiff_hint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace kivo {
namespace {

using test::freshProblem;

const SolveMethod kAdaptiveMethods[] = {SolveMethod::DormandPrince5, SolveMethod::Rosenbrock4};

/// The largest error relative to max(1, |exact|) of column `col` over the rows of the run.
template <class Exact> double worstError(const ProblemState& s, int col, Exact exact) {
    double worst = 0;
    for (int r = 1; r <= s.TableRows; ++r) {
        const double want = exact(s.X[r][1]);
        worst = std::max(worst, std::fabs(s.X[r][col] - want) / std::max(1.0, std::fabs(want)));
    }
    return worst;
}

struct ExactCase {
    const char* name;
    char mode;
    const char* f1;
    const char* f2;
    double x1, x2;
    double (*exact1)(double);
};

const ExactCase kExactCases[] = {
    {"growth", '1', "X1", "0", 1, 0, [](double t) { return std::exp(t); }},
    {"oscillator", '2', "X2", "-X1", 1, 0, [](double t) { return std::cos(t); }},
    // t in the formula: the methods' terms for the change of f with t count.
    {"non-autonomous", '1', "X1*cos(T)", "0", 1, 0, [](double t) { return std::exp(std::sin(t)); }},
};

// Each method keeps the error of the rows near its tolerance, and a tighter tolerance gives
// a smaller error: the rows come from the controlled method, not from a fixed step.
TEST(OdeintMethods, FollowExactSolutionsWithinTheirTolerance) {
    for (const ExactCase& c : kExactCases) {
        for (SolveMethod method : kAdaptiveMethods) {
            for (double rtol : {1e-6, 1e-10}) {
                SCOPED_TRACE(std::string(c.name) + " " + MethodKey(method) + " rtol " +
                             std::to_string(rtol));
                auto s = freshProblem(c.mode);
                s->F1Str = c.f1;
                s->F2Str = c.f2;
                s->Init[1] = c.x1;
                s->Init[2] = c.x2;
                s->Method = method;
                s->RTol = rtol;
                s->ATol = rtol * 1e-3;
                s->H = 0.25;
                Rung(*s, 0, 4, 0, 0, 0, 0, 0);
                ASSERT_FALSE(s->FuncError);
                ASSERT_EQ(s->TableRows, 17);
                // A global error a few hundred times the local tolerance at most.
                EXPECT_LT(worstError(*s, 2, c.exact1), 300 * rtol);
                EXPECT_GT(s->LastRunStats.Steps, 0);
                EXPECT_GT(s->LastRunStats.SmallestStep, 0);
            }
        }
    }
}

TEST(OdeintMethods, RowsLieAtExactlyT0PlusKTimesHInBothDirections) {
    for (SolveMethod method : kAdaptiveMethods) {
        for (double h : {0.1, -0.1, 0.3}) {
            SCOPED_TRACE(std::string(MethodKey(method)) + " H " + std::to_string(h));
            auto s = freshProblem('2');
            s->F1Str = "X2";
            s->F2Str = "-X1";
            s->Init[1] = 1;
            s->Method = method;
            s->H = h;
            Rung(*s, 0.7, 5.7, 0, 0, 0, 0, 0);
            const int n = h == 0.3 ? 17 : 50;
            ASSERT_EQ(s->NumOfIterations, n);
            ASSERT_EQ(s->TableRows, n + 1);
            ASSERT_EQ(s->SolutionList.size(), static_cast<std::size_t>(n + 1));
            for (int k = 0; k <= n; ++k)
                EXPECT_EQ(s->X[k + 1][1], 0.7 + k * h) << "row " << k + 1;
            // Backward the solution runs the other way: cos(t - 0.7) either way.
            EXPECT_NEAR(s->X[n + 1][2], std::cos(n * h), 1e-5);
            for (int c = 4; c <= 6; ++c)
                EXPECT_EQ(s->X[n + 1][c], 0) << "inactive column " << c;
        }
    }
}

/// The Robertson reaction, a classical stiff test problem.
std::unique_ptr<ProblemState> robertson(SolveMethod method, double h) {
    auto s = freshProblem('3');
    s->M = 3;
    s->F1Str = "-0.04*X1 + 1E4*X2*X3";
    s->F2Str = "0.04*X1 - 1E4*X2*X3 - 3E7*X2^2";
    s->F3Str = "3E7*X2^2";
    s->Init[1] = 1;
    s->Init[2] = 0;
    s->Init[3] = 0;
    s->Method = method;
    s->H = h;
    return s;
}

// The values at t = 40 published for the Robertson reaction (Hairer and Wanner's test set).
constexpr double kRobertson40[3] = {0.7158270687193135, 9.185534764529e-06, 0.2841637457458};

TEST(OdeintMethods, StiffMethodSolvesTheRobertsonReaction) {
    auto s = robertson(SolveMethod::Rosenbrock4, 0.1);
    s->RTol = 1e-10;
    s->ATol = 1e-13;
    Rung(*s, 0, 40, 0, 0, 0, 0, 0);
    ASSERT_FALSE(s->FuncError);
    ASSERT_EQ(s->TableRows, 401);
    EXPECT_EQ(s->X[401][1], 40);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(s->X[401][i + 2], kRobertson40[i], 1e-6 * kRobertson40[i]) << "X" << i + 1;
    // At the default tolerances it takes few steps and stays close.
    auto coarse = robertson(SolveMethod::Rosenbrock4, 0.1);
    Rung(*coarse, 0, 40, 0, 0, 0, 0, 0);
    EXPECT_NEAR(coarse->X[401][2], kRobertson40[0], 1e-5);
    EXPECT_LT(coarse->LastRunStats.Steps, 400);
}

TEST(OdeintMethods, AFormulaErrorEndsTheRunWithTheMethodAndTheTime) {
    for (SolveMethod method : kAdaptiveMethods) {
        SCOPED_TRACE(MethodKey(method));
        auto s = freshProblem('1');
        s->F1Str = "sqrt(1.55 - T)"; // undefined past t = 1.55
        s->Method = method;
        const RungOutcome outcome = [&] {
            FormulaRightHandSides rhs(*s);
            return RungWith(*s, 0, 5, rhs);
        }();
        EXPECT_TRUE(s->FuncError);
        EXPECT_EQ(s->TableRows, outcome.lastAcceptedRow);
        // The rows up to the last internal step before the trouble (a trial step past
        // t = 1.55 fails) are kept.
        EXPECT_GE(outcome.lastAcceptedRow, 10);
        EXPECT_LE(outcome.lastAcceptedRow, 16);
        EXPECT_NE(outcome.failure.find(MethodTitle(method)), std::string::npos) << outcome.failure;
        EXPECT_NE(outcome.failure.find("stopped at t = 1."), std::string::npos) << outcome.failure;
        EXPECT_NE(outcome.failure.find("could not be evaluated"), std::string::npos);
    }
}

TEST(OdeintMethods, TheDrawCommandShowsTheFailureAndReopensTheEquations) {
    auto s = freshProblem('1');
    test::RecordingSink sink;
    s->Messages = &sink;
    s->F1Str = "sqrt(2.5 - T)";
    s->Method = SolveMethod::DormandPrince5;
    test::RecordingView view;
    RunAsDrawCommand(*s, view);
    EXPECT_TRUE(s->FuncError);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_NE(sink.messages[0].find("Adaptive (Dormand–Prince 5(4)) stopped at t = "),
              std::string::npos)
        << sink.messages[0];
    EXPECT_EQ(static_cast<int>(view.sketches.size()) + 1, s->TableRows);
}

TEST(OdeintMethods, TheChangeLimitKeepsItsMeaning) {
    // X1' = 1001: each row of H = 0.1 changes X1 by 100.1, past the limit of 100.
    for (SolveMethod method : kAdaptiveMethods) {
        SCOPED_TRACE(MethodKey(method));
        auto s = freshProblem('1');
        s->F1Str = "1001";
        s->Method = method;
        test::RecordingView view;
        RunAsDrawCommand(*s, view);
        EXPECT_TRUE(s->TolError);
        EXPECT_EQ(s->TableRows, 1);
        EXPECT_EQ(s->X[2][1], 0); // the refused row gets no time
        EXPECT_NEAR(s->X[2][2], 100.1, 1e-9);
    }
}

TEST(OdeintMethods, TheFixedStepIsTheDefaultAndRecordsNoStats) {
    auto s = freshProblem('1');
    EXPECT_EQ(s->Method, SolveMethod::RungeKutta4);
    EXPECT_EQ(s->RTol, 1e-6);
    EXPECT_EQ(s->ATol, 1e-9);
    s->F1Str = "X1";
    s->Init[1] = 1;
    s->X1 = 1;
    s->LastRunStats.Steps = 7;
    Rung(*s, 0, 0.1, 0, 0, 0, 0, 0);
    EXPECT_NEAR(s->X[2][2], 1.10517083333, 1e-11);
    EXPECT_EQ(s->LastRunStats, MethodStats{});
}

TEST(OdeintMethods, NamesAndTolerances) {
    for (SolveMethod m :
         {SolveMethod::RungeKutta4, SolveMethod::DormandPrince5, SolveMethod::Rosenbrock4}) {
        SolveMethod back = SolveMethod::RungeKutta4;
        EXPECT_TRUE(MethodFromKey(MethodKey(m), back));
        EXPECT_EQ(back, m);
    }
    SolveMethod m = SolveMethod::Rosenbrock4;
    EXPECT_TRUE(MethodFromKey("DOPRI5", m));
    EXPECT_EQ(m, SolveMethod::DormandPrince5);
    EXPECT_FALSE(MethodFromKey("euler", m));
    EXPECT_EQ(ClampedTolerance(1e-20, 1e-6), 1e-13);
    EXPECT_EQ(ClampedTolerance(0.5, 1e-6), 0.1);
    EXPECT_EQ(ClampedTolerance(std::nan(""), 1e-6), 1e-6);
    EXPECT_EQ(ClampedTolerance(1e-8, 1e-6), 1e-8);
}

} // namespace
} // namespace kivo

namespace kivo {
namespace {

// After a fixed-step run that failed, "Stiff" is suggested only where the stiff method gets
// through the same domain: the Robertson reaction at H = 0.01 (out of range), not a solution
// that truly blows up, not a run that ended well, not after another method; and the problem
// is left as the run left it.
TEST(StiffHint, SaidWhereTheStiffMethodGetsThroughAFailedFixedStep) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<ProblemState>()> problem;
        bool failed, hint;
    };
    auto setDomain = [](std::unique_ptr<ProblemState> s, double end, double h) {
        s->DMinT = 0;
        s->DMaxT = end;
        s->H = h;
        return s;
    };
    const Case cases[] = {
        {"robertson", [&] { return setDomain(robertson(SolveMethod::RungeKutta4, 0), 40, 0.01); },
         true, true},
        {"blow-up",
         [&] {
             auto s = freshProblem('1');
             s->F1Str = "X1^2"; // 1 / (1 - t): infinite at t = 1 for every method
             s->Init[1] = 1;
             return setDomain(std::move(s), 3, 0.01);
         },
         true, false},
        {"relaxation",
         [&] {
             auto s = freshProblem('1');
             s->F1Str = "-1000*(X1-cos(T))"; // too stiff for RK4 at H = 0.01
             s->Init[1] = 1;
             return setDomain(std::move(s), 3, 0.01);
         },
         true, true},
        {"relaxation with Backward",
         [&] {
             auto s = freshProblem('1');
             s->F1Str = "-1000*(X1-cos(T))"; // before t = 0 it runs away for every method
             s->Init[1] = 1;
             s->Backward = true;
             return setDomain(std::move(s), 3, 0.01);
         },
         true, false},
        {"oscillator",
         [&] {
             auto s = freshProblem('2');
             s->F1Str = "X2";
             s->F2Str = "-X1";
             s->Init[1] = 1;
             return setDomain(std::move(s), 10, 0.1);
         },
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = c.problem();
        test::RecordingView view;
        RunAsDrawCommand(*s, view);
        EXPECT_EQ(s->TolError || s->FuncError, c.failed);
        const int rows = s->TableRows;
        const XRow last = s->X[rows];
        EXPECT_EQ(StiffMethodGetsThrough(*s), c.hint);
        EXPECT_EQ(s->TableRows, rows);
        EXPECT_EQ(s->X[rows], last);
        EXPECT_EQ(s->Method, SolveMethod::RungeKutta4);
        if (c.hint) {
            s->Method = SolveMethod::DormandPrince5; // a run of another method: no hint
            EXPECT_FALSE(StiffMethodGetsThrough(*s));
        }
    }
}

} // namespace
} // namespace kivo

/*
 * Checks the text a run leaves behind when an equation cannot be evaluated. Each parameterised
 * case puts two formulas and starting values into a fresh problem, integrates with Rung from t = 0
 * to 1, and compares FuncErrorReason and then the message EquationErrorText builds around it. Two
 * further tests cover a formula with two math errors and a successful run after a failed one.
 * Strings are compared exactly, so a change in wording or number format fails here.
 */
#include "solver/formula_failure.h"

#include "common/fresh_problem.h"
#include "solver/integrator.h"
#include "solver/messages.h"
#include "solver/run.h"
#include "solver/run_view.h"

#include <gtest/gtest.h>

#include <string>

namespace kivo {
namespace {

using test::freshProblem;

// The starting x1 and x2 reappear in the reasons for math errors, while a syntax error quotes only
// the text read.
struct FailureCase {
    char choice;
    const char* f1;
    const char* f2;
    double x1, x2;
    const char* reason;
};

class FailedRun : public ::testing::TestWithParam<FailureCase> {};

// A run that stops at a formula failure keeps the reason: the equation, then the syntax
// error with the text read, or the kind of math error with t and X1..XM at the stage.
TEST_P(FailedRun, NamesTheEquationAndWhatFailed) {
    const FailureCase& c = GetParam();
    auto s = freshProblem(c.choice);
    s->F1Str = c.f1;
    s->F2Str = c.f2;
    // The start is set in the problem because the zeros passed to Rung do not decide it: the case
    // with x1 = -1 expects X1 = -1 in its reason.
    s->Init[1] = c.x1;
    s->Init[2] = c.x2;
    s->X1 = c.x1;
    s->X2 = c.x2;
    s->Init[3] = s->X3 = 1; // the pursuer away from the pursued point
    s->DMinT = 0;
    s->DMaxT = 1;
    s->Step = 0.1;
    Rung(*s, 0, 1, 0, 0, 0, 0, 0);
    ASSERT_TRUE(s->FuncError);
    EXPECT_EQ(s->FuncErrorReason, c.reason);
    EXPECT_EQ(EquationErrorText(*s), std::string(kEquationErrorMessage) + '\n' + c.reason);
}

// The square root case shows that t and X1 belong to the failing stage. The third step's midpoint
// near 0.25 still has a root, so the failure comes at the step's end, t = 0.3.
INSTANTIATE_TEST_SUITE_P(
    Reasons, FailedRun,
    ::testing::Values(
        FailureCase{'1', "x1+", "0", 0, 0, "Equation 1: syntax error, read as far as \"x1+\""},
        FailureCase{'1', "x1*)+2", "0", 0, 0, "Equation 1: syntax error, read as far as \"x1*)\""},
        FailureCase{'1', "-x1*(t))*2", "0", 0, 0,
                    "Equation 1: syntax error, read as far as \"-x1*(t))\""},
        FailureCase{'2', "x2", "x1-sin(x2))", 0, 0,
                    "Equation 2: syntax error, read as far as \"x1-sin(x2))\""},
        FailureCase{'1', "ln(x1)", "0", 0, 0,
                    "Equation 1: ln of a non-positive number at t = 0, X1 = 0"},
        FailureCase{'2', "x2", "1/(x1-1)", 1, -2.5,
                    "Equation 2: division by zero at t = 0, X1 = 1, X2 = -2.5"},
        FailureCase{'1', "sqrt(0.25-t)", "0", 0, 0,
                    "Equation 1: square root of a negative number at t = 0.3, X1 = 0.0758661"},
        FailureCase{'1', "x1^0.5", "0", -1, 0,
                    "Equation 1: a negative number raised to a power that is not whole at t = "
                    "0, X1 = -1"},
        FailureCase{'1', "exp(100)+x1", "0", 0, 0,
                    "Equation 1: overflow: EXP of a number past 88 at t = 0, X1 = 0"},
        FailureCase{'1', "x1+2E", "0", 0, 0, "Equation 1: invalid number at t = 0, X1 = 0"},
        // The pursuit mode evaluates the first two equations only.
        FailureCase{'4', "1", "1/x2", 0, 0,
                    "Equation 2: division by zero at t = 0, X1 = 0, X2 = 0, X3 = 1, X4 = 0"}));

// At X1 = 0 both terms fail, the root of -1 and the ln of 0; the one read first must not be
// overwritten by the second.
TEST(FailedRun, TheFirstMathErrorOfAFormulaIsTheReason) {
    auto s = freshProblem('1');
    s->F1Str = "sqrt(x1-1)+ln(x1)";
    Rung(*s, 0, 1, 0, 0, 0, 0, 0);
    EXPECT_EQ(s->FuncErrorReason, "Equation 1: square root of a negative number at t = 0, X1 = 0");
}

// Both calls use the same problem, so a reason left from 1/x1 at X1 = 0 would show up in the
// second text, which must be the bare message without a line break.
TEST(FailedRun, ARunThatSucceedsClearsAnEarlierReason) {
    auto s = freshProblem('1');
    s->F1Str = "1/x1";
    s->Init[1] = 0;
    s->DMinT = 0;
    s->DMaxT = 1;
    s->Step = 0.1;
    s->Initials = true;
    NullRunView view;
    Evaluate(*s, view);
    ASSERT_TRUE(s->FuncError);
    s->F1Str = "1";
    Evaluate(*s, view);
    EXPECT_FALSE(s->FuncError);
    EXPECT_EQ(EquationErrorText(*s), kEquationErrorMessage);
}

} // namespace
} // namespace kivo

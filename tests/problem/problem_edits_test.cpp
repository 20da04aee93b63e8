/*
 * Applies typed field texts to a fresh problem and checks the values that result, including the
 * corrections made to bad input. A text that cannot be read keeps the old value, and std::nullopt
 * stands for a field the user cancelled; caps and sign repairs still run in that case. The last
 * part checks the formula remembered beside each value in Typed, which has to agree with the value
 * or be empty. Several tests apply edits in sequence to one problem, so their later expectations
 * rest on the earlier calls.
 */
#include "problem/problem_edits.h"

#include "common/solver_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace kivo {
namespace {

using test::freshProblem;

// With the plotting step of 0.1, 0 to 2000 would take 20000 steps, so the end is pulled back to
// 990. From 3 to 1002 it is 999 / 0.1 = 9990 steps, and the end stays as typed.
TEST(ApplyDomain, CapsADomainOfMoreThanTenThousandPlottingSteps) {
    auto s = freshProblem('1');
    ApplyDomain(*s, "0", "2000");
    EXPECT_EQ(s->DMaxT, 990);

    ApplyDomain(*s, "3", "1002");
    EXPECT_EQ(s->DMaxT, 1002) << "9990 plotting steps are within the cap";

    // Neither an unreadable nor an empty text changes its end of the domain.
    ApplyDomain(*s, "abc", "");
    EXPECT_EQ(s->DMinT, 3);
    EXPECT_EQ(s->DMaxT, 1002);

    ApplyDomain(*s, "2*p", "-1");
    EXPECT_DOUBLE_EQ(s->DMinT, 6.283185307179586);
    EXPECT_EQ(s->DMaxT, -1) << "an end before the start is accepted";
}

// The end of 5000 is set directly, past the check, to show that the cap works on the stored domain
// and not just on a newly typed one.
TEST(ApplyDomain, CapsAlsoWhenCancelled) {
    auto s = freshProblem('1');
    s->DMaxT = 5000;
    ApplyDomain(*s, std::nullopt, std::nullopt);
    EXPECT_EQ(s->DMaxT, 990);
}

// One step size entry: the text, or std::nullopt for a cancelled field, with the value of H before
// and after it.
struct StepCase {
    std::optional<const char*> text;
    double before, after;
};

class ApplyStepCases : public ::testing::TestWithParam<StepCase> {};

// Zero becomes 0.1 and a negative step loses its sign. The correction looks at the resulting H,
// not at the text, so a stored -0.3 turns into 0.3 even when the field is cancelled.
TEST_P(ApplyStepCases, CorrectsZeroAndNegativeSteps) {
    const StepCase& c = GetParam();
    auto s = freshProblem('1');
    s->H = c.before;
    if (c.text)
        ApplyStep(*s, *c.text);
    else
        ApplyStep(*s, std::nullopt);
    EXPECT_EQ(s->H, c.after);
    EXPECT_EQ(s->Step, 0.1) << "the plotting step is not the step size";
}

INSTANTIATE_TEST_SUITE_P(Cases, ApplyStepCases,
                         ::testing::Values(StepCase{"0", 0.2, 0.1}, StepCase{"-0.05", 0.2, 0.05},
                                           StepCase{"", 0.2, 0.2}, StepCase{"abc", 0.2, 0.2},
                                           StepCase{"0.01", 0.2, 0.01},
                                           StepCase{std::nullopt, -0.3, 0.3},
                                           StepCase{std::nullopt, 0, 0.1}));

TEST(ApplyStep, CapsALongDomainByTheWiderRule) {
    auto s = freshProblem('1');
    s->DMaxT = 1500; // 15000 plotting steps
    ApplyStep(*s, "0.1");
    EXPECT_EQ(s->DMaxT, 7990);
}

// A period of zero or less is refused, and so is a cut that is negative or beyond the period. Each
// refused number leaves its old value in place, while the texts of the pieces are stored
// unchecked, even an empty one.
TEST(ApplyZPieces, RefusesABadPeriodOrCut) {
    auto s = freshProblem('1');
    ApplyZPieces(*s, "sin(t)", "", "0", "7");
    EXPECT_EQ(s->Z1Str, "sin(t)");
    EXPECT_EQ(s->Z2Str, "") << "the pieces are taken as typed";
    EXPECT_EQ(s->Period, 6);
    EXPECT_EQ(s->Cut, 0.5);

    ApplyZPieces(*s, std::nullopt, std::nullopt, "-3", "-1");
    EXPECT_EQ(s->Period, 6);
    EXPECT_EQ(s->Cut, 0.5);

    // The period has to be taken before the cut is checked: 7 was refused above against the period
    // 6, and passes now against 8.
    ApplyZPieces(*s, std::nullopt, std::nullopt, "8", "7");
    EXPECT_EQ(s->Period, 8);
    EXPECT_EQ(s->Cut, 7) << "the cut is checked against the new period";
    EXPECT_EQ(s->Z1Str, "sin(t)");

    // A cut equal to the period is still allowed.
    ApplyZPieces(*s, std::nullopt, std::nullopt, "8", "8");
    EXPECT_EQ(s->Cut, 8);
}

TEST(ApplySpeedRatio, KeepsTheAbsoluteValue) {
    auto s = freshProblem('4');
    ApplySpeedRatio(*s, "-2");
    EXPECT_EQ(s->PurSpeed, 2);
    ApplySpeedRatio(*s, "x9");
    EXPECT_EQ(s->PurSpeed, 2);
    // Stored negative without an entry, to show that a cancelled field also has its sign repaired.
    s->PurSpeed = -1.5;
    ApplySpeedRatio(*s, std::nullopt);
    EXPECT_EQ(s->PurSpeed, 1.5);
}

// The result tells whether the formula changed, so entering the same text again gives false.
TEST(ApplyYFormula, AnEmptyFormulaIsZero) {
    auto s = freshProblem('1');
    EXPECT_TRUE(ApplyYFormula(*s, "t^2"));
    EXPECT_EQ(s->SFunc, "t^2");
    EXPECT_FALSE(ApplyYFormula(*s, "t^2"));
    EXPECT_TRUE(ApplyYFormula(*s, ""));
    EXPECT_EQ(s->SFunc, "0");
}

TEST(ApplyParameter, ReadsIntoTheTableWhileFormulasSeeTheOldWorkingValues) {
    // The parameters dialog reads a .. f in turn and only then hands the table to the
    // formulas, so a field written "a*2" means twice the a from before the dialog.
    auto s = freshProblem('1');
    // Par is the table the dialog fills and A the working value formulas read; they start out
    // equal. After a is set to 3, "a*2" must still give 5 * 2 = 10 and not 6.
    s->Par[1] = s->A = 5;
    ApplyParameter(*s, 1, "3");
    ApplyParameter(*s, 6, "a*2");
    EXPECT_EQ(s->Par[1], 3);
    EXPECT_EQ(s->A, 5);
    EXPECT_EQ(s->Par[6], 10);
    ApplyParameter(*s, 6, "1/0");
    EXPECT_EQ(s->Par[6], 10) << "an unreadable field keeps the value";

    // This copies the table to the working values, for parameters that were not edited as well,
    // such as b.
    UseParameters(*s);
    EXPECT_EQ(s->A, 3);
    EXPECT_EQ(s->F, 10);
    EXPECT_EQ(s->B, s->Par[2]);
}

// The result tells whether the window changed, which decides if Step is derived anew from the
// horizontal range. The cap of 0.125 on Step and, with one equation, the tie of DMaxT to MaxX
// apply either way.
TEST(ApplyAxes, RepairsRangesAndFollowsAChangedWindow) {
    auto s = freshProblem('1');
    // Min X 3 and Max X 3: Max X becomes 4, which is a change, so Step is 1/100 of the range.
    EXPECT_TRUE(ApplyAxes(*s, "3", "3", std::nullopt, std::nullopt));
    EXPECT_EQ(s->MaxX, 4);
    EXPECT_EQ(s->Step, 0.01);
    EXPECT_EQ(s->DMaxT, 4) << "the one-equation mode solves up to Max t";

    // No change: Step keeps its value except for the cap; DMaxT still follows MaxX.
    s->Step = 0.5;
    // A stale end that differs from MaxX, so that the test can see it being tied again.
    s->DMaxT = 9;
    EXPECT_FALSE(ApplyAxes(*s, "3", "4", "", "abc"));
    EXPECT_EQ(s->Step, 0.125);
    EXPECT_EQ(s->DMaxT, 4);

    // 0..100: Step 1, capped to 0.125; an inverted vertical range gets Max := Min + 1.
    EXPECT_TRUE(ApplyAxes(*s, "0", "100", "7", "2"));
    EXPECT_EQ(s->Step, 0.125);
    EXPECT_EQ(s->MaxY, 8);

    // In this mode Max X becomes 1 and the domain end must stay at 7.
    auto two = freshProblem('2');
    two->DMaxT = 7;
    ApplyAxes(*two, "-1", "1", std::nullopt, std::nullopt);
    EXPECT_EQ(two->DMaxT, 7) << "only the one-equation mode ties the domain to the axis";
}

// Each field remembers the formula that gave it its value, so that a saved problem keeps
// "2*p"; a value read from no text, or corrected after it was read, keeps no formula.
struct TypedCase {
    const char* name;
    std::function<void(ProblemState&)> edit;
    // Returns a reference into the problem. The lambdas below spell out their return type because
    // a deduced one would be a copy, leaving this reference dangling.
    std::function<const std::string&(const ProblemState&)> typed;
    const char* expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name; without it
// a failing case would show up as raw bytes.
void PrintTo(const TypedCase& c, std::ostream* os) {
    *os << c.name;
}

class TypedFormulaCases : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedFormulaCases, RemembersTheFormulaThatGaveTheValue) {
    const TypedCase& c = GetParam();
    auto s = freshProblem('1');
    c.edit(*s);
    EXPECT_EQ(c.typed(*s), c.expected);
}

// Cases expecting an empty text are those where the stored value no longer equals what the formula
// gives: "2000*p" is cut, "-p/100" and "-3/2" lose their sign, and the maximum "p" lies below the
// minimum 4 and is replaced. With one equation, the domain end takes over the formula typed for
// Max X along with its value.
INSTANTIATE_TEST_SUITE_P(
    Fields, TypedFormulaCases,
    ::testing::Values(
        TypedCase{"domainEnd", [](ProblemState& s) { ApplyDomain(s, "0", "2*p"); },
                  [](const ProblemState& s) -> const std::string& { return s.Typed.DMaxT; }, "2*p"},
        TypedCase{"domainCut", [](ProblemState& s) { ApplyDomain(s, "0", "2000*p"); },
                  [](const ProblemState& s) -> const std::string& { return s.Typed.DMaxT; }, ""},
        TypedCase{"unreadableKeepsTheFormula",
                  [](ProblemState& s) {
                      ApplyDomain(s, "p/2", std::nullopt);
                      // The broken text changes neither the value nor the formula, so both still
                      // come from "p/2".
                      ApplyDomain(s, "2*", std::nullopt);
                  },
                  [](const ProblemState& s) -> const std::string& { return s.Typed.DMinT; }, "p/2"},
        TypedCase{"negativeStep", [](ProblemState& s) { ApplyStep(s, "-p/100"); },
                  [](const ProblemState& s) -> const std::string& { return s.Typed.H; }, ""},
        TypedCase{"step", [](ProblemState& s) { ApplyStep(s, "p/100"); },
                  [](const ProblemState& s) -> const std::string& { return s.Typed.H; }, "p/100"},
        TypedCase{"aNumberKeepsNoFormula",
                  [](ProblemState& s) {
                      ApplyStep(s, "p/100");
                      // A plain number replaces the value, so the earlier "p/100" would no longer
                      // describe it and has to go.
                      ApplyStep(s, FieldInput::Number(0.01));
                  },
                  [](const ProblemState& s) -> const std::string& { return s.Typed.H; }, ""},
        TypedCase{"invertedAxis", [](ProblemState& s) { ApplyAxes(s, "4", "p", "0", "1"); },
                  [](const ProblemState& s) -> const std::string& { return s.Typed.MaxX; }, ""},
        TypedCase{"oneEquationDomainFollowsTheAxis",
                  [](ProblemState& s) { ApplyAxes(s, "0", "4*p", std::nullopt, std::nullopt); },
                  [](const ProblemState& s) -> const std::string& { return s.Typed.DMaxT; }, "4*p"},
        TypedCase{"refusedPeriod",
                  [](ProblemState& s) {
                      ApplyZPieces(s, std::nullopt, std::nullopt, "2*p", std::nullopt);
                      // A negative period is refused, so the formula of the period still in force
                      // must survive.
                      ApplyZPieces(s, std::nullopt, std::nullopt, "-p", std::nullopt);
                  },
                  [](const ProblemState& s) -> const std::string& { return s.Typed.Period; },
                  "2*p"},
        TypedCase{"negativeRatio", [](ProblemState& s) { ApplySpeedRatio(s, "-3/2"); },
                  [](const ProblemState& s) -> const std::string& { return s.Typed.PurSpeed; }, ""},
        TypedCase{"initialValue", [](ProblemState& s) { ApplyInitialValue(s, 1, "sqrt(2)"); },
                  [](const ProblemState& s) -> const std::string& { return s.Typed.Init[1]; },
                  "sqrt(2)"},
        TypedCase{"parameter", [](ProblemState& s) { ApplyParameter(s, 6, "exp(1)"); },
                  [](const ProblemState& s) -> const std::string& { return s.Typed.Par[6]; },
                  "exp(1)"},
        TypedCase{"verticalLine", [](ProblemState& s) { ApplyVerticalLine(s, "p"); },
                  [](const ProblemState& s) -> const std::string& { return s.Typed.XVert; }, "p"},
        TypedCase{"aNewProblemForgets",
                  [](ProblemState& s) {
                      ApplyVerticalLine(s, "p");
                      // Choosing a problem anew has to clear the remembered texts too, or "p"
                      // would be kept for a line the new problem never had.
                      Chosen(s, 1920, 1080);
                  },
                  [](const ProblemState& s) -> const std::string& { return s.Typed.XVert; }, ""}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
} // namespace kivo

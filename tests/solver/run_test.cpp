/*
 * Checks whole runs of Evaluate, and of RunAsDrawCommand around it: which rows are computed,
 * listed and drawn, and in what state the problem is left. A run first computes its rows into the
 * table X and the solution list and then draws them, and a backward run does both for the backward
 * half before the forward half begins. The tests set formulas on a fresh problem, run it through
 * draw, and compare the view's counts with the list, the table and the flags. Cancels come from
 * the view at a chosen event, and a ticking clock decides whether events are serviced during the
 * computing as well.
 */
#include "solver/run.h"

#include "common/solver_test_support.h"
#include "expr/long_work.h"
#include "solver/integrator.h"
#include "solver/messages.h"

#include <gtest/gtest.h>

#include <string>

namespace kivo {
namespace {

using test::freshProblem;
using test::RecordingView;

/// Runs Evaluate as the Draw command does, with Drawing on. Unless a clock is given, its
/// computing takes no time, so events are serviced only while it draws.
void draw(ProblemState& s, RecordingView& view,
          const RunClock& clock = test::TickingClock().clock()) {
    // The default clock is a temporary that lives until the full expression calling draw ends, so
    // the run must not hold on to it for longer.
    view.state = &s;
    s.Drawing = true;
    Evaluate(s, view, clock);
}

TEST(Evaluate, TheDefaultProblemDrawsAllButTheLastRow) {
    auto s = freshProblem('1');
    RecordingView view;
    draw(*s, view);
    EXPECT_EQ(s->NumOfIterations, 50);
    EXPECT_EQ(s->SolutionList.size(), 51u);
    ASSERT_EQ(view.plotPoints.size(), 1u);
    EXPECT_EQ(view.plotPoints[0].x, 0);
    EXPECT_EQ(view.plotPoints[0].y, 0);
    // The run from 0 to 5 in steps of 0.1 has 51 rows. Row 1 is the plotted point and rows 2 to 50
    // are the 49 sketches, so the last one is at t = 4.9 and the row at t = 5 is listed but not
    // drawn.
    ASSERT_EQ(view.sketches.size(), 49u);
    EXPECT_EQ(view.events, 49);
    EXPECT_NEAR(view.sketches.back().x, 4.9, 1e-9);
    for (const auto& p : view.sketches)
        EXPECT_EQ(p.y, 0);
    EXPECT_FALSE(s->FuncError || s->TolError);
    // Tol holds another value during the run and has to be put back. A pursuit ended by the change
    // limit is the exception: it leaves Tol at 100 or more.
    EXPECT_EQ(s->Tol, 1.0);
    EXPECT_TRUE(s->Drawing);
}

TEST(Evaluate, CancelStopsAtTheNextPoint) {
    auto s = freshProblem('1');
    RecordingView view;
    // Events are serviced before each sketched row: event 1 comes before row 2, so event 10 comes
    // before row 11 and nine sketches are already made.
    view.cancelAtEvent = 10; // before row 11
    draw(*s, view);
    EXPECT_EQ(view.sketches.size(), 9u); // rows 2..10
    EXPECT_EQ(view.events, 10);
    EXPECT_TRUE(s->Drawing) << "a cancelled run sets Drawing on again";
    EXPECT_EQ(s->SolutionList.size(), 51u) << "the run was computed before it was drawn";
    EXPECT_EQ(s->H, 0.1);

    RecordingView again;
    draw(*s, again);
    EXPECT_EQ(again.sketches.size(), 49u) << "a new run starts cleanly";
}

TEST(Evaluate, ServicesEventsWhileItComputes) {
    auto s = freshProblem('1');
    test::TickingClock clock;
    clock.tick = std::chrono::milliseconds(5); // each step: 20 ms every four steps
    RecordingView view;
    draw(*s, view, clock.clock());
    // A service is due after steps 4, 8 and so on up to 48, which makes twelve; the last two steps
    // do not fill another 20 ms.
    EXPECT_EQ(view.events, 12 + 49) << "twelve while computing 50 steps, then one per row drawn";
    EXPECT_EQ(view.sketches.size(), 49u);
    EXPECT_EQ(s->SolutionList.size(), 51u);
    EXPECT_TRUE(s->Drawing);
}

TEST(Evaluate, CancelWhileComputingEndsTheRunAsACancelledDrawing) {
    struct Case {
        bool backward;
        int cancelAtEvent;
        std::size_t lines; // the lines of the steps made before the cancel
    };
    // The cancelled step count is a multiple of four, the steps between two services. With
    // Backward the first service falls in the backward half, and the forward half must then not
    // start, or its lines would add to the 1 + 4.
    const Case cases[] = {
        {false, 3, 1 + 12}, // the third service comes after step 12
        {true, 1, 1 + 4},   // in the backward half
    };
    for (const Case& c : cases) {
        auto s = freshProblem('1');
        s->F1Str = "1";
        s->Backward = c.backward;
        test::TickingClock clock;
        clock.tick = std::chrono::milliseconds(5);
        RecordingView view;
        view.cancelAtEvent = c.cancelAtEvent;
        draw(*s, view, clock.clock());
        EXPECT_TRUE(view.plotPoints.empty() && view.sketches.empty()) << "nothing is drawn";
        EXPECT_EQ(s->SolutionList.size(), c.lines);
        EXPECT_TRUE(s->Drawing) << "a cancelled run sets Drawing on again";
        // The backward half steps by -0.1, so a cancel there must not leave the changed sign in H.
        EXPECT_EQ(s->H, 0.1);
        EXPECT_FALSE(s->TolError || s->FuncError);

        RecordingView again;
        draw(*s, again);
        const std::size_t halves = c.backward ? 2 : 1;
        EXPECT_EQ(again.sketches.size(), halves * 49) << "a new run starts cleanly";
        EXPECT_EQ(s->SolutionList.size(), halves * 51);
    }
}

TEST(Evaluate, ACancelInsideALongStepEndsTheRunAtOnce) {
    // Each evaluation of the power is two billion multiplications, seconds of work: the
    // pacer is asked inside it, and a cancel there ends the step unwritten.
    struct Case {
        const char* what;
        char choice;
        const char* f1;
        const char* y;
    };
    // In the last case one evaluation makes 4 * 524287, about 2.1 million multiplications. The
    // work has to be counted across the powers, since a count begun anew for each of them would
    // not fill a slice.
    const Case cases[] = {
        {"an equation", '1', "0*X1^2000000000", "0"},
        {"Y(t), read by the equation", '1', "y(t)", "0*X1^2000000000"},
        {"three equations", '3', "0*X1^2000000000", "0"},
        {"the pursued point", '4', "0*X1^2000000000", "0"},
        // Each power is shorter than a slice of work, together they are long.
        {"powers each short", '1', "0*x1^524287+0*x1^524287+0*x1^524287+0*x1^524287", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = freshProblem(c.choice);
        s->F1Str = c.f1;
        s->SFunc = c.y;
        // 1.0000001^2000000000 is about e^200, or 7e86. That is still a finite double, so the
        // factor 0 in the formulas gives 0 and no range error can end the run before the cancel
        // does.
        s->Init[1] = 1.0000001; // the power grows without settling
        // With H = 0.1 this leaves two steps, so a run that ignored the cancel would list three
        // lines instead of one.
        s->DMaxT = 0.2;
        // 15 ms a reading: no events before the first step, then every second question.
        test::TickingClock clock;
        clock.tick = std::chrono::milliseconds(15);
        RecordingView view;
        view.cancelAtEvent = 1;
        draw(*s, view, clock.clock());
        EXPECT_GE(view.events, 1);
        EXPECT_EQ(s->SolutionList.size(), 1u) << "only the start: the step cut short is dropped";
        EXPECT_TRUE(s->Drawing) << "a cancelled run sets Drawing on again";
        // WorkAbandoned is asked without naming a problem, so its answer does not belong to one
        // run. It has to be false again before the next case evaluates anything.
        EXPECT_FALSE(expr::WorkAbandoned()) << "the pacer went with its run";
    }
}

TEST(Evaluate, YAndZAreEvaluatedOnlyWhereAFormulaReadsThem) {
    struct Case {
        const char* f1;
        bool readsY, readsZ;
    };
    const Case cases[] = {
        {"-x1", false, false},
        {"-x1+y(t)", true, false},
        {"-x1+z(t)", false, true},
        {"-x1+y(t)*z(t)", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f1);
        auto s = freshProblem('1');
        s->F1Str = c.f1;
        s->SFunc = "7";
        s->Z1Str = "5";
        s->Z2Str = "5";
        // No formula here gives -1, so a -1 found after the run shows that the function was not
        // evaluated at all.
        s->Y1 = s->Z1 = -1;
        RecordingView view;
        draw(*s, view);
        EXPECT_EQ(s->SolutionList.size(), 51u);
        EXPECT_EQ(s->Y1, c.readsY ? 7 : -1);
        EXPECT_EQ(s->Z1, c.readsZ ? 5 : -1);
    }
    // Z read by Y, read by the equation.
    auto s = freshProblem('1');
    // F1Str does not name z, so looking at the equations alone would miss it: the formula of Y has
    // to be searched as well.
    s->F1Str = "y(t)";
    s->SFunc = "z(t)";
    s->Z1Str = "5";
    s->Z2Str = "5";
    RecordingView view;
    draw(*s, view);
    EXPECT_EQ(s->Z1, 5);
}

TEST(Evaluate, ASlowConstantFormulaRunsToItsEnd) {
    // Once a minute for each evaluation if the power were counted to its end at every stage.
    auto s = freshProblem('1');
    s->F1Str = "x1*0+.9^2147483647";
    RecordingView view;
    draw(*s, view);
    EXPECT_EQ(s->SolutionList.size(), 51u);
    EXPECT_EQ(view.sketches.size(), 49u);
    EXPECT_FALSE(s->TolError || s->FuncError);
    // X1 starts at 0 and x1*0 adds nothing, so a value above 0 must come from the power. Its true
    // value lies far below the smallest double, yet the shortened evaluation must not return 0 for
    // it.
    EXPECT_GT(s->X[51][2], 0.0);
}

TEST(Evaluate, CancelInTheBackwardHalfRestoresTheStep) {
    auto s = freshProblem('1');
    s->Backward = true;
    s->F1Str = "1";
    RecordingView view;
    view.cancelAtEvent = 3;
    draw(*s, view);
    EXPECT_EQ(s->H, 0.1);
    // The one plotted point is the start of the backward half; the start of the forward half would
    // have been a second.
    EXPECT_EQ(view.plotPoints.size(), 1u);
    EXPECT_EQ(s->SolutionList.size(), 51u) << "only the backward lines";
    EXPECT_EQ(s->SolutionList.back(), "  -5.000    -5.0000");
}

TEST(Evaluate, BackwardRunListsBothHalvesAndKeepsTheForwardTable) {
    auto s = freshProblem('1');
    s->Backward = true;
    s->F1Str = "1";
    s->Init[1] = 2;
    RecordingView view;
    draw(*s, view);
    // Each half lists its own start, so 2 * 51 lines: 0 to 50 run from t = 0 down to -5, and 51 to
    // 101 from t = 0 up to 5. With X1 = 2 + t the halves end at -3 and 7.
    ASSERT_EQ(s->SolutionList.size(), 102u);
    EXPECT_EQ(s->SolutionList[0], "   0.000     2.0000");
    EXPECT_EQ(s->SolutionList[1], "  -0.100     1.9000");
    EXPECT_EQ(s->SolutionList[50], "  -5.000    -3.0000");
    EXPECT_EQ(s->SolutionList[51], "   0.000     2.0000");
    EXPECT_EQ(s->SolutionList[101], "   5.000     7.0000");
    // Both halves are written to the same table, the forward one last, so row 51 is at t = 5 and
    // not at -5.
    EXPECT_NEAR(s->X[51][1], 5, 1e-9);
    EXPECT_NEAR(s->X[51][2], 7, 1e-9);
    EXPECT_EQ(s->H, 0.1);
    EXPECT_EQ(view.plotPoints.size(), 2u);
    EXPECT_EQ(view.sketches.size(), 98u);
    EXPECT_NEAR(view.sketches[48].x, -4.9, 1e-9);
}

TEST(Evaluate, ChangeLimitDrawsTheAcceptedRowsAndSetsTolError) {
    auto s = freshProblem('1');
    // Even if only the last stage of the step, with weight 1/6, sees the jump, X1 changes by 0.1 *
    // 20000 / 6, about 333, which is past the limit of 100.
    s->F1Str = "20000*U(t-0.65)"; // jumps in step 7 (0.6 .. 0.7)
    RecordingView view;
    draw(*s, view);
    EXPECT_EQ(s->SolutionList.size(), 7u);
    // All seven listed rows are drawn. Only a run that reaches its end leaves out its last row;
    // one cut short by an error draws the last accepted row too.
    EXPECT_EQ(view.plotPoints.size() + view.sketches.size(), 7u); // rows 1..7
    EXPECT_TRUE(s->TolError);
    EXPECT_FALSE(s->FuncError);
    EXPECT_EQ(s->Tol, 1.0);
}

TEST(Evaluate, AValueThatIsNoLongerANumberEndsTheRunAsOutOfRange) {
    auto s = freshProblem('1');
    s->F1Str = "(X1+1E300*1E300)*0"; // infinity times 0, which no formula check catches
    RecordingView view;
    draw(*s, view);
    EXPECT_EQ(s->SolutionList.size(), 1u);
    // Comparisons with NaN are false, so a bare test for a change above the limit would let this
    // value through; it has to be caught in its own right.
    EXPECT_TRUE(s->TolError);
    EXPECT_FALSE(s->FuncError);
}

TEST(Evaluate, OnlyTheBackwardHalfOutOfRangeIsNotReported) {
    auto s = freshProblem('1');
    s->Backward = true;
    // For t >= 0 this is 0, so the forward half runs through. Backward it jumps in step 7 (-0.6 ..
    // -0.7), which leaves the start and six steps. The flag in the end tells of the forward half
    // alone.
    s->F1Str = "20000*U(-t-0.65)";
    RecordingView view;
    draw(*s, view);
    EXPECT_FALSE(s->TolError);
    EXPECT_EQ(s->SolutionList.size(), 7u + 51u);
}

TEST(Evaluate, AFormulaErrorDrawsTheRowsBeforeIt) {
    auto s = freshProblem('1');
    // The step from 0.2 ends with a stage at t = 0.3, where the root is taken of -0.05. One
    // failing stage drops the whole step, so the list keeps the start and two steps.
    s->F1Str = "sqrt(0.25-t)"; // fails within step 3 (0.2 .. 0.3)
    RecordingView view;
    draw(*s, view);
    EXPECT_TRUE(s->FuncError);
    EXPECT_FALSE(s->TolError);
    EXPECT_EQ(s->SolutionList.size(), 3u);
    EXPECT_EQ(view.plotPoints.size() + view.sketches.size(), 3u);
}

TEST(Evaluate, PlotsTheChosenVariables) {
    auto s = freshProblem('3', 3);
    s->F1Str = "1";
    s->F2Str = "2";
    s->F3Str = "3";
    // The numbers choose the variable for each axis, and 0 stands for t. The first sketch is row 2
    // at t = 0.1, where X2 = 0.2 and X3 = 0.3.
    s->HorAns = 2;
    s->VerAns = 3;
    RecordingView view;
    draw(*s, view);
    ASSERT_EQ(view.sketches.size(), 49u);
    EXPECT_NEAR(view.sketches[0].x, 0.2, 1e-12);
    EXPECT_NEAR(view.sketches[0].y, 0.3, 1e-12);

    s->HorAns = 0;
    RecordingView againstT;
    draw(*s, againstT);
    EXPECT_NEAR(againstT.sketches[0].x, 0.1, 1e-12);
    EXPECT_NEAR(againstT.sketches[0].y, 0.3, 1e-12);
}

TEST(Evaluate, WithoutInitialsNothingHappens) {
    auto s = freshProblem('1');
    s->Initials = false;
    s->SolutionList.push_back("old");
    RecordingView view;
    draw(*s, view);
    // The old line is gone although nothing was computed: the list is emptied even when the run is
    // refused.
    EXPECT_TRUE(s->SolutionList.empty());
    EXPECT_TRUE(view.plotPoints.empty());
}

TEST(Evaluate, ARunPastTheTableIsCutAndDrawnToItsEnd) {
    auto s = freshProblem('1');
    test::RecordingSink sink;
    s->Messages = &sink;
    s->Backward = true;
    s->F1Str = "1";
    s->H = 0.05;
    s->DMaxT = 1000; // 20000 steps each way
    RecordingView view;
    draw(*s, view);
    EXPECT_EQ(s->NumOfIterations, kMaxSteps);
    EXPECT_EQ(s->SolutionList.size(), 2u * kRows);
    // The cut run counts as one that reached its end: of the kRows rows in each half the first is
    // plotted and the last is left out.
    EXPECT_EQ(view.sketches.size(), 2u * (kMaxSteps - 1));
    ASSERT_EQ(sink.messages.size(), 1u) << "one message for the whole run";
    EXPECT_EQ(sink.messages[0], kRunCutMessage);
    EXPECT_FALSE(s->TolError);
}

// TableRows counts the rows of the table that the last integration filled with a point of
// the solution, whatever the list holds besides: the 3-D view reads no row past them.
TEST(Evaluate, RecordsTheRowsItWroteIntoTheTable) {
    // listLines counts both halves of a backward run, tableRows only the forward half, which
    // overwrites the table. When the backward half fails after 3 lines, the list has 3 + 51 lines
    // and the table 51 rows.
    struct Case {
        const char* name;
        char mode;
        const char* f1;
        bool backward;
        double end;
        std::size_t listLines;
        int tableRows;
    };
    const Case cases[] = {
        {"forward run", '3', "1", false, 5, 51, 51},
        {"backward and forward", '3', "1", true, 5, 102, 51},
        {"change limit in step 7", '3', "20000*U(t-0.65)", false, 5, 7, 7},
        {"formula error in step 3", '3', "sqrt(0.25-t)", false, 5, 3, 3},
        {"backward half failing", '3', "sqrt(0.25+t)", true, 5, 3 + 51, 51},
        {"run cut to the table", '3', "1", false, 2000, 10000, 10000},
        {"pursuit", '4', "1", false, 5, 51, 51},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = freshProblem(c.mode, 3);
        s->F1Str = c.f1;
        s->Backward = c.backward;
        s->DMaxT = c.end;
        // What an earlier, longer run left behind.
        s->TableRows = 9999;
        RecordingView view;
        draw(*s, view);
        EXPECT_EQ(s->SolutionList.size(), c.listLines);
        EXPECT_EQ(s->TableRows, c.tableRows);
        // When the table is full there is no next row to read. Otherwise the time of the row after
        // the last must still be 0, also where a step was tried and refused.
        if (c.tableRows < kRows) {
            EXPECT_EQ(s->X[c.tableRows + 1][1], 0.0);
        }
    }
}

// A command that writes the list once keeps no line during the run (KeepSolutionLines off)
// and writes the lines afterwards from the values: the same text in every mode and method,
// including the lines whose form differs from the rest (a pass's first line) and the
// passes of a backward run.
TEST(Evaluate, TheListWrittenFromTheValuesIsTheListOfLines) {
    struct Case {
        const char* name;
        char mode;
        int m;
        const char* f1;
        bool backward;
        SolveMethod method;
    };
    const Case cases[] = {
        {"one equation", '1', 1, "sin(t)-X1", false, SolveMethod::RungeKutta4},
        {"one equation, backward", '1', 1, "sin(t)-X1", true, SolveMethod::RungeKutta4},
        {"two equations", '2', 2, "X2", false, SolveMethod::RungeKutta4},
        {"one of three to five", '3', 1, "-X1", true, SolveMethod::RungeKutta4},
        {"five equations", '3', 5, "X2*1e6", false, SolveMethod::RungeKutta4},
        {"change limit", '3', 3, "20000*U(t-0.65)", false, SolveMethod::RungeKutta4},
        {"not a number", '3', 3, "sqrt(0.25-t)", true, SolveMethod::RungeKutta4},
        {"pursuit", '4', 4, "1", false, SolveMethod::RungeKutta4},
        {"adaptive", '2', 2, "X2", true, SolveMethod::DormandPrince5},
        {"stiff", '3', 4, "-1000*X1", false, SolveMethod::Rosenbrock4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string texts[2];
        for (const bool keep : {true, false}) {
            auto s = freshProblem(c.mode, c.m);
            s->F1Str = c.f1;
            s->F2Str = "-X1";
            s->Init[1] = 1.25;
            // A negative zero can be printed with its sign, so the stored values must keep it for
            // the two texts to agree.
            s->Init[2] = -0.0;
            s->Backward = c.backward;
            s->Method = c.method;
            s->KeepSolutionLines = keep;
            RecordingView view;
            draw(*s, view);
            EXPECT_EQ(s->SolutionList.empty(), !keep);
            // The two lists run in parallel, one entry each for a line, whether or not the lines
            // themselves are kept.
            EXPECT_EQ(s->SolutionOneEquationForms.size(), s->SolutionValues.size());
            texts[keep] = SolutionListText(*s);
        }
        // Two empty texts would be equal as well, so the comparison needs proof that something was
        // written.
        EXPECT_GT(texts[true].size(), 0u);
        EXPECT_EQ(texts[false], texts[true]);
    }
}

TEST(RunAsDrawCommand, TurnsDrawingOnForTheRunOnly) {
    auto s = freshProblem('2');
    // Drawing is off again when the command returns, so it has to be read from inside the run, at
    // the first plotted point. The helper draw would not do here, as it turns Drawing on itself.
    struct Watch : test::RecordingView {
        bool sawDrawing = false;
        void PlotPoint(double x, double y) override {
            sawDrawing = state->Drawing;
            RecordingView::PlotPoint(x, y);
        }
    } view;
    view.state = s.get();
    RunAsDrawCommand(*s, view);
    EXPECT_TRUE(view.sawDrawing);
    EXPECT_FALSE(s->Drawing);
    EXPECT_TRUE(s->FunctionCalled);
}

} // namespace
} // namespace kivo

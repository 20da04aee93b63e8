/*
 * Checks the pursuit mode at two levels: PurFValues, which turns the positions of two points into
 * their velocities, and Evaluate, which makes whole runs from it. The tests share the problem
 * built by chase and change a few of its fields before the call. Each run draws into a
 * RecordingView that was given its pointer to the problem beforehand, so what was drawn can be
 * counted against the lines of SolutionList and the rows of X.
 */
#include "solver/pursuit.h"

#include "common/solver_test_support.h"
#include "solver/run.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kivo {
namespace {

using test::freshProblem;

/// Pursued point moving with (1, 0) from (0, 0), pursuer at (0, -2).
std::unique_ptr<ProblemState> chase(double ratio) {
    auto s = freshProblem('4');
    s->F1Str = "1";
    s->F2Str = "0";
    // PurSpeed is a ratio, not a speed: the pursuer moves at PurSpeed times the current speed of
    // the pursued point.
    s->PurSpeed = ratio;
    s->Init[4] = -2;
    s->X4 = -2;
    return s;
}

struct VelocityCase {
    double ratio;
    double f3, f4;
};

class PursuerVelocity : public ::testing::TestWithParam<VelocityCase> {};

TEST_P(PursuerVelocity, PointsAtThePursuedPointWithTheRatioOfItsSpeed) {
    const VelocityCase& c = GetParam();
    auto s = chase(c.ratio);
    // From (0, -2) the pursued point at (0, 0) lies in the direction (0, 2) / 2 = (0, 1). The
    // formulas give it the speed 1, so a ratio of 2 yields (0, 2). These numbers are exact in
    // binary, so EXPECT_EQ will do.
    PurFValues(*s, 0, 0, 0, 0, -2, 0);
    EXPECT_EQ(s->F1, 1);
    EXPECT_EQ(s->F2, 0);
    EXPECT_EQ(s->F3, c.f3);
    EXPECT_EQ(s->F4, c.f4);
    EXPECT_EQ(s->F5, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, PursuerVelocity,
                         ::testing::Values(VelocityCase{1, 0, 1}, VelocityCase{2, 0, 2}));

TEST(PurFValues, APursuerOnThePursuedPointKeepsThePreviousValues) {
    auto s = chase(1);
    s->F1Str = "1/0"; // would fail if it were evaluated
    s->F1 = 7;
    s->F2 = 8;
    s->F3 = 9;
    s->F4 = 10;
    s->F5 = 11;
    // Both points are at (1.5, -1), so the distance to divide by is 0. PurFValues has to return
    // before it evaluates F1Str or writes a velocity.
    PurFValues(*s, 0, 1.5, -1, 1.5, -1, 0);
    EXPECT_EQ(s->F1, 7);
    EXPECT_EQ(s->F3, 9);
    EXPECT_EQ(s->F5, 11);
    EXPECT_FALSE(s->FuncError);
}

TEST(PurFValues, APursuedPointAtRestStopsThePursuer) {
    auto s = chase(3);
    s->F2Str = "0*X3";
    s->F1Str = "0";
    // The pursuer at (4, 3) is 5 away from the origin and has a direction, (-0.8, -0.6), but its
    // speed is 3 * 0 = 0. A result of -0.0 passes too, since it compares equal to 0.
    PurFValues(*s, 0, 0, 0, 4, 3, 0);
    EXPECT_EQ(s->F3, 0);
    EXPECT_EQ(s->F4, 0);
}

TEST(PurFValues, AFormulaErrorEndsTheEvaluation) {
    auto s = chase(1);
    s->F2Str = "sqrt(-1)";
    s->F3 = 5;
    PurFValues(*s, 0, 0, 0, 0, -2, 0);
    EXPECT_TRUE(s->FuncError);
    // F1Str evaluates well and F2Str fails; the pursuer's velocity needs both, so F3 is left as it
    // was.
    EXPECT_EQ(s->F3, 5);
}

TEST(PursuitRun, DrawsEveryStepAndRemembersThePositions) {
    auto s = chase(1);
    test::RecordingView view;
    view.state = s.get();
    s->Drawing = true;
    Evaluate(*s, view);
    ASSERT_EQ(view.purPlotPoints.size(), 2u);
    EXPECT_EQ(view.purPlotPoints[0].y, -2); // the pursuer first
    EXPECT_EQ(view.purPlotPoints[1].y, 0);
    EXPECT_EQ(view.trajectories2.size(), 50u) << "blinking is on in a fresh problem";
    EXPECT_TRUE(view.trajectories1.empty());
    ASSERT_EQ(s->SolutionList.size(), 51u);
    // A line holds t and then X1 to X4, the pursued point before the pursuer, the reverse of the
    // drawing order. In the table t is column 1, so Xi stands in column i + 1.
    EXPECT_EQ(s->SolutionList[0], "   0.000    0.0000    0.0000    0.0000   -2.0000");
    EXPECT_NEAR(s->TMP1, 5, 1e-9);
    EXPECT_EQ(s->TMP1, s->X[51][2]);
    EXPECT_EQ(s->TMP4, s->X[51][5]);
    // The pursuer closes in from below and never overtakes.
    EXPECT_LT(s->TMP4, 0);
    EXPECT_GT(s->TMP4, -2);
    EXPECT_FALSE(s->TolError || s->FuncError);

    s->BlinkingOn = false;
    test::RecordingView plain;
    plain.state = s.get();
    Evaluate(*s, plain);
    EXPECT_EQ(plain.trajectories1.size(), 50u);
    EXPECT_TRUE(plain.trajectories2.empty());
}

TEST(PursuitRun, APursuerStartingOnThePursuedPointStartsFromRest) {
    auto s = chase(1);
    // X4 keeps the -2 that chase gave it; the run has to take its start from Init alone.
    s->Init[4] = 0;
    s->F1 = s->F2 = 100;  // left over from some earlier evaluation
    s->TokenError = true; // and so is the flag of an unreadable dialog entry
    test::RecordingView view;
    view.state = s.get();
    s->Drawing = true;
    Evaluate(*s, view);
    ASSERT_EQ(s->SolutionList.size(), 51u);
    EXPECT_FALSE(s->TolError);
    // No stage ever has a direction for the pursuer, so nothing is evaluated and, starting
    // from rest, neither point moves (rather than drifting with the stale values).
    EXPECT_EQ(s->X[51][2], 0);
    EXPECT_EQ(s->X[51][5], 0);
}

TEST(PursuitRun, CancelStopsBeforeTheNextStep) {
    auto s = chase(1);
    test::RecordingView view;
    view.state = s.get();
    view.cancelAtTrajectory = 5;
    s->Drawing = true;
    Evaluate(*s, view);
    EXPECT_EQ(view.trajectories2.size(), 5u);
    EXPECT_TRUE(s->Drawing);
    // Step 5 was already computed when its trajectory brought the cancel, so it keeps its line:
    // the start and five steps.
    EXPECT_EQ(s->SolutionList.size(), 6u);
}

TEST(PursuitRun, CancelWhileComputingStopsBeforeTheNextStep) {
    auto s = chase(1);
    test::TickingClock clock;
    clock.tick = std::chrono::milliseconds(5); // 20 ms every four steps
    test::RecordingView view;                  // draws its steps without servicing events
    view.state = s.get();
    view.cancelAtEvent = 2;
    s->Drawing = true;
    Evaluate(*s, view, clock.clock());
    EXPECT_EQ(view.events, 2);
    EXPECT_EQ(view.trajectories2.size(), 7u) << "the second service comes before step 8";
    EXPECT_EQ(s->SolutionList.size(), 8u);
    EXPECT_TRUE(s->Drawing);
    EXPECT_FALSE(s->TolError || s->FuncError);
}

TEST(PursuitRun, TheChangeLimitEndsTheRunSilently) {
    auto s = chase(1);
    s->F1Str = "20000*U(t-0.25)"; // jumps in step 3 (0.2 .. 0.3)
    test::RecordingView view;
    view.state = s.get();
    s->Drawing = true;
    Evaluate(*s, view);
    EXPECT_FALSE(s->TolError);
    EXPECT_GE(s->Tol, 100) << "Evaluate ended before putting Tol back";
    EXPECT_EQ(view.trajectories2.size(), 3u) << "the rejected step is drawn";
    // The lines are the start and steps 1 and 2, the trajectories are steps 1 to 3: both counts
    // are 3, but for different rows.
    EXPECT_EQ(s->SolutionList.size(), 3u);
}

} // namespace
} // namespace kivo

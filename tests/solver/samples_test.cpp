#include "solver/samples.h"

#include "common/solver_test_support.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kivo {
namespace {

using test::freshProblem;
using test::RecordingFieldView;
using test::WorldLine;

/// The recorded segments cut into curves: a curve goes on while each segment starts where
/// the one before ended.
std::vector<std::vector<WorldLine>> curvesOf(const std::vector<WorldLine>& segments) {
    std::vector<std::vector<WorldLine>> curves;
    for (const WorldLine& seg : segments) {
        if (curves.empty() || curves.back().back().x1 != seg.x0 ||
            curves.back().back().y1 != seg.y0)
            curves.emplace_back();
        curves.back().push_back(seg);
    }
    return curves;
}

bool strictlyInside(const ProblemState& s, double t, double x) {
    return s.MinX < t && t < s.MaxX && s.MinY < x && x < s.MaxY;
}

TEST(Curves, AZeroSlopeGivesFourLevelLinesFromFourStartsEachWay) {
    auto s = freshProblem('1'); // X1' = 0 on -5..5 x -5..5
    RecordingFieldView view;
    Curves(*s, view);
    const auto curves = curvesOf(view.segments);
    ASSERT_EQ(curves.size(), 32u) << "4 x 4 start points inside the window, forward and back";
    const double starts[] = {-3, -1, 1, 3};
    int n = 0;
    for (double t0 : starts)     // outer: across
        for (double x0 : starts) // inner: up
            for (int direction : {1, -1}) {
                SCOPED_TRACE(testing::Message() << "(" << t0 << ", " << x0 << ") " << direction);
                const auto& c = curves[n++];
                EXPECT_NEAR(c.front().x0, t0, 1e-12);
                EXPECT_EQ(c.front().y0, x0);
                for (const WorldLine& seg : c) {
                    EXPECT_EQ(seg.y1, x0);
                    EXPECT_NEAR(seg.x1 - seg.x0, 0.05 * direction, 1e-12);
                }
                // From just inside one border to just inside the other.
                const double end = c.back().x1;
                if (direction > 0) {
                    EXPECT_LT(end, 5);
                    EXPECT_GE(end + 0.05, 5 - 1e-9);
                } else {
                    EXPECT_GT(end, -5);
                    EXPECT_LE(end - 0.05, -5 + 1e-9);
                }
            }
}

TEST(Curves, NoSegmentLeavesTheWindow) {
    // Each steep or growing slope leaves the window through its top or bottom: the curve
    // stops at its last point inside.
    const char* formulas[] = {"10", "-10", "X1*X1", "t*X1", "1/(t-0.001)", "exp(X1*X1)"};
    for (const char* f : formulas) {
        SCOPED_TRACE(f);
        auto s = freshProblem('1');
        s->F1Str = f;
        RecordingFieldView view;
        Curves(*s, view);
        ASSERT_FALSE(view.segments.empty());
        for (const WorldLine& seg : view.segments) {
            ASSERT_TRUE(strictlyInside(*s, seg.x0, seg.y0));
            ASSERT_TRUE(strictlyInside(*s, seg.x1, seg.y1));
        }
    }
    auto s = freshProblem('1');
    s->F1Str = "10";
    RecordingFieldView view;
    Curves(*s, view);
    const auto curves = curvesOf(view.segments);
    const WorldLine& last = curves.front().back(); // forward from (-3, -3)
    EXPECT_LT(last.y1, 5);
    EXPECT_GE(last.y1 + 0.5, 5 - 1e-9) << "the curve ends one step short of the border";
    EXPECT_NEAR(last.x1, -3 + 0.05 * 15, 1e-9);
}

TEST(Curves, StartPointsFollowTheWindow) {
    // A fifth of each range: starts at t = 2, 4, 6, 8 and x = 0.4, 0.8, 1.2, 1.6.
    auto s = freshProblem('1');
    s->MinX = 0;
    s->MaxX = 10;
    s->MinY = 0;
    s->MaxY = 2;
    s->F1Str = "0";
    RecordingFieldView view;
    Curves(*s, view);
    const auto curves = curvesOf(view.segments);
    ASSERT_EQ(curves.size(), 32u);
    EXPECT_NEAR(curves[0].front().x0, 2, 1e-12);
    EXPECT_NEAR(curves[0].front().y0, 0.4, 1e-12);
    EXPECT_NEAR(curves[7].front().y0, 1.6, 1e-12);
    EXPECT_NEAR(curves[8].front().x0, 4, 1e-12);
    EXPECT_NEAR(curves[31].front().x0, 8, 1e-12);
}

TEST(Curves, EndsWhereTheStepCannotMoveT) {
    auto s = freshProblem('1');
    s->MinX = 1e17;
    s->MaxX = 2e17;
    RecordingFieldView view;
    Curves(*s, view);
    EXPECT_TRUE(view.segments.empty());
    EXPECT_EQ(view.events, 0);
}

TEST(Curves, LeavesTheLastValuesUsedAndStoresNothing) {
    auto s = freshProblem('1');
    s->F1Str = "0";
    s->SolutionList = {"   0.000     1.0000"};
    s->X[1][2] = 1.5;
    RecordingFieldView view;
    Curves(*s, view);
    // The last curve goes backward from (3, 3) and stops just inside the left border.
    EXPECT_GT(s->T, -5);
    EXPECT_LT(s->T, -4.9);
    EXPECT_EQ(s->X1, 3);
    EXPECT_EQ(s->SolutionList, std::vector<std::string>{"   0.000     1.0000"});
    EXPECT_EQ(s->X[1][2], 1.5);
    EXPECT_EQ(s->X[2][2], 0.0);
}

TEST(Curves, AVeryWideWindowLetsEventsInAndCanBeCancelled) {
    // 200000 steps per curve: Cancel Draw stops the samples at the first look at the events.
    auto s = freshProblem('1');
    s->MinX = 0;
    s->MaxX = 10000;
    s->Drawing = true;
    RecordingFieldView view;
    view.state = s.get();
    view.cancelAtEvent = 1;
    Curves(*s, view);
    EXPECT_EQ(view.events, 1);
    EXPECT_EQ(view.segments.size(), static_cast<size_t>(kSampleStepsPerEventCheck));
    EXPECT_TRUE(s->Drawing) << "a cancelled drawing sets Drawing on again, as a run does";
}

} // namespace
} // namespace kivo

/*
 * Checks the direction field: Direction gets a problem state and a view that records arrows in
 * world coordinates, and the tests recover grid, slope and length from the recorded end points.
 * The window, formulas and axes are set in the state before the call. The arrows arrive row by row
 * from the bottom left, so the index row * 29 + col finds one in an ordinary window. Further tests
 * check what the call leaves in the state and when a field is refused.
 */
#include "solver/direction_field.h"

#include "common/solver_test_support.h"
#include "solver/messages.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace kivo {
namespace {

using test::freshProblem;
using test::RecordingFieldView;
using test::RecordingSink;
using test::WorldLine;

// An arrow is centred on its grid point, so the middle of its shaft gives that point back.
double centreX(const WorldLine& a) {
    return (a.x0 + a.x1) / 2;
}
double centreY(const WorldLine& a) {
    return (a.y0 + a.y1) / 2;
}
double length(const WorldLine& a) {
    return std::hypot(a.x1 - a.x0, a.y1 - a.y0);
}

struct Window {
    double minX, maxX, minY, maxY;
};

void setWindow(ProblemState& s, const Window& w) {
    s.MinX = w.minX;
    s.MaxX = w.maxX;
    s.MinY = w.minY;
    s.MaxY = w.maxY;
}

// ---------------------------------------------------------------------------------------
// The grid

TEST(Direction, OrdinaryWindowsHaveTwentyNineRowsOfTwentyNineArrowsBottomToTop) {
    const Window windows[] = {
        {-5, 5, -5, 5},   // the start-up window: points at -4.6667, -4.3333, ..., 4.6667
        {0, 30, -1, 2},   // hx 1, hy 0.1
        {-1, 1, 100, 400} // hy 10
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(testing::Message()
                     << w.minX << ".." << w.maxX << " x " << w.minY << ".." << w.maxY);
        auto s = freshProblem('1');
        setWindow(*s, w);
        RecordingFieldView view;
        ASSERT_TRUE(Direction(*s, view));
        ASSERT_EQ(view.arrows.size(), 29u * 29u);
        // A range is divided into 30 steps and the points on the borders are left out, hence 29 a
        // line. For -5..5 the step is 0.3333 and the first point -5 + 0.3333 = -4.6667.
        const double hx = (w.maxX - w.minX) / 30, hy = (w.maxY - w.minY) / 30;
        for (int row = 0; row < 29; ++row)
            for (int col = 0; col < 29; ++col) {
                const WorldLine& a = view.arrows[row * 29 + col];
                EXPECT_NEAR(centreX(a), w.minX + (col + 1) * hx, 1e-9 * (w.maxX - w.minX));
                EXPECT_NEAR(centreY(a), w.minY + (row + 1) * hy, 1e-9 * (w.maxY - w.minY));
            }
    }
    auto s = freshProblem('1');
    RecordingFieldView view;
    Direction(*s, view);
    EXPECT_NEAR(centreX(view.arrows.front()), -4.6667, 5e-5);
    EXPECT_NEAR(centreY(view.arrows.front()), -4.6667, 5e-5);
    EXPECT_NEAR(centreX(view.arrows[1]), -4.3333, 5e-5);
    EXPECT_NEAR(centreY(view.arrows[29]), -4.3333, 5e-5) << "the second row lies above the first";
    EXPECT_NEAR(centreX(view.arrows.back()), 4.6667, 5e-5);
    EXPECT_NEAR(centreY(view.arrows.back()), 4.6667, 5e-5);
}

TEST(Direction, TheToleranceNeverMakesAGridLineLongerThanThirtyPoints) {
    struct Case {
        Window w;
        size_t perLine;
    };
    const Case cases[] = {
        {{0, 1, 0, 1}, 29},
        // hx 0.01: the tolerance of 0.02 would reach one point past the border.
        {{0, 0.3, 0, 0.3}, 30},
        // hx 1e-9: the tolerance would reach millions of points past the border.
        {{0, 3e-8, 0, 3e-8}, 30},
        // hy too small to move y at all: the rows would never end.
        {{-5, 5, 1e17, 1e17 + 64}, 29},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w.maxX - c.w.minX << " x " << c.w.minY);
        auto s = freshProblem('1');
        setWindow(*s, c.w);
        RecordingFieldView view;
        Direction(*s, view);
        // The window at 1e17 has 30 rows of 29 arrows. Neighbouring doubles are 16 apart there, so
        // adding the row step 64/30 = 2.13 gives the same y again, and the limit of 30 is what
        // ends the rows.
        const size_t rows = c.w.minY > 1e16 ? 30 : c.perLine;
        EXPECT_EQ(view.arrows.size(), rows * c.perLine);
    }
}

// ---------------------------------------------------------------------------------------
// One equation: the slope

TEST(Direction, OneEquationShaftsAreAnEightiethOfTheSmallerRangeEachWayAlongTheSlope) {
    struct Case {
        Window w;
        const char* formula;
        double shaft; // 2L
    };
    // The full shaft is a fortieth of the smaller range: 10/40 = 0.25, 2/40 = 0.05 and 4/40 = 0.1,
    // whatever the slope.
    const Case cases[] = {
        {{-5, 5, -5, 5}, "0", 0.25},
        {{-5, 5, -5, 5}, "1", 0.25},
        {{-5, 5, -5, 5}, "-3", 0.25},
        {{-5, 5, -5, 5}, "t*X1", 0.25},
        {{-5, 5, -5, 5}, "1E6", 0.25},
        {{0, 2, -10, 10}, "X1", 0.05}, // the horizontal range is the smaller
        {{-100, 100, 0, 4}, "t", 0.1}, // the vertical range is the smaller
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.formula << " on " << c.w.maxX - c.w.minX << " x " << c.w.maxY - c.w.minY);
        auto s = freshProblem('1');
        setWindow(*s, c.w);
        s->F1Str = c.formula;
        RecordingFieldView view;
        ASSERT_TRUE(Direction(*s, view));
        ASSERT_EQ(view.arrows.size(), 841u);
        for (const WorldLine& a : view.arrows) {
            EXPECT_NEAR(length(a), c.shaft, 1e-12 * c.shaft);
            EXPECT_GT(a.x1, a.x0) << "the arrow points towards increasing t";
            const double t = centreX(a), x = centreY(a);
            // The expected slope is worked out again from the arrow's centre, t across and x up; a
            // formula that is none of the three named here is read as a constant.
            const double slope = std::string(c.formula) == "t*X1" ? t * x
                                 : std::string(c.formula) == "X1" ? x
                                 : std::string(c.formula) == "t"  ? t
                                                                  : std::stod(c.formula);
            // The margin grows with the slope: at 1E6 the shaft is just 2.5e-7 wide, so rounding
            // in x1 - x0 shows strongly in the quotient.
            EXPECT_NEAR((a.y1 - a.y0) / (a.x1 - a.x0), slope, 1e-6 * (1 + std::fabs(slope)));
        }
    }
}

TEST(Direction, LeavesTheLastValuesUsedAndStoresNothing) {
    auto s = freshProblem('1');
    s->F1Str = "X1-t";
    // A stored solution is put in first to show that drawing the field neither adds to it nor
    // clears it.
    s->SolutionList = {"   0.000     1.0000"};
    s->X[1][2] = 1.5;
    RecordingFieldView view;
    Direction(*s, view);
    // The grid runs left to right and bottom to top, so the top right point is the last one
    // evaluated.
    EXPECT_NEAR(s->T, 4.6667, 5e-5);
    EXPECT_NEAR(s->X1, 4.6667, 5e-5);
    EXPECT_EQ(s->SolutionList, std::vector<std::string>{"   0.000     1.0000"});
    EXPECT_EQ(s->X[1][2], 1.5);
    EXPECT_EQ(s->X[2][2], 0.0);
}

// ---------------------------------------------------------------------------------------
// Two equations: the velocity

TEST(Direction, TwoEquationShaftsRunAlongTheVelocityAtTheSameWorldLength) {
    struct Case {
        Window w;
        const char* f1;
        const char* f2;
    };
    const Case cases[] = {
        {{-5, 5, -5, 5}, "X2", "-X1"},
        {{-5, 5, -1, 1}, "X2", "-X1-0.1*X2"}, // hy differs from hx: still 0.6 hx long
        {{0, 3, 0, 3}, "t", "1"},             // t keeps the value it has
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.f1 << ", " << c.f2);
        auto s = freshProblem('2');
        setWindow(*s, c.w);
        s->F1Str = c.f1;
        s->F2Str = c.f2;
        // Neither axis carries t in a two-equation field, so a formula with t takes the value from
        // the state, 2.5, at all points, and the field has to leave it unchanged.
        s->T = 2.5;
        RecordingFieldView view;
        ASSERT_TRUE(Direction(*s, view));
        ASSERT_EQ(view.arrows.size(), 841u);
        // The length follows the horizontal step alone: 0.6 * 10/30 = 0.2 in the first two
        // windows, although the second is just 2 high.
        const double hx = (c.w.maxX - c.w.minX) / 30;
        for (const WorldLine& a : view.arrows) {
            const double x = centreX(a), y = centreY(a);
            const double u = std::string(c.f1) == "t" ? 2.5 : y;
            const double v = std::string(c.f2) == "1"     ? 1
                             : std::string(c.f2) == "-X1" ? -x
                                                          : -x - 0.1 * y;
            // A zero velocity has no direction to compare; the next test covers such arrows.
            if (u == 0 && v == 0) continue;
            EXPECT_NEAR(length(a), 0.6 * hx, 1e-12);
            const double dx = a.x1 - a.x0, dy = a.y1 - a.y0;
            // The cross product is 0 for parallel vectors in either sense; the positive dot
            // product below rules out an arrow pointing backwards.
            EXPECT_NEAR(dx * v - dy * u, 0, 1e-9 * std::hypot(u, v)) << "along the velocity";
            EXPECT_GT(dx * u + dy * v, 0) << "pointing the way it goes";
        }
        EXPECT_EQ(s->T, 2.5);
    }
}

TEST(Direction, AZeroVelocityCollapsesTheArrowOntoItsGridPoint) {
    auto s = freshProblem('2'); // both right-hand sides 0
    RecordingFieldView view;
    ASSERT_TRUE(Direction(*s, view));
    ASSERT_EQ(view.arrows.size(), 841u);
    for (const WorldLine& a : view.arrows) {
        EXPECT_EQ(a.x0, a.x1);
        EXPECT_EQ(a.y0, a.y1);
    }
    // Index 30 is the second arrow of the second row, at -5 + 2/3 in both directions.
    EXPECT_NEAR(view.arrows[30].x0, -4.3333, 5e-5);
    EXPECT_NEAR(view.arrows[30].y0, -4.3333, 5e-5);
}

TEST(Direction, AFailingRightHandSideUsesWhatTheEvaluationLeft) {
    // ln(X1) fails left of the vertical axis, leaving F1 at 0 and F2 from the point before:
    // the first point of the row at y = 0.6667 gets F2 = 0.3333 - 0.5 from the end of the
    // row below, so its arrow points down although X2 - 0.5 is positive there.
    auto s = freshProblem('2');
    s->F1Str = "ln(X1)";
    s->F2Str = "X2-0.5";
    RecordingFieldView view;
    ASSERT_TRUE(Direction(*s, view));
    // Row 16, counted from 0, lies at -5 + 17/3 = 0.6667, and its first arrow is at the left edge,
    // where X1 is negative.
    const WorldLine& a = view.arrows[16 * 29];
    EXPECT_NEAR(centreY(a), 0.6667, 5e-5);
    EXPECT_EQ(a.x0, a.x1);
    EXPECT_LT(a.y1, a.y0);
    // The last arrow of that row is at X1 = 4.6667, where ln gives about 1.54 and X2 - 0.5 is
    // 0.1667, both positive.
    const WorldLine& right = view.arrows[16 * 29 + 28];
    EXPECT_GT(right.x1, right.x0) << "where ln(X1) is defined the velocity is its own";
    EXPECT_GT(right.y1, right.y0);
}

// ---------------------------------------------------------------------------------------
// Where the field applies

TEST(Direction, TheTwoEquationFieldNeedsX1AcrossAndX2Up) {
    struct Case {
        char choice;
        int m, horAns, verAns;
        bool drawn;
    };
    // The choice '2' wants the axes 1 and 2 in that order; swapped, repeated or with 0 across they
    // are refused.
    const Case cases[] =
        {
            {'1', 1, 0, 1, true},  {'2', 2, 1, 2, true},  {'2', 2, 2, 1, false},
            {'2', 2, 0, 2, false}, {'2', 2, 0, 1, false}, {'2', 2, 2, 2, false},
            {'3', 3, 0, 3, true}, // not offered there, and not checked
        };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.choice << " " << c.horAns << "/" << c.verAns);
        auto s = freshProblem(c.choice, c.m);
        s->HorAns = c.horAns;
        s->VerAns = c.verAns;
        RecordingSink sink;
        s->Messages = &sink;
        RecordingFieldView view;
        EXPECT_EQ(Direction(*s, view), c.drawn);
        // The predicate has to agree with what Direction really does, so both are asked about the
        // same state.
        EXPECT_EQ(DirectionFieldApplies(*s), c.drawn);
        if (c.drawn) {
            EXPECT_EQ(view.arrows.size(), 841u);
            EXPECT_TRUE(sink.messages.empty());
        } else {
            EXPECT_TRUE(view.arrows.empty());
            EXPECT_EQ(sink.messages, std::vector<std::string>{"Direction Fields only apply to\n"
                                                              "Autonomous systems with\n"
                                                              "x1 as horizontal axis and\n"
                                                              "x2 as vertical axis."});
        }
    }
}

} // namespace
} // namespace kivo

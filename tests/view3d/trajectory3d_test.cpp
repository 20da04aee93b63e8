// What the 3-D view reads and computes apart from drawing: the trajectory's coordinates and
// bounds, the rows handed over by "Draw in 3D", the zoom scale and the rotation angles.
#include "view3d/trajectory3d.h"

#include "solver/integrator.h"
#include "solver/run.h"
#include "solver/run_view.h"

#include <gtest/gtest.h>

#include <memory>

namespace kivo {
namespace {

/// A three-equation problem as the main menu opens it, with the given right-hand sides.
std::unique_ptr<ProblemState> threeEquations(const char* f1, const char* f2, const char* f3) {
    auto s = std::make_unique<ProblemState>();
    s->Choice = '3';
    s->M = 3;
    Chosen(*s, 1440, 900);
    s->F1Str = f1;
    s->F2Str = f2;
    s->F3Str = f3;
    return s;
}

void run(ProblemState& s) {
    NullRunView view;
    RunAsDrawCommand(s, view);
}

TEST(Trajectory3D, ReadsX2X3X1AndBoundsOverEveryEntry) {
    auto x = std::make_unique<XArray>();
    for (int r = 1; r <= 4; ++r)
        (*x)[r] = XRow{{{0.5 * r, 10.0 + r, -20.0 - r, 30.0 * r, 0, 0}}};
    auto t = std::make_unique<Trajectory3D>();
    bool changed = false;
    ASSERT_TRUE(t->Load(*x, 4, &changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(t->TX[2], -22.0); // X2
    EXPECT_EQ(t->TY[3], 90.0);  // X3
    EXPECT_EQ(t->TZ[4], 14.0);  // X1
    // The zeros past the rows read count too: the X2 values are all negative, so TMaxX is 0.
    EXPECT_EQ(t->TMinX, -24.0);
    EXPECT_EQ(t->TMaxX, 0.0);
    EXPECT_EQ(t->TMinY, 0.0);
    EXPECT_EQ(t->TMaxY, 120.0);
    EXPECT_EQ(t->TMinZ, 0.0);
    EXPECT_EQ(t->TMaxZ, 14.0);

    // Loading the same rows again changes nothing.
    ASSERT_TRUE(t->Load(*x, 4, &changed));
    EXPECT_FALSE(changed);

    // A shorter trajectory leaves the rest of the longer one in place, and in the bounds.
    auto y = std::make_unique<XArray>();
    for (int r = 1; r <= 3; ++r)
        (*y)[r] = XRow{{{0, 1, 1, 1, 0, 0}}};
    ASSERT_TRUE(t->Load(*y, 3, &changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(t->TX[4], -24.0);
    EXPECT_EQ(t->TMaxY, 120.0);
    EXPECT_EQ(t->TMinX, -24.0);
}

TEST(Trajectory3D, TooFewRowsReadNothingAndRowsStopAtTheTable) {
    auto x = std::make_unique<XArray>();
    for (int r = 1; r <= kRows; ++r)
        (*x)[r] = XRow{{{0, 1, 2, 3, 0, 0}}};
    (*x)[kRows] = XRow{{{0, -7, -8, -9, 0, 0}}};
    for (int last : {-1, 0, 1, 2}) {
        SCOPED_TRACE(last);
        auto t = std::make_unique<Trajectory3D>();
        t->TMaxX = 5; // bounds of an earlier drawing stay
        bool changed = true;
        EXPECT_FALSE(t->Load(*x, last, &changed));
        EXPECT_FALSE(changed);
        EXPECT_EQ(t->TX[1], 0.0);
        EXPECT_EQ(t->TMaxX, 5.0);
    }
    auto t = std::make_unique<Trajectory3D>();
    ASSERT_TRUE(t->Load(*x, kRows + 5000));
    EXPECT_EQ(t->TX[kRows], -8.0);
    EXPECT_EQ(t->TMinZ, -7.0);
    EXPECT_EQ(t->TMaxZ, 1.0);
}

TEST(RowsFor3D, TheListLessOneButNoRowPastTheRun) {
    struct Case {
        const char* name;
        bool backward;
        double end;
        double step;
        int expected;
    };
    const Case cases[] = {
        // 101 list lines: the last computed point is not handed over.
        {"forward, 101 lines", false, 10, 0.1, 100},
        {"forward, 3 lines", false, 0.2, 0.1, 2},
        // The list holds both passes (202 lines), the table the forward run's 101 rows.
        {"backward and forward", true, 10, 0.1, 101},
        // 20000 list lines, 10000 rows: never past the table.
        {"backward, cut to the table", true, 5000, 0.5, kRows},
        {"forward, cut to the table", false, 5000, 0.5, kRows - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = threeEquations("0", "1", "0");
        s->Backward = c.backward;
        s->DMaxT = c.end;
        s->Step = s->H = c.step;
        run(*s);
        EXPECT_EQ(RowsFor3D(*s), c.expected);
    }

    auto s = threeEquations("0", "0", "0");
    EXPECT_EQ(RowsFor3D(*s), 0) << "nothing run yet";
    s->SolutionList.assign(50, "line");
    EXPECT_EQ(RowsFor3D(*s), 0) << "lines without rows in the table";
}

TEST(ZoomScale, FollowsTheSpinBoxRule) {
    const std::pair<int, double> cases[] = {{1, 1},    {3, 3},    {20, 20},  {0, 0.8},
                                            {-1, 0.6}, {-2, 0.5}, {-5, 0.2}, {-20, 0.05}};
    for (auto [v, scale] : cases)
        EXPECT_DOUBLE_EQ(ZoomScale(v), scale) << v;
}

TEST(RotationAngle, WholeDegreesReducedWithTheSignOfTheDividend) {
    struct Case {
        int start;
        double pointer;
        int angle;
    };
    const Case cases[] = {
        {0, 400, -40},  {0, 40, -40},  {0, 360, 0},       {0, -400, 40}, {-30, 400, -70},
        {-30, 10, -40}, {-30, -30, 0}, {-30, 0, -30},     {0, 0.5, 0},   {0, 1.5, -2},
        {0, 2.5, -2},   {0, 719.6, 0}, {-30, 1000, -310},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RotationAngle(c.start, c.pointer), c.angle) << c.start << " " << c.pointer;
}

} // namespace
} // namespace kivo

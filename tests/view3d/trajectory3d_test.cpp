// What the 3-D view reads and computes apart from drawing: the trajectory's coordinates and
// bounds, the rows handed over by "Draw in 3D", the zoom scale and the rotation angles.
#include "view3d/trajectory3d.h"

#include "solver/integrator.h"
#include "solver/run.h"
#include "solver/run_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

/// The Lorenz attractor as "Draw in 3D" hands it over: X1 from -20 to 20, X3 up to 48.
std::unique_ptr<ProblemState> lorenz() {
    auto s = threeEquations("10*(X2-X1)", "X1*(28-X3)-X2", "X1*X2-8/3*X3");
    s->Init[1] = 1;
    s->Init[2] = 1;
    s->Init[3] = 1;
    s->DMaxT = 30;
    s->Step = s->H = 0.01;
    run(*s);
    s->Last = RowsFor3D(*s);
    return s;
}

/// The largest |ndc| of the rows and the middle of their projection.
struct Seen {
    double largest = 0, midX = 0, midY = 0;
    bool allInFront = true;
};
Seen seen(const Trajectory3D& t, int rows, double scale, const Placing3D& p, double aspect) {
    double loX = 1e300, hiX = -1e300, loY = 1e300, hiY = -1e300;
    Seen out;
    for (int i = 1; i <= rows; ++i) {
        double x = 0, y = 0;
        if (!ProjectPoint(t.TX[i], t.TY[i], t.TZ[i], scale, p, aspect, x, y)) {
            out.allInFront = false;
            continue;
        }
        loX = std::min(loX, x), hiX = std::max(hiX, x);
        loY = std::min(loY, y), hiY = std::max(hiY, y);
    }
    out.largest = std::max({-loX, hiX, -loY, hiY});
    out.midX = (loX + hiX) / 2;
    out.midY = (loY + hiY) / 2;
    return out;
}

// "Fit": at scale 1 most of the Lorenz curve lies outside the view; fitted, every point is
// inside, the curve reaches the margin (it fills the area), and it is centred, also for a
// view turned by the left-button drag, whose turn the fit keeps.
TEST(FitTrajectory, TheWholeCurveFillsTheAreaCentred) {
    const auto s = lorenz();
    ASSERT_GT(s->Last, 2000);
    auto t = std::make_unique<Trajectory3D>();
    ASSERT_TRUE(t->Load(s->X, s->Last));
    const struct {
        int width, height;
        double yaw, pitch;
    } cases[] = {{718, 565, 0, 0},
                 {1102, 691, 0, 0},
                 {300, 700, 0, 0},
                 {718, 565, 35, -20},
                 {1102, 691, 170, 80}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.width << "x" << c.height << " turned " << c.yaw << ", " << c.pitch);
        const double aspect = static_cast<double>(c.width) / c.height;
        Placing3D turn;
        turn.yaw = c.yaw;
        turn.pitch = c.pitch;
        EXPECT_GT(seen(*t, s->Last, 1, turn, aspect).largest, 1.5) << "not in view at scale 1";
        const Fit3D fit = FitTrajectory(*t, s->Last, c.width, c.height, turn);
        EXPECT_EQ(fit.placing.yaw, c.yaw);
        EXPECT_EQ(fit.placing.pitch, c.pitch);
        const Seen fitted = seen(*t, s->Last, fit.scale, fit.placing, aspect);
        EXPECT_TRUE(fitted.allInFront);
        EXPECT_LE(fitted.largest, kFit3DMargin + 1e-9);
        EXPECT_GE(fitted.largest, kFit3DMargin - 0.01);
        EXPECT_NEAR(fitted.midX, 0, 0.02);
        EXPECT_NEAR(fitted.midY, 0, 0.02);
    }
}

TEST(FitTrajectory, NothingToFitLeavesTheScaleAtOne) {
    auto t = std::make_unique<Trajectory3D>();
    Placing3D turn;
    turn.yaw = 20;
    turn.shiftX = 3;
    const Fit3D none = FitTrajectory(*t, 0, 700, 500, turn);
    EXPECT_EQ(none.scale, 1);
    EXPECT_EQ(none.placing.shiftX, 0);
    EXPECT_EQ(none.placing.yaw, 20);
    // A single point: centred, at scale 1.
    auto x = std::make_unique<XArray>();
    for (int r = 1; r <= 3; ++r)
        (*x)[r][2] = 4, (*x)[r][3] = 5, (*x)[r][4] = 6;
    ASSERT_TRUE(t->Load(*x, 3));
    const Fit3D point = FitTrajectory(*t, 3, 700, 500, {});
    EXPECT_EQ(point.scale, 1);
    EXPECT_EQ(point.placing.centreX, 5);
    EXPECT_EQ(point.placing.centreY, 6);
    EXPECT_EQ(point.placing.centreZ, 4);
}

} // namespace
} // namespace kivo

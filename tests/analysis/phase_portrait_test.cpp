#include "analysis/phase_portrait.h"

#include "analysis/phase_portrait_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kivo {
namespace {

using test::planeProblem;

TEST(PhasePortrait, CentreOrbitsCloseAndStartsOnThemAreSkipped) {
    auto s = planeProblem({"X2", "-X1"}, -4, 4, -4, 4);
    PhaseSystem sys(*s);
    PortraitOptions o; // 8 x 8 starts on a 640 x 480 graph
    const PhasePortrait p = ComputePortrait(sys, PhaseWindow::FromState(*s), o);
    // The grid is symmetric: each circle passes through four starts (or eight), and only the
    // first of them is traced.
    EXPECT_GE(p.skipped, 48);
    EXPECT_EQ(static_cast<int>(p.orbits.size()) + p.skipped, 64);
    const double pixel = 8.0 / 480;
    for (const PortraitOrbit& orbit : p.orbits) {
        const double r = std::hypot(orbit.start[0], orbit.start[1]);
        for (const PlanePoint& x : orbit.points)
            ASSERT_NEAR(std::hypot(x[0], x[1]), r, 1e-5);
        // A circle inside the window is one turn, closed: it ends where it began. A larger
        // one is an arc that leaves the window both ways.
        const PlanePoint& first = orbit.points.front();
        const PlanePoint& last = orbit.points.back();
        if (r < 4) {
            EXPECT_EQ(first, orbit.start);
            EXPECT_EQ(last, orbit.start);
        } else {
            EXPECT_GE(std::max(std::fabs(first[0]), std::fabs(first[1])), 4);
            EXPECT_GE(std::max(std::fabs(last[0]), std::fabs(last[1])), 4);
        }
        // The arrow points the way the orbit turns (clockwise).
        EXPECT_NEAR(orbit.direction[0], orbit.start[1], 1e-12);
        EXPECT_NEAR(orbit.direction[1], -orbit.start[0], 1e-12);
    }
    // No two traced circles inside the window are closer than the spacing allows.
    for (std::size_t i = 0; i < p.orbits.size(); ++i)
        for (std::size_t j = 0; j < i; ++j) {
            const double ri = std::hypot(p.orbits[i].start[0], p.orbits[i].start[1]);
            const double rj = std::hypot(p.orbits[j].start[0], p.orbits[j].start[1]);
            if (ri < 4 && rj < 4) {
                EXPECT_GT(std::fabs(ri - rj), 2 * pixel);
            }
        }
}

TEST(PhasePortrait, SaddleOrbitsRunBothWaysToTheWindowEdge) {
    auto s = planeProblem({"X1", "-X2"}, -4, 4, -4, 4);
    PhaseSystem sys(*s);
    PortraitOptions o;
    o.columns = o.rows = 3; // starts at 0 and +-8/3: the one at the saddle is skipped
    const PhasePortrait p = ComputePortrait(sys, PhaseWindow::FromState(*s), o);
    EXPECT_EQ(p.orbits.size(), 8u);
    EXPECT_EQ(p.skipped, 1);
    for (const PortraitOrbit& orbit : p.orbits) {
        // X1 X2 is constant along each orbit; both ends reach the edge of the window (or the
        // axis the orbit runs along comes to rest at the saddle).
        const double c = orbit.start[0] * orbit.start[1];
        for (const PlanePoint& x : orbit.points)
            ASSERT_NEAR(x[0] * x[1], c, 1e-5);
        const auto edge = [](const PlanePoint& x) {
            return std::max(std::fabs(x[0]), std::fabs(x[1])) >= 4;
        };
        if (c != 0) {
            EXPECT_TRUE(edge(orbit.points.front()));
            EXPECT_TRUE(edge(orbit.points.back()));
        } else {
            EXPECT_TRUE(edge(orbit.points.front()) || edge(orbit.points.back()));
        }
    }
}

TEST(PhasePortrait, CancelKeepsTheOrbitsTracedSoFar) {
    auto s = planeProblem({"X2", "-SIN(X1)"}, -4, 4, -4, 4);
    PhaseSystem sys(*s);
    int calls = 0;
    sys.keepGoing = [&] { return ++calls < 300; };
    const PhasePortrait p = ComputePortrait(sys, PhaseWindow::FromState(*s), PortraitOptions{});
    EXPECT_TRUE(p.cancelled);
    EXPECT_LT(p.orbits.size(), 64u);
}

TEST(PhasePortrait, OnlyForAPlaneOfTwoEquations) {
    auto s = planeProblem({"X2", "X3", "-X1"}, -4, 4, -4, 4);
    PhaseSystem sys(*s);
    EXPECT_TRUE(ComputePortrait(sys, PhaseWindow::FromState(*s), PortraitOptions{}).notPlane);
}

} // namespace
} // namespace kivo

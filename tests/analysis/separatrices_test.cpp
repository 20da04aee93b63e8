#include "analysis/separatrices.h"

#include "analysis/phase_portrait_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace kivo {
namespace {

using test::planeProblem;

constexpr double kPi = 3.141592653589793;

/// The distance from p to the polyline.
double distanceTo(const std::vector<PlanePoint>& line, const PlanePoint& p) {
    double best = INFINITY;
    for (std::size_t k = 1; k < line.size(); ++k) {
        const PlanePoint& a = line[k - 1];
        const PlanePoint& b = line[k];
        const double dx = b[0] - a[0], dy = b[1] - a[1];
        const double len2 = dx * dx + dy * dy;
        double u = len2 > 0 ? ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / len2 : 0;
        u = std::clamp(u, 0.0, 1.0);
        best = std::min(best, std::hypot(a[0] + u * dx - p[0], a[1] + u * dy - p[1]));
    }
    return best;
}

int countEnds(const Separatrices& s, BranchEnd end) {
    return static_cast<int>(std::count_if(s.branches.begin(), s.branches.end(),
                                          [&](const SeparatrixBranch& b) { return b.end == end; }));
}

TEST(Separatrices, PendulumSaddlesAreJoinedThroughZeroPlusMinusTwo) {
    auto s = planeProblem({"X2", "-SIN(X1)"}, -4, 4, -3, 3);
    PhaseSystem sys(*s);
    const Separatrices sep = ComputeSeparatrices(sys, PhaseWindow::FromState(*s));
    ASSERT_EQ(sep.saddles.size(), 2u);
    EXPECT_NEAR(sep.saddles[0].x[0], -kPi, 1e-9);
    EXPECT_NEAR(sep.saddles[1].x[0], kPi, 1e-9);
    ASSERT_EQ(sep.branches.size(), 8u);
    // The four branches between the saddles reach the other saddle; the four outer ones
    // run out of the widened window toward the saddles at +-3 pi.
    EXPECT_EQ(countEnds(sep, BranchEnd::ReachedEquilibrium), 4);
    EXPECT_EQ(countEnds(sep, BranchEnd::LeftWindow), 4);
    const double pixel = 8.0 / 640; // the window's width on a graph 640 pixels wide
    for (const PlanePoint top : {PlanePoint{0, 2}, PlanePoint{0, -2}}) {
        int unstable = 0, stable = 0;
        for (const SeparatrixBranch& b : sep.branches) {
            if (b.end == BranchEnd::ReachedEquilibrium && distanceTo(b.points, top) < pixel)
                ++(b.stable ? stable : unstable);
        }
        EXPECT_EQ(unstable, 1) << top[1];
        EXPECT_EQ(stable, 1) << top[1];
    }
    for (const SeparatrixBranch& b : sep.branches) {
        // Each branch starts at its saddle, and a connection ends exactly at the other one.
        EXPECT_EQ(b.points.front()[0], sep.saddles[static_cast<std::size_t>(b.saddle)].x[0]);
        if (b.end == BranchEnd::ReachedEquilibrium) {
            EXPECT_NEAR(std::fabs(b.points.back()[0]), kPi, 1e-9);
        }
    }
}

TEST(Separatrices, DuffingSaddleHasTwoHomoclinicLoopsReachingRootTwo) {
    auto s = planeProblem({"X2", "X1-X1^3"}, -2, 2, -1.5, 1.5);
    PhaseSystem sys(*s);
    const Separatrices sep = ComputeSeparatrices(sys, PhaseWindow::FromState(*s));
    ASSERT_EQ(sep.saddles.size(), 1u); // the centres at +-1 have none
    ASSERT_EQ(sep.branches.size(), 4u);
    EXPECT_EQ(countEnds(sep, BranchEnd::Closed), 4);
    for (const SeparatrixBranch& b : sep.branches) {
        double reach = 0;
        for (const PlanePoint& p : b.points)
            if (std::fabs(p[0]) > std::fabs(reach)) reach = p[0];
        // Energy X2^2/2 - X1^2/2 + X1^4/4 = 0 on the loops: they turn at X1 = +-sqrt(2).
        EXPECT_NEAR(std::fabs(reach), std::sqrt(2.0), 1e-5);
        for (const PlanePoint& p : b.points) {
            const double energy = p[1] * p[1] / 2 - p[0] * p[0] / 2 + p[0] * p[0] * p[0] * p[0] / 4;
            ASSERT_NEAR(energy, 0, 1e-7);
        }
    }
    // One loop on each side: the two unstable branches leave in opposite directions.
    double right = 0, left = 0;
    for (const SeparatrixBranch& b : sep.branches)
        for (const PlanePoint& p : b.points) {
            right = std::max(right, p[0]);
            left = std::min(left, p[0]);
        }
    EXPECT_GT(right, 1.4);
    EXPECT_LT(left, -1.4);
}

TEST(Separatrices, LinearSaddleBranchesFollowTheEigenvectorsOutOfTheWindow) {
    // X1' = X1 + X2, X2' = 4 X1 + X2: eigenvalues 3 and -1, eigenvectors (1, 2) and (1, -2).
    auto s = planeProblem({"X1+X2", "4*X1+X2"}, -5, 5, -5, 5);
    PhaseSystem sys(*s);
    const Separatrices sep = ComputeSeparatrices(sys, PhaseWindow::FromState(*s));
    ASSERT_EQ(sep.branches.size(), 4u);
    for (const SeparatrixBranch& b : sep.branches) {
        EXPECT_EQ(b.end, BranchEnd::LeftWindow);
        const PlanePoint& end = b.points.back();
        EXPECT_NEAR(end[1] / end[0], b.stable ? -2 : 2, 1e-6);
        EXPECT_GT(std::max(std::fabs(end[0]), std::fabs(end[1])), 7.5); // the window widened
    }
}

TEST(Separatrices, SaysWhatStopsIt) {
    {
        auto s = planeProblem({"X2", "X3", "X1"}, -5, 5, -5, 5);
        PhaseSystem sys(*s);
        EXPECT_TRUE(ComputeSeparatrices(sys, PhaseWindow::FromState(*s)).notPlane);
    }
    {
        auto s = planeProblem({"X2", "X1+*"}, -5, 5, -5, 5);
        PhaseSystem sys(*s);
        EXPECT_TRUE(ComputeSeparatrices(sys, PhaseWindow::FromState(*s)).syntaxError);
    }
    {
        auto s = planeProblem({"X2", "X1"}, -5, 5, -5, 5);
        PhaseSystem sys(*s);
        const PhaseWindow w = PhaseWindow::FromState(*s);
        const EquilibriumSearch found = AllEquilibriaInView(sys, w);
        int calls = 0;
        sys.keepGoing = [&] { return ++calls < 5; };
        const Separatrices sep = ComputeSeparatrices(sys, w, found.found);
        EXPECT_TRUE(sep.cancelled);
        ASSERT_EQ(sep.branches.size(), 1u);
        EXPECT_EQ(sep.branches[0].end, BranchEnd::Cancelled);
    }
}

} // namespace
} // namespace kivo

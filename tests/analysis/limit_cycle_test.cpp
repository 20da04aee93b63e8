/*
 * Checks a search for limit cycles of two-equation systems, both against cycles whose period,
 * amplitude and multiplier are known and against problems it must turn down with a given reason.
 * Two tables feed two parameterised tests: a row gives formulas and a start point, planeProblem
 * makes a problem and its window from them, PhaseSystem is built on that problem, and
 * FindLimitCycle returns the result to compare. Two single tests cover stopping the search through
 * keepGoing and the text line made from a result.
 */
#include "analysis/limit_cycle.h"

#include "analysis/phase_portrait_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ostream>
#include <sstream>

namespace kivo {
namespace {

using test::planeProblem;

constexpr double kPi = 3.141592653589793;

// A row can only describe a cycle that reaches equally far to both sides of X1 = 0, because the
// test takes -max1 as the expected min1. The start need not lie on the cycle: Hopf starts at
// radius 1 for a circle of radius 0.5.
struct CycleCase {
    const char* name;
    std::vector<std::string> equations;
    double a;
    double size; ///< the window: -size .. size on both axes
    PlanePoint start;
    double period, periodTolerance;
    double max1, max1Tolerance;
    // The factor by which a small offset from the cycle changes in one turn: below 1 the cycle
    // attracts, above 1 it repels, and at exactly 1 the linear part does not decide.
    double multiplier, multiplierTolerance;
    CycleStability stability;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of CycleCase. Without it a failing row would be shown as a dump of bytes.
void PrintTo(const CycleCase& c, std::ostream* os) {
    *os << c.name;
}

class CycleFound : public ::testing::TestWithParam<CycleCase> {};

TEST_P(CycleFound, PeriodAmplitudeAndMultiplier) {
    const CycleCase& c = GetParam();
    auto s = planeProblem(c.equations, -c.size, c.size, -c.size, c.size, c.a);
    PhaseSystem sys(*s);
    const LimitCycle cycle = FindLimitCycle(sys, PhaseWindow::FromState(*s), c.start);
    // Ends the test on failure, since the numbers compared below mean nothing when no cycle was
    // found.
    ASSERT_EQ(cycle.outcome, CycleOutcome::Found) << CycleFailureText(cycle.outcome);
    EXPECT_NEAR(cycle.period, c.period, c.periodTolerance);
    EXPECT_NEAR(cycle.max1, c.max1, c.max1Tolerance);
    EXPECT_NEAR(cycle.min1, -c.max1, c.max1Tolerance); // each cycle is symmetric about 0
    EXPECT_NEAR(cycle.multiplier, c.multiplier, c.multiplierTolerance);
    EXPECT_EQ(cycle.stability, c.stability);
    // The turn drawn closes on the point on the section.
    ASSERT_GT(cycle.orbit.size(), 100u);
    // The size check has to come first: back() on an empty vector is undefined.
    EXPECT_NEAR(cycle.orbit.back()[0], cycle.point[0], 1e-6);
    EXPECT_NEAR(cycle.orbit.back()[1], cycle.point[1], 1e-6);
}

// The slope of a r - r^3 at r = sqrt(a) is a - 3a = -2a. Over one turn that gives the exponent
// -0.5 * 2 pi = -pi, so the multiplier is about 0.0432.
const double kHopfMultiplier = std::exp(-kPi); // exp(-2a T) with a = 0.25, T = 2 pi

// For Van der Pol, 0 with a tolerance of 0.01 asks only for strong contraction. HopfReversed
// expects exp(pi), about 23.14, and starts at radius sqrt(0.05), about 0.22, from where the flow
// runs into the origin and not to the cycle. In SemiStable the slope of r (r^2 - 1)^2 at r = 1 is
// 0, hence the multiplier exp(0) = 1; orbits inside close in more slowly than exponentially, and
// the tolerances are wider than Hopf's. The names become part of the test names, so they must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    KnownCycles, CycleFound,
    ::testing::Values(
        // Van der Pol, a = 1: the period 6.6632868593 and amplitude 2.0086 are classical.
        CycleCase{"VanDerPol",
                  {"X2", "A*(1-X1^2)*X2-X1"},
                  1,
                  5,
                  {0.5, 0},
                  6.6632868593,
                  1e-6,
                  2.0086,
                  1e-4,
                  0,
                  0.01,
                  CycleStability::Stable},
        CycleCase{"VanDerPolFromOutside",
                  {"X2", "A*(1-X1^2)*X2-X1"},
                  1,
                  5,
                  {3, 3},
                  6.6632868593,
                  1e-6,
                  2.0086,
                  1e-4,
                  0,
                  0.01,
                  CycleStability::Stable},
        // The Hopf normal form: r' = a r - r^3, a circle of radius sqrt(a), period 2 pi.
        CycleCase{"Hopf",
                  {"A*X1-X2-X1*(X1^2+X2^2)", "X1+A*X2-X2*(X1^2+X2^2)"},
                  0.25,
                  2,
                  {1, 0},
                  2 * kPi,
                  1e-8,
                  0.5,
                  1e-6,
                  kHopfMultiplier,
                  1e-5,
                  CycleStability::Stable},
        // The same backward in time: the cycle repels, with the inverse multiplier.
        CycleCase{"HopfReversed",
                  {"-(A*X1-X2-X1*(X1^2+X2^2))", "-(X1+A*X2-X2*(X1^2+X2^2))"},
                  0.25,
                  2,
                  {0.2, 0.1},
                  2 * kPi,
                  1e-8,
                  0.5,
                  1e-6,
                  1 / kHopfMultiplier,
                  1e-3,
                  CycleStability::Unstable},
        // r' = r (r^2 - 1)^2: orbits inside approach the unit circle, orbits outside leave.
        CycleCase{"SemiStable",
                  {"-X2+X1*(X1^2+X2^2-1)^2", "X1+X2*(X1^2+X2^2-1)^2"},
                  0,
                  3,
                  {0.8, 0},
                  2 * kPi,
                  1e-4,
                  1,
                  1e-4,
                  1,
                  1e-2,
                  CycleStability::SemiStable}),
    [](const ::testing::TestParamInfo<CycleCase>& p) { return std::string(p.param.name); });

// There is no field for the parameter, so A is 0 in these formulas, the default of planeProblem.
struct FailureCase {
    const char* name;
    std::vector<std::string> equations;
    PlanePoint start;
    CycleOutcome outcome;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class CycleNotFound : public ::testing::TestWithParam<FailureCase> {};

TEST_P(CycleNotFound, SaysWhy) {
    const FailureCase& c = GetParam();
    auto s = planeProblem(c.equations, -5, 5, -5, 5);
    PhaseSystem sys(*s);
    const LimitCycle cycle = FindLimitCycle(sys, PhaseWindow::FromState(*s), c.start);
    EXPECT_EQ(cycle.outcome, c.outcome) << CycleFailureText(cycle.outcome);
    EXPECT_STRNE(CycleFailureText(cycle.outcome), "");
}

// EquationsFail starts where its formulas still work: LN(1.5) is finite and 0 times it adds
// nothing, so the orbit follows the unit circle until X1 falls to -0.5, where LN has no value. The
// failure thus comes during the search and not at the start.
INSTANTIATE_TEST_SUITE_P(
    NoCycle, CycleNotFound,
    ::testing::Values(
        // Every orbit of a centre is closed: no cycle is isolated, none is reported.
        FailureCase{"HarmonicOscillator", {"X2", "-X1"}, {1, 0}, CycleOutcome::NotIsolated},
        FailureCase{"PendulumCentre", {"X2", "-SIN(X1)"}, {1, 0}, CycleOutcome::NotIsolated},
        FailureCase{"UnstableNode", {"X1", "X2"}, {1, 0.5}, CycleOutcome::NoReturn},
        FailureCase{"DampedOscillator", {"X2", "-X1-0.5*X2"}, {1, 0}, CycleOutcome::AtEquilibrium},
        FailureCase{"StableNode", {"-X1", "-2*X2"}, {1, 1}, CycleOutcome::AtEquilibrium},
        FailureCase{"AtAnEquilibrium", {"X2", "-X1"}, {0, 0}, CycleOutcome::StartAtRest},
        FailureCase{
            "EquationsFail", {"X2", "-X1+0*LN(X1+0.5)"}, {1, 0}, CycleOutcome::EvaluationFailed},
        FailureCase{"NoPlane", {"X2", "X3", "-X1"}, {1, 0}, CycleOutcome::NotPlane},
        FailureCase{"SyntaxError", {"X2", "-X1+"}, {1, 0}, CycleOutcome::SyntaxError}),
    [](const ::testing::TestParamInfo<FailureCase>& p) { return std::string(p.param.name); });

// The system, window and start are those of the VanDerPol row, which does find a cycle, so only
// the refusal to go on can end this search early.
TEST(LimitCycle, CancelStopsTheSearch) {
    auto s = planeProblem({"X2", "A*(1-X1^2)*X2-X1"}, -5, 5, -5, 5, 1);
    PhaseSystem sys(*s);
    int calls = 0;
    // Answers yes 19 times and no from the 20th call on.
    sys.keepGoing = [&] { return ++calls < 20; };
    EXPECT_EQ(FindLimitCycle(sys, PhaseWindow::FromState(*s), {0.5, 0}).outcome,
              CycleOutcome::Cancelled);
}

TEST(LimitCycle, LineReadsBackExactly) {
    LimitCycle c;
    c.period = 6.663286859323131;
    c.point = {0.1, -2.0e-7};
    c.multiplier = 0.0008235;
    // The line holds the period, both coordinates of the point and the multiplier, in that order
    // and separated by blanks. Numbers take the fewest digits that still read back to the same
    // double, which is why the comparisons below are exact.
    const std::string line = CycleLine(c);
    EXPECT_EQ(line, "6.663286859323131 0.1 -2e-07 0.0008235");
    std::istringstream in(line);
    double v[4];
    in >> v[0] >> v[1] >> v[2] >> v[3];
    EXPECT_EQ(v[0], c.period);
    EXPECT_EQ(v[2], c.point[1]);
}

} // namespace
} // namespace kivo

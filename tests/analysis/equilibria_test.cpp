/*
 * Checks the search for equilibria of systems of differential equations against answers worked out
 * by hand: where they lie, their eigenvalues, their type and the text line that reports them. A
 * typical test lets planeProblem build a state, wraps it in a PhaseSystem, and searches a window
 * taken from that state. Three parameterised tables hold the closed-form systems, the hard cases
 * for Newton's method and the start points for FindEquilibrium. The remaining tests cover curves
 * of equilibria, cancelling, time, error messages and the state being left as it was.
 */
#include "analysis/equilibria.h"

#include "analysis/phase_portrait_support.h"
#include "base/problem_state.h"
#include "common/solver_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

namespace kivo {
namespace {

using Complex = std::complex<double>;

constexpr double kPi = 3.141592653589793;

struct Expected {
    std::vector<double> x;
    std::vector<Complex> eigenvalues; ///< in the order Eigenvalues sorts them
    EquilibriumType type;
};

// The bounds are those of the window searched, and a is the value of the parameter a, which only
// VanDerPol reads.
struct SystemCase {
    const char* name;
    std::vector<std::string> equations;
    double minX, maxX, minY, maxY;
    double a;
    std::vector<Expected> equilibria; ///< in the order the search lists them
};

// The Lorenz system (sigma 10, rho 28, beta 8/3). At the origin the eigenvalues are -8/3 and
// the roots (-11 -+ sqrt(1201)) / 2 of l^2 + 11 l - 270; at (+-sqrt(72), +-sqrt(72), 27) they
// are the roots of l^3 + 41/3 l^2 + 304/3 l + 1440.
const double kLorenzC = std::sqrt(72.0);
// The three roots can be checked against the cubic: they sum to -41/3, and their product is -1440.
const Complex kLorenzReal(-13.854577914596038, 0);
const Complex kLorenzUp(0.09395562396468551, 10.19450522092785);

std::vector<SystemCase> systemCases() {
    const double r = std::sqrt(0.9975); // damped oscillator: -0.05 +- 0.998749...i
    // Duffing at X1 = +-1: the Jacobian [[0,1],[1-3,0]] gives l^2 = -2, hence +-sqrt(2) i.
    const double s2 = std::sqrt(2.0);
    // Van der Pol with a = 1: at the origin l^2 - l + 1 = 0, hence 0.5 +- sqrt(3)/2 i.
    const double s3 = std::sqrt(3.0) / 2;
    using T = EquilibriumType;
    // Order matters, as the test compares index by index. Equilibria go by rising X1; eigenvalues
    // go by rising real part, and of a conjugate pair the one with the positive imaginary part
    // comes first. The bounds cover the two plotted variables only, so Lorenz lists points with X3
    // = 27 in a window of -20..20. Three equations expect SaddleN where two expect Saddle.
    return {
        {"DampedOscillator",
         {"X2", "-X1-0.1*X2"},
         -5,
         5,
         -5,
         5,
         0,
         {{{0, 0}, {{-0.05, r}, {-0.05, -r}}, T::StableSpiral}}},
        {"LotkaVolterra",
         {"X1-X1*X2", "-X2+X1*X2"},
         -5,
         5,
         -5,
         5,
         0,
         {{{0, 0}, {-1, 1}, T::Saddle}, {{1, 1}, {{0, 1}, {0, -1}}, T::Centre}}},
        {"Pendulum",
         {"X2", "-SIN(X1)"},
         -7,
         7,
         -7,
         7,
         0,
         {{{-2 * kPi, 0}, {{0, 1}, {0, -1}}, T::Centre},
          {{-kPi, 0}, {-1, 1}, T::Saddle},
          {{0, 0}, {{0, 1}, {0, -1}}, T::Centre},
          {{kPi, 0}, {-1, 1}, T::Saddle},
          {{2 * kPi, 0}, {{0, 1}, {0, -1}}, T::Centre}}},
        {"Duffing",
         {"X2", "X1-X1^3"},
         -5,
         5,
         -5,
         5,
         0,
         {{{-1, 0}, {{0, s2}, {0, -s2}}, T::Centre},
          {{0, 0}, {-1, 1}, T::Saddle},
          {{1, 0}, {{0, s2}, {0, -s2}}, T::Centre}}},
        {"VanDerPol",
         {"X2", "a*(1-X1^2)*X2-X1"},
         -5,
         5,
         -5,
         5,
         1,
         {{{0, 0}, {{0.5, s3}, {0.5, -s3}}, T::UnstableSpiral}}},
        {"Logistic",
         {"X1*(1-X1)"}, // one equation: X1 up, t across
         0,
         5,
         -5,
         5,
         0,
         {{{0}, {1}, T::Unstable}, {{1}, {-1}, T::Stable}}},
        {"Lorenz",
         {"10*(X2-X1)", "X1*(28-X3)-X2", "X1*X2-8/3*X3"},
         -20,
         20,
         -20,
         20,
         0,
         {{{-kLorenzC, -kLorenzC, 27}, {kLorenzReal, kLorenzUp, std::conj(kLorenzUp)}, T::SaddleN},
          {{0, 0, 0},
           {(-11 - std::sqrt(1201.0)) / 2, -8.0 / 3, (-11 + std::sqrt(1201.0)) / 2},
           T::SaddleN},
          {{kLorenzC, kLorenzC, 27}, {kLorenzReal, kLorenzUp, std::conj(kLorenzUp)}, T::SaddleN}}},
        {"NoneInView", // the one equilibrium, (10, 0), lies to the right of the window
         {"X1-10", "X2"},
         -5,
         5,
         -5,
         5,
         0,
         {}},
        {"FormulaFailsInPartOfTheWindow", // SQRT fails left of X1 = 0
         {"SQRT(X1)-1", "-X2"},
         -5,
         5,
         -5,
         5,
         0,
         {{{1, 0}, {-1, 0.5}, T::Saddle}}},
        {"NonlinearCentreWithAZeroJacobianEntry", // a triple root in X1: J = [[0,1],[0,0]]
         {"X2", "-X1^3"},
         -5,
         5,
         -5,
         5,
         0,
         {{{0, 0}, {0, 0}, T::Degenerate}}},
    };
}

class AllEquilibriaCases : public ::testing::TestWithParam<SystemCase> {};

TEST_P(AllEquilibriaCases, FindsEveryEquilibriumWithItsEigenvaluesAndType) {
    const SystemCase& c = GetParam();
    auto s = test::planeProblem(c.equations, c.minX, c.maxX, c.minY, c.maxY, c.a);
    PhaseSystem sys(*s);
    const EquilibriumSearch found = AllEquilibriaInView(sys, PhaseWindow::FromState(*s));
    EXPECT_FALSE(found.syntaxError || found.cancelled || found.continuum);
    // The counts are asserted, not just expected, because the loops index the found lists by the
    // expected positions and would run past the end of a shorter one.
    ASSERT_EQ(found.found.size(), c.equilibria.size());
    for (std::size_t k = 0; k < c.equilibria.size(); ++k) {
        const Expected& want = c.equilibria[k];
        const Equilibrium& got = found.found[k];
        SCOPED_TRACE("equilibrium " + std::to_string(k) + ": " + EquilibriumLine(got));
        EXPECT_EQ(got.m, static_cast<int>(want.x.size()));
        for (std::size_t i = 0; i < want.x.size(); ++i)
            EXPECT_NEAR(got.x[i], want.x[i], 1e-10) << "X" << i + 1;
        ASSERT_EQ(got.linear.eigenvalues.size(), want.eigenvalues.size());
        for (std::size_t i = 0; i < want.eigenvalues.size(); ++i) {
            EXPECT_NEAR(got.linear.eigenvalues[i].real(), want.eigenvalues[i].real(), 1e-8);
            EXPECT_NEAR(got.linear.eigenvalues[i].imag(), want.eigenvalues[i].imag(), 1e-8);
        }
        EXPECT_EQ(got.linear.type, want.type) << got.TypeName();
        EXPECT_TRUE(got.isolated);
    }
}

INSTANTIATE_TEST_SUITE_P(ClosedForm, AllEquilibriaCases, ::testing::ValuesIn(systemCases()),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(AllEquilibria, ThreeEquationsNameTheDimensionsOfTheirSubspaces) {
    auto s = test::planeProblem({"10*(X2-X1)", "X1*(28-X3)-X2", "X1*X2-8/3*X3"}, -20, 20, -20, 20);
    PhaseSystem sys(*s);
    const EquilibriumSearch found = AllEquilibriaInView(sys, PhaseWindow::FromState(*s));
    ASSERT_EQ(found.found.size(), 3u);
    // The outer points have one negative real eigenvalue and a pair with real part 0.094; the
    // origin has -22.8, -2.7 and 11.8. The counts are the numbers of negative and positive real
    // parts.
    EXPECT_EQ(found.found[0].TypeName(), "saddle (stable 1, unstable 2)");
    EXPECT_EQ(found.found[1].TypeName(), "saddle (stable 2, unstable 1)");
}

TEST(AllEquilibria, ACoordinateThatIsZeroUpToRoundingIsZero) {
    // Newton lands within 1e-30 of X1 = 0 here; the line must not say 3e-36.
    auto s = test::planeProblem({"X2", "-SIN(X1)"}, -7, 7, -7, 7);
    PhaseSystem sys(*s);
    const EquilibriumSearch found = AllEquilibriaInView(sys, PhaseWindow::FromState(*s));
    ASSERT_EQ(found.found.size(), 5u);
    // Five points lie at the multiples of pi from -2 pi to 2 pi, so index 2 is the origin. The tab
    // after the second zero shows that each coordinate is a bare 0.
    EXPECT_EQ(EquilibriumLine(found.found[2]).substr(0, 4), "0 0\t");
}

TEST(AllEquilibria, ACurveOfEquilibriaIsReportedAsSuchNotListedPointByPoint) {
    struct Case {
        std::vector<std::string> equations;
        std::size_t isolated;
    };
    for (const Case& c : {Case{{"X2", "0"}, 0},               // the whole X1 axis
                          Case{{"0", "0"}, 0},                // every point
                          Case{{"X2*(X1-1)", "X2"}, 0},       // the X1 axis again
                          Case{{"X1*X2", "X1*(X2-2)"}, 0}}) { // the X2 axis
        // Along such a curve the Jacobian is singular. For X2*(X1-1), X2 each point (X1, 0) solves
        // both equations, so a zero eigenvalue belongs to the direction of the axis, and no list
        // of points could be complete.
        auto s = test::planeProblem(c.equations, -5, 5, -5, 5);
        PhaseSystem sys(*s);
        const EquilibriumSearch found = AllEquilibriaInView(sys, PhaseWindow::FromState(*s));
        EXPECT_TRUE(found.continuum) << c.equations[0] << ", " << c.equations[1];
        EXPECT_EQ(found.found.size(), c.isolated) << c.equations[0] << ", " << c.equations[1];
    }
}

TEST(AllEquilibria, ACurveOfEquilibriaIsTakenForOneWhateverTheRoundingOfItsDeterminant) {
    // Decimal coefficients whose determinant is zero only up to rounding, in 2 to 5
    // equations: the rank test does not depend on the last bits.
    for (const std::vector<std::string>& equations : std::vector<std::vector<std::string>>{
             {"0.7*X1+0.1*X2", "2.1*X1+0.3*X2"},
             {"0.3*X1-0.7*X2", "-0.9*X1+2.1*X2"},
             {"0.7*X1+0.1*X2", "2.1*X1+0.3*X2", "X3-0.1"},
             {"0.1*X1+0.2*X2+0.3*X3", "0.4*X1+0.5*X2+0.6*X3", "0.7*X1+0.8*X2+0.9*X3", "X4"},
             {"0.7*X1+0.1*X2", "2.1*X1+0.3*X2", "-X3", "X4", "X5-X4"}}) {
        // Each system has a line of solutions. In the first, the second row is three times the
        // first, so X2 = -7 X1 solves both; in the one with four equations, rows one and three add
        // up to twice row two, which leaves the direction (1, -2, 1) free.
        auto s = test::planeProblem(equations, -5, 5, -5, 5);
        PhaseSystem sys(*s);
        const EquilibriumSearch found = AllEquilibriaInView(sys, PhaseWindow::FromState(*s));
        EXPECT_TRUE(found.continuum) << equations[0];
        EXPECT_TRUE(found.found.empty()) << equations[0] << ": " << found.found.size();
    }
}

/// The hard cases of the linearisation and of Newton's method, with what they must give.
struct HardCase {
    const char* name;
    std::vector<std::string> equations;
    std::vector<std::vector<double>> at; ///< the equilibria, in the order listed
    // One name for each entry of at, in the same order; the test walks both lists with one index.
    std::vector<const char*> types;
};

class HardEquilibriumCases : public ::testing::TestWithParam<HardCase> {};

TEST_P(HardEquilibriumCases, ListedOnceWithTheTypeTheirEigenvaluesSay) {
    const HardCase& c = GetParam();
    auto s = test::planeProblem(c.equations, -5, 5, -5, 5);
    PhaseSystem sys(*s);
    const EquilibriumSearch found = AllEquilibriaInView(sys, PhaseWindow::FromState(*s));
    EXPECT_FALSE(found.continuum);
    std::string lines;
    for (const Equilibrium& e : found.found)
        lines += EquilibriumLine(e) + "\n";
    ASSERT_EQ(found.found.size(), c.at.size()) << lines;
    for (std::size_t k = 0; k < c.at.size(); ++k) {
        const Equilibrium& e = found.found[k];
        SCOPED_TRACE(EquilibriumLine(e));
        // The tolerance has a relative part for large coordinates and a small absolute one for
        // zero. At 1e-6 it is about 1e-12, so the roots at -1e-6 and 1e-6 cannot be mistaken for
        // each other.
        for (std::size_t i = 0; i < c.at[k].size(); ++i)
            EXPECT_NEAR(e.x[i], c.at[k][i], 1e-12 + 1e-9 * std::fabs(c.at[k][i]));
        EXPECT_EQ(e.TypeName(), c.types[k]);
        EXPECT_TRUE(e.isolated);
    }
}

// The types follow from the derivatives. X1^3 - 1e-6 has its root at 0.01 with slope 3 * 0.01^2 =
// 3e-4, small but positive, hence unstable. (X1-1e-6)*(X1+1e-6) has slope 2 X1, so -2e-6 and 2e-6;
// together with the eigenvalue 1 of X2 that makes a saddle and an unstable node. Near 1 the slopes
// are -1e-6 and 1e-6, and with -1 from -X2 the result is a stable node and a saddle.
INSTANTIATE_TEST_SUITE_P(
    Hard, HardEquilibriumCases,
    ::testing::Values(
        // A zero derivative is degenerate in every dimension, whatever the sign of the
        // rounding in its difference.
        HardCase{"FifthPower", {"X1^5"}, {{0}}, {"degenerate"}},
        HardCase{"MinusThirdPower", {"-X1^3"}, {{0}}, {"degenerate"}},
        HardCase{"FifthPowerInThree",
                 {"X1^5", "-X2", "-X3"},
                 {{0, 0, 0}},
                 {"degenerate (stable 2, unstable 0)"}},
        // A small derivative that is no rounding still decides.
        HardCase{"SmallButTrueDerivative", {"X1^3-1e-6"}, {{0.01}}, {"unstable"}},
        // The whole Jacobian vanishes at the origin: Newton converges linearly, is finished
        // there, and lists it once.
        HardCase{"WholeJacobianVanishes", {"X2^2+4*X1^2", "-X2^3"}, {{0, 0}}, {"degenerate"}},
        HardCase{"QuarticInX2", {"-X2^2-2*X1", "-4*X1^2"}, {{0, 0}}, {"degenerate"}},
        HardCase{"DoubleRootAwayFromZero", {"(X1-1.5)^2", "X2"}, {{1.5, 0}}, {"degenerate"}},
        // Equilibria close together are told apart.
        HardCase{"TwoAMillionthApart",
                 {"(X1-1e-6)*(X1+1e-6)", "X2"},
                 {{-1e-6, 0}, {1e-6, 0}},
                 {"saddle", "unstable node"}},
        HardCase{"TwoAMillionthApartAwayFromZero",
                 {"(X1-1)*(X1-1.000001)", "-X2"},
                 {{1, 0}, {1.000001, 0}},
                 {"stable node", "saddle"}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(AllEquilibria, ASyntaxErrorSearchesNothing) {
    auto s = test::planeProblem({"X2+", "-X1"}, -5, 5, -5, 5);
    PhaseSystem sys(*s);
    const EquilibriumSearch found = AllEquilibriaInView(sys, PhaseWindow::FromState(*s));
    EXPECT_TRUE(found.syntaxError);
    EXPECT_TRUE(found.found.empty());
    EXPECT_EQ(sys.Evaluations(), 0) << "found by compiling, not by trying every point";
}

TEST(AllEquilibria, ShowsTheSearchedPlaneOfThreeEquationsTheOthersAtTheirInitialValues) {
    // X3' = X3 - 4 has its root at 4 whatever the plane; the plane X1 across, X3 up shows it.
    auto s = test::planeProblem({"X1-1", "X2+2", "X3-4"}, -5, 5, -5, 5);
    s->HorAns = 1;
    s->VerAns = 3;
    // Starts the hidden X2 away from its root at -2, so the result below cannot be the initial
    // value merely passed through.
    s->Init[2] = 3;
    PhaseSystem sys(*s);
    const EquilibriumSearch found = AllEquilibriaInView(sys, PhaseWindow::FromState(*s));
    ASSERT_EQ(found.found.size(), 1u);
    EXPECT_NEAR(found.found[0].x[0], 1, 1e-12);
    EXPECT_NEAR(found.found[0].x[1], -2, 1e-12) << "the hidden variable is solved for too";
    EXPECT_NEAR(found.found[0].x[2], 4, 1e-12);
    EXPECT_EQ(found.found[0].TypeName(), "unstable (stable 0, unstable 3)");

    s->MaxY = 3; // now X3 = 4 is above the window
    PhaseSystem again(*s);
    EXPECT_TRUE(AllEquilibriaInView(again, PhaseWindow::FromState(*s)).found.empty());
}

TEST(AllEquilibria, StopsWhenAskedTo) {
    auto s = test::planeProblem({"X2", "-SIN(X1)"}, -7, 7, -7, 7);
    PhaseSystem sys(*s);
    int asked = 0;
    // Answers true twice and false on the third call, so the search gets under way before it is
    // told to stop.
    sys.keepGoing = [&asked] { return ++asked < 3; };
    const EquilibriumSearch found = AllEquilibriaInView(sys, PhaseWindow::FromState(*s));
    EXPECT_TRUE(found.cancelled);
    EXPECT_TRUE(found.found.empty());
}

struct StartCase {
    const char* name;
    std::vector<std::string> equations;
    StatePoint start;
    NewtonOutcome outcome;
    StatePoint at; ///< where it converges
};

class FindEquilibriumCases : public ::testing::TestWithParam<StartCase> {};

TEST_P(FindEquilibriumCases, NewtonFromAStartPoint) {
    const StartCase& c = GetParam();
    auto s = test::planeProblem(c.equations, -7, 7, -7, 7);
    PhaseSystem sys(*s);
    // Starts as Converged, so a failing case passes only if FindEquilibrium really writes the
    // outcome.
    NewtonOutcome outcome = NewtonOutcome::Converged;
    const auto e = FindEquilibrium(sys, PhaseWindow::FromState(*s), c.start, &outcome);
    EXPECT_EQ(outcome, c.outcome);
    ASSERT_EQ(e.has_value(), c.outcome == NewtonOutcome::Converged);
    if (!e) return;
    EXPECT_NEAR(e->x[0], c.at[0], 1e-10);
    EXPECT_NEAR(e->x[1], c.at[1], 1e-10);
    // Plain Newton only halves the distance to a double root at each step: X1^2 from 3 goes to
    // 1.5, then 0.75, and takes 35 steps to come below 1e-10. The bound has to leave room for such
    // cases.
    EXPECT_LE(e->iterations, kNewtonSlowIterations);
}

// FarOutsideTheWindow converges at X1 = 20 although the window ends at 7: the window does not
// confine a search from a start point. X1^2+1 has no real root to settle on, while LN(-1) cannot
// be evaluated even at the start, so those two end with different outcomes.
INSTANTIATE_TEST_SUITE_P(
    Starts, FindEquilibriumCases,
    ::testing::Values(
        StartCase{"PendulumNearTheSaddle",
                  {"X2", "-SIN(X1)"},
                  {2.5, 0.4},
                  NewtonOutcome::Converged,
                  {kPi, 0}},
        StartCase{"AlreadyThere", {"X2", "-X1"}, {0, 0}, NewtonOutcome::Converged, {0, 0}},
        StartCase{"DoubleRoot", {"X1^2", "X2"}, {3, 1}, NewtonOutcome::Converged, {0, 0}},
        StartCase{
            "TripleRootFarAway", {"X2", "-X1^3"}, {6.5, -6}, NewtonOutcome::Converged, {0, 0}},
        StartCase{
            "FarOutsideTheWindow", {"X1-20", "X2"}, {19, 0}, NewtonOutcome::Converged, {20, 0}},
        StartCase{"NoRealRoot", {"X1^2+1", "X2"}, {1, 1}, NewtonOutcome::NoConvergence, {}},
        StartCase{
            "FailsAtTheStart", {"LN(X1)", "X2"}, {-1, 1}, NewtonOutcome::EvaluationFailed, {}},
        StartCase{"SyntaxError", {"X2*", "X1"}, {1, 1}, NewtonOutcome::SyntaxError, {}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(FindEquilibrium, TimeIsHeldAtItsCurrentValue) {
    auto s = test::planeProblem({"X2", "T-X1"}, -5, 5, -5, 5);
    s->T = 3;
    PhaseSystem sys(*s);
    const auto e = FindEquilibrium(sys, PhaseWindow::FromState(*s), {0, 0});
    ASSERT_TRUE(e);
    EXPECT_NEAR(e->x[0], 3, 1e-12);
    EXPECT_EQ(sys.Time(), 3);
}

TEST(FindEquilibrium, YAndZAreEvaluatedAsARunEvaluatesThem) {
    // Y(t) = 2 and Z(t) = 0.5 (its first piece, t = 0 lies in it) at every point.
    auto s = test::planeProblem({"Y(T)-X1", "Z(T)-X2"}, -5, 5, -5, 5);
    // These formulas make the equations 2 - X1 and 0.5 - X2, so the root shows directly which
    // values Y and Z had.
    s->SFunc = "2";
    s->Z1Str = "0.5";
    s->T = 0;
    PhaseSystem sys(*s);
    const auto e = FindEquilibrium(sys, PhaseWindow::FromState(*s), {0, 0});
    ASSERT_TRUE(e);
    EXPECT_NEAR(e->x[0], 2, 1e-12);
    EXPECT_NEAR(e->x[1], 0.5, 1e-12);
}

TEST(PhaseSystem, LeavesTheStateAsItFoundIt) {
    auto s = test::planeProblem({"X2", "-SIN(X1)/X2"}, -5, 5, -5, 5); // fails on the X1 axis
    // Distinct values make a variable left changed easy to notice. The two error flags start
    // raised, because clearing them would be as much a change as raising them.
    s->X1 = 1.5;
    s->X2 = -2.5;
    s->X3 = 7;
    s->Y1 = 4;
    s->Z1 = 5;
    s->T = 2;
    s->MathError = true;
    s->FuncError = true;
    {
        // The inner scope ends the PhaseSystem before the state is checked. The count of
        // evaluations proves that the search really evaluated the formulas.
        PhaseSystem sys(*s);
        AllEquilibriaInView(sys, PhaseWindow::FromState(*s));
        EXPECT_GT(sys.Evaluations(), 0);
    }
    EXPECT_EQ(s->X1, 1.5);
    EXPECT_EQ(s->X2, -2.5);
    EXPECT_EQ(s->X3, 7);
    EXPECT_EQ(s->Y1, 4);
    EXPECT_EQ(s->Z1, 5);
    EXPECT_EQ(s->T, 2);
    EXPECT_TRUE(s->MathError);
    EXPECT_FALSE(s->TokenError);
    EXPECT_TRUE(s->FuncError);
}

TEST(PhaseSystem, AStackOverflowIsShownOnceNotAtEveryPoint) {
    test::RecordingSink sink;
    auto s =
        test::planeProblem({std::string(48, '(') + "1" + std::string(48, ')'), "X1"}, -5, 5, -5, 5);
    // Attached before the PhaseSystem is made, so a message from its construction is recorded too.
    // The comparison with a list of one entry fails on a repeated message as well as on a missing
    // one.
    s->Messages = &sink;
    PhaseSystem sys(*s);
    EXPECT_TRUE(sys.HasSyntaxError());
    AllEquilibriaInView(sys, PhaseWindow::FromState(*s));
    EXPECT_EQ(sink.messages, std::vector<std::string>{"Stack overflow"});
}

TEST(EquilibriumLine, CoordinatesEigenvaluesAndTypeSeparatedByTabs) {
    Equilibrium e;
    e.m = 2;
    e.x = {0.1, -3};
    e.linear.eigenvalues = {{-0.05, 0.998749217771909}, {-0.05, -0.998749217771909}};
    e.linear.type = EquilibriumType::StableSpiral;
    // A conjugate pair is joined into one entry with a plus-minus sign, while coordinates are
    // separated by spaces.
    EXPECT_EQ(EquilibriumLine(e), "0.1 -3\t-0.05\u00b10.998749217771909i\tstable spiral");

    e.m = 3;
    e.x = {-0.0, 2.5e-7, 1e21};
    e.linear.eigenvalues = {{-1, 0}, {2, 0}, {3, 0}};
    e.linear.type = EquilibriumType::SaddleN;
    e.linear.stableDimension = 1;
    e.linear.unstableDimension = 2;
    EXPECT_EQ(EquilibriumLine(e), "0 2.5e-07 1e+21\t-1 2 3\tsaddle (stable 1, unstable 2)");
}

} // namespace
} // namespace kivo

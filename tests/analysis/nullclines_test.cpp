#include "analysis/nullclines.h"

#include "analysis/equilibria.h"
#include "base/problem_state.h"
#include "common/solver_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kivo {
namespace {

using test::freshProblem;

std::unique_ptr<ProblemState> plane(const std::string& f1, const std::string& f2, double lo = -5,
                                    double hi = 5) {
    auto s = freshProblem('2');
    s->F1Str = f1;
    s->F2Str = f2;
    s->MinX = s->MinY = lo;
    s->MaxX = s->MaxY = hi;
    return s;
}

double length(const std::vector<WorldSegment>& curve) {
    double sum = 0;
    for (const auto& g : curve)
        sum += std::hypot(g.x2 - g.x1, g.y2 - g.y1);
    return sum;
}

struct CurveCase {
    const char* name;
    std::string f1, f2;
    double lo, hi;
    /// The zero sets in closed form: g(x, y) = 0 on the curve, for each nullcline.
    std::function<double(double, double)> g[2];
    double length[2]; ///< the curves' lengths inside the window
};

const double kPi = 3.141592653589793;

std::vector<CurveCase> curveCases() {
    return {
        {"ParabolaAndLine",
         "X2-X1^2",
         "X1-2",
         -5,
         5,
         {[](double x, double y) { return y - x * x; }, [](double x, double) { return x - 2; }},
         // y = x^2 for |x| <= sqrt(5); the line x = 2 across the window
         {2 * (std::sqrt(5.0) * std::sqrt(21.0) / 2 + std::asinh(2 * std::sqrt(5.0)) / 4), 10}},
        {"CircleAndDiagonal",
         "X1^2+X2^2-4",
         "X2-X1",
         -5,
         5,
         {[](double x, double y) { return x * x + y * y - 4; },
          [](double x, double y) { return y - x; }},
         {4 * kPi, 10 * std::sqrt(2.0)}},
        {"TangentZerosButNotItsPoles", // poles of TAN at +-p/2, +-3p/2 draw nothing
         "TAN(X1)",
         "X2-1",
         -5.01,
         4.99,
         {[](double x, double) { return std::sin(x); }, [](double, double y) { return y - 1; }},
         {3 * 10, 10}},
        {"OnlyWhereTheFormulasHoldTheirValues", // SQRT and LN fail left of and below 0
         "SQRT(X1)-1",
         "LN(X2)",
         -5,
         5,
         {[](double x, double) { return x - 1; }, [](double, double y) { return y - 1; }},
         {10, 10}},
    };
}

class NullclineCases : public ::testing::TestWithParam<CurveCase> {};

TEST_P(NullclineCases, FollowTheZeroSetsAcrossTheWholeWindow) {
    const CurveCase& c = GetParam();
    auto s = plane(c.f1, c.f2, c.lo, c.hi);
    PhaseSystem sys(*s);
    const Nullclines n = ComputeNullclines(sys, PhaseWindow::FromState(*s));
    EXPECT_FALSE(n.notPlane || n.syntaxError || n.cancelled);
    const double cell = (c.hi - c.lo) / kNullclineCells;
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE("X" + std::to_string(k + 1) + "' = 0");
        ASSERT_FALSE(n.curves[k].empty());
        for (const auto& g : n.curves[k]) {
            // Each end is a crossing of a cell edge refined by bisection.
            EXPECT_NEAR(c.g[k](g.x1, g.y1), 0, 1e-7) << g.x1 << ", " << g.y1;
            EXPECT_NEAR(c.g[k](g.x2, g.y2), 0, 1e-7) << g.x2 << ", " << g.y2;
            EXPECT_LE(std::hypot(g.x2 - g.x1, g.y2 - g.y1), 1.5 * cell);
        }
        // Chords of the curve in every cell it passes through: its whole length, less the
        // bit in the cells it leaves at the window's edges.
        EXPECT_NEAR(length(n.curves[k]), c.length[k], 0.01 * c.length[k] + 2 * cell);
    }
}

INSTANTIATE_TEST_SUITE_P(ClosedForm, NullclineCases, ::testing::ValuesIn(curveCases()),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

/// Formulas whose sign changes where they are not zero: across poles (one of them within
/// rounding of a grid line), jumps and places where they fail. Each nullcline must lie on its
/// zero set only, and reach as far as the zero set does.
struct FalseCrossingCase {
    const char* name;
    std::string f1, f2;
    /// The zero sets: g(x, y) = 0 on each curve.
    std::function<double(double, double)> g[2];
    /// How far to the right each curve reaches (the window ends at 5).
    double reaches[2];
};

std::vector<FalseCrossingCase> falseCrossingCases() {
    return {
        {"PolesOnGridLines", // X1 = 0.3 and X2 = -0.2 are grid lines of the 200 x 200 cells
         "1/(X1-0.3)-X2",
         "X1+1/(X2+0.2)",
         {[](double x, double y) { return (x - 0.3) * y - 1; },
          [](double x, double y) { return x * (y + 0.2) + 1; }},
         {4.9, -0.19}},
        {"PolesBetweenGridLines",
         "1/(X1-0.3123)-X2",
         "X1+1/(X2+0.2123)",
         {[](double x, double y) { return (x - 0.3123) * y - 1; },
          [](double x, double y) { return x * (y + 0.2123) + 1; }},
         {4.9, -0.19}},
        {"JumpsOfIntAndSign", // the steps of INT are its zeros, its risers are not
         "INT(X1)-X2",
         "X2/ABS(X2)+X1", // fails on X2 = 0 and jumps there
         {[](double x, double y) { return y - std::trunc(x); },
          [](double x, double y) { return x + (y > 0 ? 1 : -1); }},
         {4.9, 1}},
        {"JumpOfRound", // ROUND takes a tie to the even neighbour
         "ROUND(X1)-X2-0.3",
         "X2-ROUND(X1)",
         {[](double x, double y) { return std::nearbyint(x) - y - 0.3; },
          [](double x, double y) { return y - std::nearbyint(x); }},
         {4.9, 4.4}},             // X2 = 5 right of 4.5 is the window's top edge
        {"LogFailsBelowItsCurve", // y = exp(-x) runs into the cells on X2 = 0, where LN fails
         "LN(X2)+X1",
         "X1-X2",
         {[](double x, double y) { return std::log(y) + x; },
          [](double x, double y) { return x - y; }},
         {4.9, 4.9}},
    };
}

class FalseCrossingCases : public ::testing::TestWithParam<FalseCrossingCase> {};

TEST_P(FalseCrossingCases, DrawTheZerosOnlyAndAllOfThem) {
    const FalseCrossingCase& c = GetParam();
    auto s = plane(c.f1, c.f2);
    PhaseSystem sys(*s);
    const Nullclines n = ComputeNullclines(sys, PhaseWindow::FromState(*s));
    EXPECT_FALSE(n.notPlane || n.syntaxError || n.cancelled);
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE("X" + std::to_string(k + 1) + "' = 0");
        ASSERT_FALSE(n.curves[k].empty());
        double right = -5;
        for (const auto& g : n.curves[k]) {
            for (const auto& [x, y] : {std::pair(g.x1, g.y1), std::pair(g.x2, g.y2)}) {
                ASSERT_NEAR(c.g[k](x, y), 0, 1e-6) << "at " << x << ", " << y;
                right = std::max(right, x);
            }
        }
        EXPECT_GE(right, c.reaches[k]);
    }
}

INSTANTIATE_TEST_SUITE_P(PolesAndJumps, FalseCrossingCases,
                         ::testing::ValuesIn(falseCrossingCases()),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

/// Where a segment of one nullcline crosses a segment of the other.
std::optional<std::pair<double, double>> crossing(const Nullclines& n) {
    for (const auto& a : n.curves[0]) {
        for (const auto& b : n.curves[1]) {
            const double dxa = a.x2 - a.x1, dya = a.y2 - a.y1;
            const double dxb = b.x2 - b.x1, dyb = b.y2 - b.y1;
            const double den = dxa * dyb - dya * dxb;
            if (den == 0) continue;
            const double t = ((b.x1 - a.x1) * dyb - (b.y1 - a.y1) * dxb) / den;
            const double u = ((b.x1 - a.x1) * dya - (b.y1 - a.y1) * dxa) / den;
            if (t >= 0 && t <= 1 && u >= 0 && u <= 1)
                return std::make_pair(a.x1 + t * dxa, a.y1 + t * dya);
        }
    }
    return std::nullopt;
}

TEST(Nullclines, CrossAtTheEquilibriumWithinOnePixel) {
    // On a 1920 x 1080 screen the graphing rectangle is 1037 pixels wide and 562 high.
    for (double shift : {0.0, 0.0123, -0.37}) {
        auto s = plane("X2-X1^2", "X1-2", -5 + shift, 5 + shift);
        PhaseSystem sys(*s);
        const PhaseWindow w = PhaseWindow::FromState(*s);
        const auto e = FindEquilibrium(sys, w, {1.5, 3});
        ASSERT_TRUE(e);
        EXPECT_NEAR(e->x[0], 2, 1e-12);
        EXPECT_NEAR(e->x[1], 4, 1e-12);
        const auto at = crossing(ComputeNullclines(sys, w));
        ASSERT_TRUE(at) << "shift " << shift;
        EXPECT_LE(std::fabs(at->first - e->x[0]), 10.0 / 1037) << "shift " << shift;
        EXPECT_LE(std::fabs(at->second - e->x[1]), 10.0 / 562) << "shift " << shift;
    }
}

TEST(Nullclines, AFourCrossingCellFollowsTheSignAtItsCentre) {
    // The cell centred on the origin has corners of alternating sign for X1*X2 - 0.0001; its
    // centre is negative, so the two hyperbola branches must not be joined across it.
    auto s = plane("X1*X2-0.0001", "1", -5.025, 4.975);
    PhaseSystem sys(*s);
    const Nullclines n = ComputeNullclines(sys, PhaseWindow::FromState(*s));
    ASSERT_FALSE(n.curves[0].empty());
    for (const auto& g : n.curves[0]) {
        EXPECT_GT(g.x1 * g.y1, 0) << "every end on the branch of its own quadrant";
        EXPECT_GT(g.x1 * g.x2, 0) << "no segment from one quadrant to another";
    }
    EXPECT_TRUE(n.curves[1].empty()) << "X2' = 1 is never zero";
}

TEST(Nullclines, SkipCellsWhereAFormulaFailsAndRefuseWhatIsNoPhasePlane) {
    auto s = plane("1/X1", "X2");
    PhaseSystem sys(*s);
    const Nullclines n = ComputeNullclines(sys, PhaseWindow::FromState(*s));
    EXPECT_TRUE(n.curves[0].empty()) << "1/X1 changes sign at 0 but is never zero";
    EXPECT_GT(n.skippedCells, 0) << "the cells on X1 = 0, where 1/X1 fails";
    EXPECT_FALSE(n.curves[1].empty());

    auto bad = plane("X2*", "X1");
    PhaseSystem badSystem(*bad);
    const Nullclines none = ComputeNullclines(badSystem, PhaseWindow::FromState(*bad));
    EXPECT_TRUE(none.syntaxError);
    EXPECT_TRUE(none.curves[0].empty() && none.curves[1].empty());

    auto timeAcross = plane("X2", "-X1");
    timeAcross->HorAns = 0;
    PhaseSystem t(*timeAcross);
    EXPECT_TRUE(ComputeNullclines(t, PhaseWindow::FromState(*timeAcross)).notPlane);

    auto three = freshProblem('3', 3);
    PhaseSystem t3(*three);
    EXPECT_TRUE(ComputeNullclines(t3, PhaseWindow::FromState(*three)).notPlane);
}

TEST(Nullclines, SwappedAxesDrawTheSameCurvesMirrored) {
    auto s = plane("X2-X1^2", "X1-2");
    s->HorAns = 2;
    s->VerAns = 1;
    PhaseSystem sys(*s);
    const Nullclines n = ComputeNullclines(sys, PhaseWindow::FromState(*s));
    ASSERT_FALSE(n.curves[0].empty());
    for (const auto& g : n.curves[0]) // X2 across: x is X2, y is X1
        EXPECT_NEAR(g.x1 - g.y1 * g.y1, 0, 1e-7);
    for (const auto& g : n.curves[1])
        EXPECT_NEAR(g.y1, 2, 1e-9);
}

TEST(JoinSegments, JoinsSegmentsGivenInAnyOrderIntoPolylines) {
    using P = std::pair<double, double>;
    const std::vector<WorldSegment> segments = {
        {1, 0, 2, 0}, {5, 5, 6, 6}, {3, 1, 2, 0}, {0, 0, 1, 0}, {3, 1, 4, 1}};
    const auto chains = JoinSegments(segments);
    ASSERT_EQ(chains.size(), 2u);
    const std::vector<P> path{{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}};
    const std::vector<P> reversed(path.rbegin(), path.rend());
    EXPECT_TRUE(chains[0] == path || chains[0] == reversed);
    EXPECT_EQ(chains[1], (std::vector<P>{{5, 5}, {6, 6}}));
}

TEST(JoinSegments, ACircleBecomesOneClosedChain) {
    auto s = plane("X1^2+X2^2-4", "1");
    PhaseSystem sys(*s);
    const Nullclines n = ComputeNullclines(sys, PhaseWindow::FromState(*s));
    const auto chains = JoinSegments(n.curves[0]);
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_EQ(chains[0].size(), n.curves[0].size() + 1);
    EXPECT_EQ(chains[0].front(), chains[0].back());
}

TEST(Nullclines, StopWhenAskedTo) {
    auto s = plane("X2-X1^2", "X1-2");
    PhaseSystem sys(*s);
    sys.keepGoing = [] { return false; };
    const Nullclines n = ComputeNullclines(sys, PhaseWindow::FromState(*s));
    EXPECT_TRUE(n.cancelled);
    EXPECT_EQ(sys.Evaluations(), 0);
}

// Cancel Draw is seen while the curves are traced: whether to go on is asked before the first
// evaluation and again after a bounded number of evaluations, however the work is spread over
// the rows (a dense egg crate bisects many edges in a row); a "no" stops the tracing there.
TEST(Nullclines, AskWhetherToGoOnThroughoutTheWork) {
    const struct {
        const char* f1;
        const char* f2;
    } cases[] = {{"X2-X1^2", "X1-2"}, {"SIN(20*X1)", "SIN(20*X2)"}};
    for (const auto& c : cases) {
        auto s = plane(c.f1, c.f2);
        std::vector<long long> askedAt;
        long long total = 0;
        {
            PhaseSystem sys(*s);
            sys.keepGoing = [&] {
                askedAt.push_back(sys.Evaluations());
                return true;
            };
            EXPECT_FALSE(ComputeNullclines(sys, PhaseWindow::FromState(*s)).cancelled);
            total = sys.Evaluations();
        }
        ASSERT_GE(askedAt.size(), 3u) << c.f1;
        EXPECT_EQ(askedAt.front(), 0) << c.f1;
        askedAt.push_back(total);
        for (std::size_t i = 1; i < askedAt.size(); ++i)
            EXPECT_LE(askedAt[i] - askedAt[i - 1], 20000) << c.f1 << " after ask " << i;

        PhaseSystem sys(*s);
        int asks = 0;
        sys.keepGoing = [&] { return ++asks < 3; };
        const Nullclines n = ComputeNullclines(sys, PhaseWindow::FromState(*s));
        EXPECT_TRUE(n.cancelled) << c.f1;
        EXPECT_EQ(asks, 3) << c.f1;
        EXPECT_LT(sys.Evaluations(), total / 2) << c.f1;
    }
}

} // namespace
} // namespace kivo

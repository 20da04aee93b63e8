#include "solver/user_functions.h"

#include "common/solver_test_support.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

struct ZCase {
    const char* z1;
    const char* z2;
    double cut, period, t, expected;
};

class ZValues : public ::testing::TestWithParam<ZCase> {};

TEST_P(ZValues, AreTakenWithinOnePeriodAnchoredAtTheDomainStart) {
    const ZCase& c = GetParam();
    auto s = test::freshProblem('1');
    s->Z1Str = c.z1;
    s->Z2Str = c.z2;
    s->Cut = c.cut;
    s->Period = c.period;
    s->T = 42.5;
    EXPECT_DOUBLE_EQ(ZN(*s, c.t), c.expected) << "t = " << c.t;
    EXPECT_EQ(s->T, 42.5) << "the caller's time must be put back";
    EXPECT_FALSE(s->MathError || s->TokenError);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZValues,
    ::testing::Values(
        // The defaults: Z1 = 2 up to the cut 0.5, Z2 = 0 to the end of the period 6.
        ZCase{"2", "0", 0.5, 6, 0.2, 2}, ZCase{"2", "0", 0.5, 6, 0.5, 0},
        ZCase{"2", "0", 0.5, 6, 6, 0}, ZCase{"2", "0", 0.5, 6, 6.2, 2},
        ZCase{"2", "0", 0.5, 6, -0.2, 0}, ZCase{"2", "0", 0.5, 6, 12.3, 2},
        // Cut equal to the period: Z1 everywhere except the period's end point.
        ZCase{"3", "7", 6, 6, 0, 3}, ZCase{"3", "7", 6, 6, 5.9, 3}, ZCase{"3", "7", 6, 6, 6, 0},
        // The pieces see the reduced time, not t - Cut.
        ZCase{"t/2", "2", 5, 8, 1, 0.5}, ZCase{"t/2", "2", 5, 8, 9, 0.5},
        ZCase{"t/2", "2", 5, 8, 6, 2}, ZCase{"-2", "(t-2)/3", 2, 8, 5, 1},
        ZCase{"-2", "(t-2)/3", 2, 8, 13, 1}));

TEST(ZValue, PeriodsAreAnchoredAtTheDomainStart) {
    auto s = test::freshProblem('1');
    s->DMinT = 1; // the first piece runs from 1 to 1.5
    EXPECT_EQ(ZN(*s, 1.2), 2);
    EXPECT_EQ(ZN(*s, 0.8), 0); // reduced to 6.8
    EXPECT_EQ(ZN(*s, 7.2), 2);
}

TEST(ZValue, AnErrorInEitherPieceStaysVisible) {
    auto s = test::freshProblem('1');
    s->Z1Str = "1/0";
    EXPECT_EQ(ZN(*s, 3), 0); // t lies in the second piece, but both are evaluated
    EXPECT_TRUE(s->MathError);

    s->Z1Str = "2";
    s->Z2Str = "2+";
    ZN(*s, 0.2);
    EXPECT_TRUE(s->TokenError);
}

TEST(ZValue, ATinyPeriodDoesNotHangTheReduction) {
    const double reduced = detail::ReduceIntoPeriod(1000.0, 0.0, 1e-12);
    EXPECT_GE(reduced, 0.0);
    EXPECT_LE(reduced, 1e-12);
    const double below = detail::ReduceIntoPeriod(-1e300, 0.0, 6.0);
    EXPECT_GE(below, 0.0);
    EXPECT_LE(below, 6.0);
}

TEST(YValue, IsTheFormulaAtTheCurrentTime) {
    auto s = test::freshProblem('1');
    s->SFunc = "t*t+1";
    s->T = 3;
    EXPECT_EQ(Fn(*s, 99), 10); // the argument is not read: t is T
    s->SFunc = "ln(t-5)";
    EXPECT_EQ(Fn(*s, 3), 0);
    EXPECT_TRUE(s->MathError);
}

} // namespace
} // namespace kivo

#include "base/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kivo {
namespace {

TEST(RoundEven, TiesGoToEven) {
    const struct {
        double v;
        long long expected;
    } cases[] = {{0.5, 0},     {1.5, 2},    {2.5, 2}, {3.5, 4},  {-2.5, -2},
                 {-3.5, -4},   {2.4, 2},    {2.6, 3}, {-0.4, 0}, {1e15 + 0.5, 1000000000000000},
                 {420.5, 420}, {421.5, 422}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundEven(c.v), c.expected) << c.v;
    EXPECT_EQ(RoundEven(2.5L), 2);
    EXPECT_EQ(RoundEven32(1300.5), 1300);
}

TEST(RoundEven, OutOfRangeGivesTheIndefiniteInteger) {
    EXPECT_EQ(RoundEven(std::nan("")), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(RoundEven(1e300), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(RoundEven32(3e9), std::numeric_limits<std::int32_t>::min());
}

TEST(FixedWD, RightAlignsAndNeverCuts) {
    const struct {
        double v;
        int w, d;
        const char* expected;
    } cases[] = {
        {1.0, 10, 4, "    1.0000"},           {-2.0, 10, 4, "   -2.0000"}, {0.1, 8, 3, "   0.100"},
        {123456789.5, 8, 3, "123456789.500"}, {2.0, 8, 3, "   2.000"},     {1.0, 5, 2, " 1.00"},
        {-1234567.25, 8, 3, "-1234567.250"}};
    for (const auto& c : cases)
        EXPECT_EQ(FixedWD(c.v, c.w, c.d), c.expected) << c.v;
}

TEST(Format, BuildsLongTexts) {
    EXPECT_EQ(Format("%8.3f %10.4f", 0.0, 1.0), "   0.000     1.0000");
    EXPECT_EQ(Format("%s", std::string(500, 'a').c_str()).size(), 500u);
}

TEST(ExpPattern, OneDigitThreeDecimalsSignedExponent) {
    const struct {
        double v;
        const char* expected;
    } cases[] = {{12345678, "1.235E+07"},
                 {0.0005, "5.000E-04"},
                 {0, "0.000E+00"},
                 {1234567, "1.235E+06"},
                 {-2e-100, "-2.000E-100"}};
    for (const auto& c : cases)
        EXPECT_EQ(ExpPattern(c.v), c.expected) << c.v;
}

TEST(ExtendedComparisons, DoubleNearestToAThousandthIsAboveTheExtendedConstant) {
    // The double nearest to 0.001 is slightly above 0.001; the 80-bit constant is closer.
    EXPECT_FALSE(LessEqExt(0.001, 0.001L));
    EXPECT_TRUE(GreaterExt(0.001, 0.001L));
    EXPECT_TRUE(LessExt(0.0009, 0.001L));
}

} // namespace
} // namespace kivo

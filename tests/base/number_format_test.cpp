#include "base/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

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

// AppendFixed writes the solution list's columns: it must give printf's characters for
// every double, so the table holds the values where the two ways of writing could part.
TEST(AppendFixed, GivesPrintfsCharacters) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double values[] = {
        0.0, -0.0, 1.0, -1.0, nan, -nan, inf, -inf,
        // ties in binary (exact halves): to even, as the decimal digits fall
        0.125, -0.125, 0.375, 2.5, 0.0625, 0.03125, 1.00005, 2.00015, 0.00025, -0.00075,
        // below half a unit of the last decimal: a zero that keeps its sign
        0.00004, -0.00004, -0.0004, 4e-5, 5e-5, -5e-5, 0.00049999999999999999, 0.0005,
        // nines that carry into a new digit
        9.99995, 99.99995, -9.99995, 999.9995, 0.99999999, 9999999.99999,
        // extremes of the exponent
        5e-324, -5e-324, 2.2250738585072014e-308, 1e-300, 1e15, 1e16, 9007199254740993.0,
        123456789.5, 1e22, 1e23, -1e100, 1e300, 1.7976931348623157e308, -1.7976931348623157e308,
        // ordinary values of a run
        0.1, 0.2, 0.3, 1.0 / 3, -2.0 / 3, 3.14159265358979, 999.9, -12.3456789, 0.05, 0.15};
    const int formats[][2] = {{8, 3}, {10, 4}, {0, 0}, {1, 1}, {5, 2}, {30, 17}, {12, 6}};
    for (const double v : values) {
        for (const auto& f : formats) {
            char expected[400];
            std::snprintf(expected, sizeof expected, "%*.*f", f[0], f[1], Printed(v));
            std::string got = "|";
            AppendFixed(got, v, f[0], f[1]);
            EXPECT_EQ(got, std::string("|") + expected) << v << " %" << f[0] << "." << f[1] << "f";
        }
    }
    // A sweep over the whole range of doubles, from a fixed seed.
    std::uint64_t bits = 0x9E3779B97F4A7C15u;
    for (int i = 0; i < 20000; ++i) {
        bits ^= bits << 13;
        bits ^= bits >> 7;
        bits ^= bits << 17;
        double v;
        std::memcpy(&v, &bits, sizeof v);
        // Also values near the lines' scale, where most of a run's numbers lie.
        const double near =
            std::ldexp(static_cast<double>(bits >> 11), -53 + static_cast<int>(bits % 40));
        for (const double x : {v, near, -near}) {
            char expected[400];
            std::snprintf(expected, sizeof expected, "%10.4f", Printed(x));
            std::string got;
            AppendFixed(got, x, 10, 4);
            ASSERT_EQ(got, expected) << x;
        }
    }
}

TEST(AppendFixed, WritesTheListsColumns) {
    std::string line;
    AppendFixed(line, 0.1, 8, 3);
    AppendFixed(line, 1.0, 10, 4);
    AppendFixed(line, -2.0, 10, 4);
    AppendFixed(line, -0.0, 10, 4);
    AppendFixed(line, -std::numeric_limits<double>::quiet_NaN(), 10, 4);
    AppendFixed(line, 123456789.5, 8, 3);
    EXPECT_EQ(line, "   0.100    1.0000   -2.0000   -0.0000       nan123456789.500");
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

#include "expr/functions.h"
#include "expr/lexer.h"
#include "expr_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace kivo {
namespace {

using test::FormulaState;
using test::Outcome;

constexpr double kInf = std::numeric_limits<double>::infinity();

enum class Expect { Exact, Near, Math, Syntax };

struct Case {
    const char* text;
    Expect expect;
    double value = 0.0;
};

// Checks each case along every evaluation path.
void check(FormulaState& st, const Case& c) {
    const Outcome o = st.eval(c.text);
    switch (c.expect) {
    case Expect::Exact:
        EXPECT_FALSE(o.tokenError) << c.text;
        EXPECT_FALSE(o.mathError) << c.text;
        EXPECT_EQ(test::Bits(o.value), test::Bits(c.value))
            << c.text << " gave " << o.value << " expected " << c.value;
        break;
    case Expect::Near:
        EXPECT_FALSE(o.tokenError) << c.text;
        EXPECT_FALSE(o.mathError) << c.text;
        EXPECT_NEAR(o.value, c.value, std::fabs(c.value) * 1e-15) << c.text;
        break;
    case Expect::Math:
        EXPECT_FALSE(o.tokenError) << c.text;
        EXPECT_TRUE(o.mathError) << c.text;
        EXPECT_EQ(test::Bits(o.value), test::Bits(0.0)) << c.text;
        break;
    case Expect::Syntax:
        EXPECT_TRUE(o.tokenError) << c.text;
        EXPECT_EQ(test::Bits(o.value), test::Bits(0.0)) << c.text;
        break;
    }
}

class Formulas : public ::testing::Test {
protected:
    void checkAll(std::initializer_list<Case> cases) {
        for (const Case& c : cases)
            check(st, c);
    }
    FormulaState st;
};

TEST_F(Formulas, NumberRules) {
    checkAll({
        {".5", Expect::Exact, 0.5},
        {"3.", Expect::Exact, 3.0},
        {"3.+1", Expect::Exact, 4.0},
        {".", Expect::Exact, 0.0},
        {"1+.", Expect::Exact, 1.0},
        {"1.2.3", Expect::Math},
        {"..", Expect::Math},
        {"007", Expect::Exact, 7.0},
        {"1E5", Expect::Exact, 100000.0},
        {"1e5", Expect::Exact, 100000.0},
        {"1E-3", Expect::Exact, 0.001},
        {"1.E2", Expect::Exact, 100.0},
        {"2E3", Expect::Exact, 2000.0},
        {"1E999", Expect::Exact, kInf},
        {"1E-999", Expect::Exact, 0.0},
        {"-1E999", Expect::Exact, -kInf},
        {"1E308*10", Expect::Exact, kInf},
        {"1E1234", Expect::Syntax}, // 1E123, then the number 4
        {"2E", Expect::Math},
        {"2E*3", Expect::Math},
        {"2E+", Expect::Exact, 2.0},
        {"2E+*3", Expect::Exact, 6.0},
        {"2E-", Expect::Exact, 2.0},
        {"2E-*3", Expect::Syntax}, // the minus before "*" is rewritten to "+(-1)*"
        {"2E+X1", Expect::Syntax},
        {"2*E", Expect::Exact, 0.0}, // the parameter e
        {"2,5", Expect::Syntax},
        {"1 2", Expect::Syntax},
        // The decimal value is read in 80 bits and then rounded to a double.
        {"0.1", Expect::Exact, 0.1},
        {"9007199254740993", Expect::Exact, 9007199254740992.0},
        {"123456789012345678901234567890", Expect::Exact, 1.2345678901234568e29},
        {"1.7976931348623158E308", Expect::Exact, 1.7976931348623157e308},
        {"4.9E-324", Expect::Exact, 4.9406564584124654e-324},
    });
}

TEST_F(Formulas, NumberTextHoldsEightyCharacters) {
    const std::string eighty(80, '1');
    check(st, {eighty.c_str(), Expect::Exact, std::strtod(eighty.c_str(), nullptr)});
    // The 81st digit is left over as a second number.
    const std::string eightyOne(81, '1');
    check(st, {eightyOne.c_str(), Expect::Syntax});
    // "E+" fills the text to 80 characters; the exponent digit is left over.
    const std::string longExp = std::string(78, '1') + "E+5";
    check(st, {longExp.c_str(), Expect::Syntax});
    // The text ends in "E"; the sign and digit that follow stay in the formula as +5.
    const std::string cutExp = std::string(79, '1') + "E+5";
    check(st, {cutExp.c_str(), Expect::Math});
}

TEST_F(Formulas, NamesAndBlanks) {
    st.s->X1 = 1;
    st.s->X2 = 5;
    st.s->T = 2;
    st.s->A = 3;
    st.s->F = 7;
    checkAll({
        {"x1+T", Expect::Exact, 3.0},
        {"X1:X2", Expect::Exact, 5.0},
        {"a*t", Expect::Exact, 6.0},
        {"f", Expect::Exact, 7.0},
        {"p", Expect::Exact, 3.141592653589793},
        {" 1 +  2 ", Expect::Exact, 3.0},
        {"1+2   ", Expect::Exact, 3.0},
        {"", Expect::Syntax},
        {"   ", Expect::Syntax},
        {"1\t+2", Expect::Syntax}, // tabs are not blanks
        {"X0", Expect::Syntax},
        {"X6", Expect::Syntax},
        {"X", Expect::Syntax},
        {"AB", Expect::Syntax},
        {"G", Expect::Syntax},
        {"X1:X2:X1", Expect::Syntax},
        {"X1:2", Expect::Syntax},
        {"SIN", Expect::Syntax},
        {"SIN 1", Expect::Syntax},
        {"(1+2", Expect::Syntax},
        {"1+2)", Expect::Syntax},
        {"()", Expect::Syntax},
        {"1+", Expect::Syntax},
        {"*1", Expect::Syntax},
        {"1 # 2", Expect::Syntax},
        {"\xc3\xa9", Expect::Syntax},
    });
    // An embedded NUL is a character like any other: not a token.
    EXPECT_TRUE(st.eval(std::string("1\0+2", 4)).tokenError);
}

TEST_F(Formulas, FunctionNamesMatchByPrefix) {
    st.s->Y1 = 11;
    st.s->Z1 = 13;
    checkAll({
        {"SQRT(4)", Expect::Exact, 2.0},
        {"SQR(4)", Expect::Exact, 16.0},
        {"sqr(3)", Expect::Exact, 9.0},
        {"ASIN(1)", Expect::Exact, 3.141592653589793 / 2},
        {"ABSOLUTE(1)", Expect::Syntax}, // ABS, then O...
        {"EXP(0)", Expect::Exact, 1.0},
        {"E*2", Expect::Exact, 0.0},
        {"UX(1)", Expect::Syntax},
        {"Y(0)", Expect::Exact, 11.0},
        {"Z(T)", Expect::Exact, 13.0},
        {"YX(1)", Expect::Syntax},
    });
}

TEST_F(Formulas, PrecedenceAndMinusSigns) {
    st.s->X1 = 3;
    st.s->X2 = 2;
    st.s->X3 = 5;
    st.s->T = 0.5;
    checkAll({
        {"1+2*3", Expect::Exact, 7.0},
        {"(1+2)*3", Expect::Exact, 9.0},
        {"2^3^2", Expect::Exact, 512.0},
        {"8/2/2", Expect::Exact, 2.0},
        {"2-3-4", Expect::Exact, -5.0},
        {"-2^2", Expect::Exact, -4.0},
        {"(-2)^2", Expect::Exact, 4.0},
        {"2*-3", Expect::Exact, -6.0},
        {"2*-X1", Expect::Syntax},
        {"2*(-X1)", Expect::Exact, -6.0},
        {"2*(-X1)^2", Expect::Exact, 18.0},
        {"-X1^2", Expect::Exact, -9.0},
        {"-X1+X2", Expect::Exact, -1.0},
        {"X1-X2", Expect::Exact, 1.0},
        {"X1-X2^2", Expect::Exact, -1.0},
        {"T^-X1", Expect::Syntax},
        {"T^-2", Expect::Exact, 4.0},
        {"T^(-X2)", Expect::Exact, 4.0},
        {"EXP(-T)", Expect::Exact, std::exp(-0.5)},
        {"SIN(-2*T)", Expect::Exact, std::sin(-1.0)},
        {"(-T)", Expect::Exact, -0.5},
        {"--1", Expect::Exact, 1.0},
        {"1--1", Expect::Exact, 2.0},
        {"1--X1", Expect::Syntax},
        {"--X1", Expect::Syntax},
        {"-(-X1)", Expect::Exact, 3.0},
        {"-0", Expect::Exact, -0.0},
        {"0*-1", Expect::Exact, -0.0},
        // The inner rewriting stops at the length before it started: the second minus is
        // pushed past that bound by the first replacement and stays a prefix minus.
        {"X1-X2*-X3", Expect::Exact, 13.0},
        {"X2*-X3", Expect::Syntax},
        {"-X1*-X2", Expect::Syntax},
        {"1-2*-X3", Expect::Syntax}, // a minus at position 2 is not rewritten, the second is
    });
}

TEST(RewriteFormula, RewritesMinusSigns) {
    const struct {
        const char* text;
        const char* rewritten;
    } cases[] = {
        {"-x1", "(-1)*X1"},
        {"X1-X2", "X1+(-1)*X2"},
        {"EXP(-T)", "EXP((-1)*T)"},
        {"(-T)", "(-T)"},
        {"2*-3", "2*-3"},
        {"T^-.5", "T^-.5"},
        {"2*-X1", "2*+(-1)*X1"},
        {"X1-X2*-X3", "X1+(-1)*X2*-X3"},
        {"A-B-C", "A-B+(-1)*C"},
        {"-", "(-1)*"},
        {"X-", "X-"},
        {"sin(x1)", "SIN(X1)"},
        {"\xe9", "\xe9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RewriteFormula(c.text), c.rewritten) << c.text;
}

TEST(RewriteFormula, CutsTo254Characters) {
    const std::string longText = "-" + std::string(400, 'x');
    const std::string r = RewriteFormula(longText);
    EXPECT_EQ(r.size(), 254u);
    EXPECT_EQ(r.substr(0, 6), "(-1)*X");
    // Rewriting near the end lengthens the text past the cut.
    const std::string text = std::string(250, ' ') + "X1-X2";
    EXPECT_EQ(RewriteFormula(text), std::string(250, ' ') + "X1+(");
}

TEST_F(Formulas, LongFormulasAreCut) {
    // 254 characters are read, the rest is dropped.
    check(st, {("1" + std::string(251, ' ') + "+2").c_str(), Expect::Exact, 3.0});
    check(st, {("1" + std::string(252, ' ') + "+2").c_str(), Expect::Syntax});
    check(st, {("1+2" + std::string(300, ' ') + "garbage").c_str(), Expect::Exact, 3.0});
    // A leading point gets a "0" in front, which pushes the last character out of a full input.
    check(st, {("0.5" + std::string(249, ' ') + "+1").c_str(), Expect::Exact, 1.5});
    check(st, {(".5" + std::string(250, ' ') + "+1").c_str(), Expect::Syntax});
    check(st, {(".5" + std::string(249, ' ') + "+1").c_str(), Expect::Exact, 1.5});
}

TEST_F(Formulas, Functions) {
    st.s->Y1 = 2.5;
    st.s->Z1 = -4;
    const double pi = 3.141592653589793;
    checkAll({
        {"ABS(-2)", Expect::Exact, 2.0},
        {"ATAN(1)", Expect::Exact, std::atan(1.0)},
        {"TAN(1)", Expect::Near, 1.5574077246549023},
        {"TAN(0)", Expect::Exact, 0.0},
        {"COS(0)", Expect::Exact, 1.0},
        {"ACOS(-1)", Expect::Exact, pi},
        {"ACOS(-1.0000000001)", Expect::Exact, pi},
        {"ACOS(1)", Expect::Exact, 0.0},
        {"ACOS(0.5)", Expect::Exact, pi / 2 - std::atan(0.5 / std::sqrt(0.75))},
        {"ACOS(1.5)", Expect::Math},
        {"ACOS(-1.00001)", Expect::Math},
        {"ASIN(1)", Expect::Exact, pi / 2},
        {"ASIN(-1)", Expect::Exact, -pi / 2},
        {"ASIN(0.5)", Expect::Exact, std::atan(0.5 / std::sqrt(0.75))},
        {"ASIN(2)", Expect::Math},
        {"EXP(1)", Expect::Exact, std::exp(1.0)},
        {"EXP(88)", Expect::Exact, std::exp(88.0)},
        {"EXP(89)", Expect::Math},
        {"EXP(-88)", Expect::Exact, std::exp(-88.0)},
        {"EXP(-100)", Expect::Exact, 0.0},
        {"INT(-3.8)", Expect::Exact, -3.0},
        {"INT(2E9)", Expect::Exact, 2e9},
        {"INT(1E999)", Expect::Exact, kInf},
        {"LN(1)", Expect::Exact, 0.0},
        {"LN(0)", Expect::Math},
        {"LN(-1)", Expect::Math},
        {"LOG(100)", Expect::Exact, std::log(100.0) / std::log(10.0)},
        {"LOG(-5)", Expect::Math},
        {"LOG(0)", Expect::Math},
        {"ROUND(2.5)", Expect::Exact, 2.0},
        {"ROUND(3.5)", Expect::Exact, 4.0},
        {"ROUND(-2.5)", Expect::Exact, -2.0},
        {"ROUND(2.6)", Expect::Exact, 3.0},
        {"ROUND(1E9)", Expect::Exact, 1e9},
        {"ROUND(1.5E9)", Expect::Math},
        {"ROUND(-2E9)", Expect::Math},
        {"SIN(P/2)", Expect::Exact, 1.0},
        {"SQRT(2)", Expect::Exact, std::sqrt(2.0)},
        {"SQRT(-1)", Expect::Math},
        {"SQRT(0)", Expect::Exact, 0.0},
        {"SQR(-3)", Expect::Exact, 9.0},
        {"SQR(1E18)", Expect::Exact, 1e36},
        {"SQR(2E18)", Expect::Math},
        {"SQR(-2E18)", Expect::Math},
        {"TRUNC(-3.8)", Expect::Exact, -3.0},
        {"TRUNC(3.99)", Expect::Exact, 3.0},
        {"TRUNC(2E9)", Expect::Math},
        {"FAC(0)", Expect::Exact, 1.0},
        {"FAC(0.4)", Expect::Exact, 1.0},
        {"FAC(5)", Expect::Exact, 120.0},
        {"FAC(4.5)", Expect::Exact, 24.0}, // rounds half to even
        {"FAC(13)", Expect::Exact, 6227020800.0},
        {"FAC(13.6)", Expect::Exact, 87178291200.0}, // below 14: exact product of 1..14
        {"FAC(171)", Expect::Exact, kInf},
        {"FAC(200)", Expect::Exact, kInf},
        {"FAC(-1)", Expect::Math},
        {"FAC(201)", Expect::Math},
        {"Y(1)", Expect::Exact, 2.5},
        {"Z(1)", Expect::Exact, -4.0},
        {"Y(1/0)", Expect::Math},
        {"Z(SQRT(-1))", Expect::Math},
        {"Y(1 2)", Expect::Syntax},
    });
}

TEST_F(Formulas, FactorialSeries) {
    // From 14 on, FAC is Stirling's series in extended precision, not the exact product.
    const Outcome f14 = st.eval("FAC(14)");
    EXPECT_NEAR(f14.value, 87178291200.0, 87178291200.0 * 1e-5);
    EXPECT_NE(f14.value, 87178291200.0);
    const Outcome f170 = st.eval("FAC(170)");
    EXPECT_NEAR(f170.value, 7.257415615307994e306, 7.257415615307994e306 * 1e-6);
    // The series to the digit: e^(n(ln n - 1)) * sqrt(2 pi n) * (1 + 1/(12n) + 1/(288n^2)),
    // rounded once to a double (values worked out to 60 digits).
    checkAll({
        {"FAC(14)", Expect::Exact, 87178376272.674},
        {"FAC(14.4)", Expect::Exact, 87178376272.674},
        {"FAC(20)", Expect::Exact, 2.432902823091794e18},
        {"FAC(100)", Expect::Exact, 9.332621569418049e157},
    });
}

TEST_F(Formulas, UnitStepSwitchesAtATenthOfTheStep) {
    ASSERT_EQ(st.s->Step, 0.1);
    checkAll({
        {"U(0)", Expect::Exact, 0.0},
        {"U(0.005)", Expect::Exact, 0.0},
        {"U(0.01)", Expect::Exact, 0.0}, // 0.1 * 0.1 is a little above 0.01
        {"U(0.0100001)", Expect::Exact, 1.0},
        {"U(0.02)", Expect::Exact, 1.0},
        {"U(-1)", Expect::Exact, 0.0},
        {"U(1E999-1E999)", Expect::Math}, // not a number
    });
    st.s->Step = 1;
    checkAll({{"U(0.02)", Expect::Exact, 0.0}, {"U(0.2)", Expect::Exact, 1.0}});
}

TEST_F(Formulas, PowerRules) {
    const double r3 = [] {
        volatile double b = 1.1;
        double p = 1.0;
        for (int i = 0; i < 3; ++i)
            p *= b;
        return p;
    }();
    checkAll({
        {"2^0.5", Expect::Exact, std::sqrt(2.0)},
        {"2^-1", Expect::Exact, 0.5},
        {"10^-2", Expect::Exact, 0.01},
        {"(-2)^3", Expect::Exact, -8.0},
        {"(-2)^-3", Expect::Exact, -0.125},
        {"0^2", Expect::Exact, 0.0},
        {"0^0.5", Expect::Exact, 0.0},
        {"0^-1", Expect::Math},
        {"0^0", Expect::Math},
        {"0^-0.5", Expect::Math},
        {"5^0", Expect::Exact, 1.0},
        {"(-8)^(1/3)", Expect::Math},
        {"2^200", Expect::Exact, std::ldexp(1.0, 200)},
        {"2^200.5", Expect::Math},
        {"2^127.5", Expect::Math}, // 127.5 ln 2 > 88
        {"2^126.5", Expect::Exact, static_cast<double>(expl(126.5L * logl(2.0L)))},
        {"2^126", Expect::Exact, std::ldexp(1.0, 126)},
        {"2^-1023", Expect::Exact, std::ldexp(1.0, -1023)},
        {"2^-1074", Expect::Exact, 0.0},  // the product overflows; its reciprocal is 0
        {"0.5^1075", Expect::Exact, 0.0}, // the product underflows
        {"0.5^-1075", Expect::Math},      // a zero product has no reciprocal
        {"(1E-200)^-2", Expect::Math},
        {"2^1024", Expect::Exact, kInf},
        {"1.1^3", Expect::Exact, r3},
        {"(-1)^1000001", Expect::Exact, -1.0},
        {"2^1000000", Expect::Exact, kInf},
        {"(-2)^1000001", Expect::Exact, -kInf},
        {"0.5^1000000", Expect::Exact, 0.0},
        {"(-0.5)^1000001", Expect::Exact, -0.0},
        {"(-0.5)^1000000", Expect::Exact, 0.0},
        {"(-0)^3", Expect::Exact, -0.0},
        // Exponents too large to count multiplications go the ln/exp way.
        {"1^1E10", Expect::Exact, 1.0},
        {"0^1E10", Expect::Exact, 0.0},
        {"0.5^3E9", Expect::Math},
        {"(-1)^4E9", Expect::Math},
    });
    const Outcome nanPower = st.eval("1^(1E999-1E999)");
    EXPECT_TRUE(std::isnan(nanPower.value));
    EXPECT_FALSE(nanPower.mathError);
}

// A counted power that stops once its product has settled must give the bits of the full
// count, sign included.
double fullCount(double b, std::int64_t n) {
    volatile double factor = b; // one rounded product at a time, none skipped
    double p = 1.0;
    for (std::int64_t i = 0; i < n; ++i)
        p *= factor;
    return p;
}

TEST(RepeatedProduct, SettledProductsKeepTheBitsOfTheFullCount) {
    struct ProductCase {
        double base;
        std::int64_t n;
    };
    const ProductCase cases[] = {
        {0.9, 100000},  // settles on the smallest subnormal
        {-0.9, 100001}, // ... with the sign flipping at every further factor
        {-0.9, 100000},
        {0.99, 300000}, // settles on a subnormal above the smallest
        {-0.99, 300001},
        {0.75, 5000},
        {1e-3, 1000}, // settles on 0
        {-1e-3, 1001},
        {-1e-3, 1002},
        {1.5, 3000}, // settles on infinity
        {-1.5, 3001},
        {-1.5, 3000},
        {1.0000001, 70000}, // never settles
        {0.9999999, 70001},
        {5e-324, 5},
        {-5e-324, 64 + 7}, // settles on -0 or 0 within the first block
        {0.0, 100},
        {-0.0, 101},
        {std::numeric_limits<double>::infinity(), 200},
        {-std::numeric_limits<double>::infinity(), 201},
    };
    for (const ProductCase& c : cases)
        EXPECT_EQ(test::Bits(expr::RepeatedProduct(c.base, c.n)),
                  test::Bits(fullCount(c.base, c.n)))
            << c.base << "^" << c.n;
    EXPECT_TRUE(std::isnan(expr::RepeatedProduct(std::nan(""), 1000)));
}

TEST_F(Formulas, HugeCountedPowersThatSettle) {
    // .9 settles within some 7000 factors on 5 times the smallest subnormal: 5 * .9 is a
    // little above 4.5 and rounds back to 5.
    const double tiny = fullCount(0.9, 100000);
    ASSERT_EQ(tiny, 5 * std::numeric_limits<double>::denorm_min());
    st.s->X1 = 0.9;
    st.s->X2 = -0.9;
    checkAll({
        {".9^2147483647", Expect::Exact, tiny},
        {"(-.9)^2147483647", Expect::Exact, -tiny},
        {"(-.9)^2147483646", Expect::Exact, tiny},
        {"X1^2147483647", Expect::Exact, tiny},
        {"X2^2147483647", Expect::Exact, -tiny},
        {"X1*0+.9^2147483647", Expect::Exact, tiny},
        {".9^-2147483647", Expect::Exact, 1 / tiny},
        {"(1/3)^2000000000", Expect::Exact, 0.0},
        {"(-3)^2000000001", Expect::Exact, -kInf},
    });
}

TEST_F(Formulas, ProductsAreRoundedBeforeTheyAreAdded) {
    // 3 * 0.1 rounds up to 0.30000000000000004; adding its negation must give exactly 0.
    // A fused multiply-add would keep the product unrounded and leave its rounding error.
    st.s->X2 = 0.1;
    st.s->X1 = -0.30000000000000004;
    st.s->X3 = 0.30000000000000004;
    st.s->A = 3;
    checkAll({
        {"X1+3*X2", Expect::Exact, 0.0},
        {"3*X2+X1", Expect::Exact, 0.0},
        {"X1+A*X2", Expect::Exact, 0.0},
        {"X2*3-X3", Expect::Exact, 0.0},
        {"X3-A*X2", Expect::Exact, 0.0},
        {"(X1+1)+3*X2", Expect::Exact, 1.0},
    });
}

TEST_F(Formulas, VariablesAreReadAtEachEvaluation) {
    const auto f = Compile(*st.s, "A*T+X5");
    st.s->A = 2;
    st.s->T = 3;
    st.s->X5 = 1;
    EXPECT_EQ(EvaluateFormula(*st.s, *f), 7.0);
    EXPECT_EQ(Parse(*st.s, "A*T+X5"), 7.0);
    st.s->A = 4;
    EXPECT_EQ(EvaluateFormula(*st.s, *f), 13.0);
    EXPECT_EQ(Parse(*st.s, "A*T+X5"), 13.0);
    st.s->T = 0;
    st.s->X5 = 0;
    EXPECT_EQ(Parse(*st.s, "1/(A*T+X5)"), 0.0);
    EXPECT_TRUE(st.s->MathError);
    st.s->X5 = 4;
    EXPECT_EQ(Parse(*st.s, "1/(A*T+X5)"), 0.25);
    EXPECT_FALSE(st.s->MathError);
}

TEST_F(Formulas, FlagsDescribeTheLastEvaluation) {
    st.s->X1 = 0;
    // The syntax error comes after a math error: both flags are set, the result is 0.
    Outcome o = st.eval("1/X1 2");
    EXPECT_TRUE(o.tokenError);
    EXPECT_TRUE(o.mathError);
    o = st.eval("1/0+");
    EXPECT_TRUE(o.tokenError);
    EXPECT_TRUE(o.mathError);
    // An invalid number met before the syntax error.
    o = st.eval("1.2.3+)");
    EXPECT_TRUE(o.tokenError);
    EXPECT_TRUE(o.mathError);
    // Parsing stops at the syntax error: what follows is not looked at.
    o = st.eval("1+)1/0");
    EXPECT_TRUE(o.tokenError);
    EXPECT_FALSE(o.mathError);
    st.s->X1 = 1;
    o = st.eval("1/X1 2");
    EXPECT_TRUE(o.tokenError);
    EXPECT_FALSE(o.mathError);
    // A math error does not stop the parse.
    o = st.eval("1/0+SQRT(-1)*)");
    EXPECT_TRUE(o.tokenError);
    EXPECT_TRUE(o.mathError);
    o = st.eval("1/0+5");
    EXPECT_FALSE(o.tokenError);
    EXPECT_TRUE(o.mathError);
    // Flags are cleared by the next evaluation.
    o = st.eval("1");
    EXPECT_FALSE(o.tokenError);
    EXPECT_FALSE(o.mathError);
    EXPECT_EQ(o.value, 1.0);
}

std::string nested(int pairs, const char* inner) {
    return std::string(static_cast<std::size_t>(pairs), '(') + inner +
           std::string(static_cast<std::size_t>(pairs), ')');
}

TEST_F(Formulas, StackHoldsFiftyEntries) {
    Outcome o = st.eval(nested(47, "1"));
    EXPECT_FALSE(o.tokenError);
    EXPECT_EQ(o.value, 1.0);
    EXPECT_TRUE(o.messages.empty());

    o = st.eval(nested(48, "1"));
    EXPECT_TRUE(o.tokenError);
    EXPECT_EQ(o.value, 0.0);
    EXPECT_EQ(o.messages, std::vector<std::string>{"Stack overflow"});

    // Every evaluation of an overflowing formula shows the message again.
    st.sink.messages.clear();
    const auto f = Compile(*st.s, nested(60, "1"));
    EvaluateFormula(*st.s, *f);
    EvaluateFormula(*st.s, *f);
    Parse(*st.s, nested(60, "1"));
    EXPECT_EQ(st.sink.messages.size(), 3u);

    // Deep without parentheses: a chain of powers keeps every operand on the stack.
    std::string chain = "1";
    for (int i = 0; i < 30; ++i)
        chain += "^1";
    o = st.eval(chain);
    EXPECT_TRUE(o.tokenError);
    EXPECT_EQ(o.messages.size(), 1u);

    // Without a message sink the overflow is only a syntax error.
    st.s->Messages = nullptr;
    o = st.eval(nested(48, "1"));
    EXPECT_TRUE(o.tokenError);
}

TEST_F(Formulas, StackOverflowAfterAMathError) {
    const std::string text = "1/0+" + nested(48, "1");
    const Outcome o = st.eval(text);
    EXPECT_TRUE(o.tokenError);
    EXPECT_TRUE(o.mathError);
    EXPECT_EQ(o.messages.size(), 1u);
}

TEST_F(Formulas, ConvertKeepsTheValueOnFailure) {
    double v = 5;
    Convert(*st.s, "3*p", v);
    EXPECT_DOUBLE_EQ(v, 3 * 3.141592653589793);
    EXPECT_FALSE(st.s->TokenError);

    v = 5;
    Convert(*st.s, "abc", v);
    EXPECT_EQ(v, 5.0);
    EXPECT_TRUE(st.s->TokenError);

    v = 5;
    Convert(*st.s, "1/0", v);
    EXPECT_EQ(v, 5.0);
    EXPECT_TRUE(st.s->MathError);

    // An empty text changes neither the value nor the flags.
    st.s->TokenError = true;
    st.s->MathError = false;
    Convert(*st.s, "", v);
    EXPECT_EQ(v, 5.0);
    EXPECT_TRUE(st.s->TokenError);
    EXPECT_FALSE(st.s->MathError);

    st.s->A = 4;
    Convert(*st.s, "a/2", v);
    EXPECT_EQ(v, 2.0);
    Convert(*st.s, "sqrt(2)", v);
    EXPECT_EQ(v, std::sqrt(2.0));
    Convert(*st.s, "0", v);
    EXPECT_EQ(v, 0.0);
    EXPECT_FALSE(st.s->MathError);
    EXPECT_FALSE(st.s->TokenError);
}

TEST(Lexer, Tokens) {
    const struct {
        const char* input;
        std::vector<TokenKind> kinds;
    } cases[] = {
        {"", {TokenKind::Eol}},
        {"  ", {TokenKind::Eol}},
        {"X1+.5", {TokenKind::Var, TokenKind::Plus, TokenKind::Num, TokenKind::Eol}},
        {"SQRT(X6)", {TokenKind::Func, TokenKind::OParen, TokenKind::Bad}},
        {"A:B^C",
         {TokenKind::Var, TokenKind::Colon, TokenKind::Var, TokenKind::Expo, TokenKind::Var,
          TokenKind::Eol}},
        {"2,5", {TokenKind::Num, TokenKind::Bad, TokenKind::Num, TokenKind::Eol}},
        {"1E1234", {TokenKind::Num, TokenKind::Num, TokenKind::Eol}},
        {"*/-)",
         {TokenKind::Times, TokenKind::Divide, TokenKind::Minus, TokenKind::CParen,
          TokenKind::Eol}},
    };
    for (const auto& c : cases) {
        Lexer lex(c.input);
        TokenRec cur;
        for (TokenKind k : c.kinds)
            EXPECT_EQ(lex.NextToken(cur), k) << c.input;
    }
    Lexer lex("ASIN X5 1E1234");
    TokenRec cur;
    EXPECT_EQ(lex.NextToken(cur), TokenKind::Func);
    EXPECT_EQ(cur.FuncName, FuncId::ASIN);
    EXPECT_EQ(lex.NextToken(cur), TokenKind::Var);
    EXPECT_EQ(cur.Name, VarId::X5);
    EXPECT_EQ(lex.NextToken(cur), TokenKind::Num);
    EXPECT_EQ(cur.Value, 1e123);
    EXPECT_EQ(lex.Input(), "4");
    // A name that is not recognised stays in the input.
    Lexer bad("Q");
    EXPECT_EQ(bad.NextToken(cur), TokenKind::Bad);
    EXPECT_EQ(bad.Input(), "Q");
}

} // namespace
} // namespace kivo

/*
 * Checks the eigenvalues and the type name found for a Jacobian, and the text in which eigenvalues
 * are shown. The table from typeCases feeds one parameterised test: Linearise gets a matrix and
 * its size, and TypeName turns the result into the name to compare. The text is tested separately
 * on values written by hand, so those checks do not depend on how eigenvalues are computed.
 */
#include "analysis/linearisation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

namespace kivo {
namespace {

using Complex = std::complex<double>;

// Fills the Jacobian row by row from nested braces. Entries outside the given rows stay 0 because
// j{} clears them first. The indices are not checked, so the rows must fit into a Jacobian.
Jacobian matrix(std::initializer_list<std::initializer_list<double>> rows) {
    Jacobian j{};
    std::size_t r = 0;
    for (const auto& row : rows) {
        std::size_t c = 0;
        for (double v : row)
            j[r][c++] = v;
        ++r;
    }
    return j;
}

struct TypeCase {
    const char* name;
    int m;
    Jacobian j;
    // The test compares index by index, so the order matters: ascending real parts, and within a
    // complex pair the positive imaginary part first.
    std::vector<Complex> eigenvalues;
    // With three or more equations the name also carries the counts of stable and unstable
    // eigenvalues. One taken as 0 is in neither count: -1 and the pair 0 +- 1i give "stable 1,
    // unstable 0".
    const char* type;
};

std::vector<TypeCase> typeCases() {
    // Makes the pair 0.1 +- s i in FiveSaddle have modulus sqrt(0.01 + 0.99) = 1, the same as its
    // real eigenvalue 1, so size alone cannot tell these three apart.
    const double s = std::sqrt(0.99);
    // For the weak spirals the real part is half the trace, which decides the side of the
    // tolerance they fall on: an entry of 1e-7 gives 5e-8, taken as 0 and so a centre, while 1e-6
    // gives 5e-7, which is kept and makes an unstable spiral. Imaginary parts follow the same
    // rule: the 1e-8 in NearlyARealPair vanishes and leaves a node with -1 twice.
    return {
        {"StableNode", 2, matrix({{-1, 0}, {0, -2}}), {-2, -1}, "stable node"},
        {"UnstableNode", 2, matrix({{1, 4}, {0, 2}}), {1, 2}, "unstable node"},
        {"Star", 2, matrix({{-3, 0}, {0, -3}}), {-3, -3}, "stable node"},
        {"DefectiveNode", 2, matrix({{-1, 1}, {0, -1}}), {-1, -1}, "stable node"},
        {"Saddle", 2, matrix({{0, 1}, {1, 0}}), {-1, 1}, "saddle"},
        {"Centre", 2, matrix({{0, 1}, {-4, 0}}), {{0, 2}, {0, -2}}, "centre"},
        {"StableSpiral",
         2,
         matrix({{-0.1, 1}, {-1, -0.1}}),
         {{-0.1, 1}, {-0.1, -1}},
         "stable spiral"},
        {"UnstableSpiral",
         2,
         matrix({{0.1, -1}, {1, 0.1}}),
         {{0.1, 1}, {0.1, -1}},
         "unstable spiral"},
        {"WeakSpiralIsNoCentre",
         2,
         matrix({{1e-5, 1}, {-1, 1e-5}}),
         {{1e-5, 1}, {1e-5, -1}},
         "unstable spiral"},
        // One rule for the type and the eigenvalues shown: parts within 1e-7 of the
        // Jacobian's size are 0.
        {"NearlyACentre", 2, matrix({{1e-9, 1}, {-1, 0}}), {{0, 1}, {0, -1}}, "centre"},
        {"WeakSpiralWithinTheTolerance",
         2,
         matrix({{1e-7, 1}, {-1, 0}}),
         {{0, 1}, {0, -1}},
         "centre"},
        {"WeakSpiralBeyondTheTolerance",
         2,
         matrix({{1e-6, 1}, {-1, 0}}),
         {{5e-7, 1}, {5e-7, -1}},
         "unstable spiral"},
        {"NearlyARealPair", 2, matrix({{-1, 1e-8}, {-1e-8, -1}}), {-1, -1}, "stable node"},
        {"NearlyZero", 2, matrix({{1e-9, 0}, {0, -1}}), {-1, 0}, "degenerate"},
        {"ThreeNearlyACentre",
         3,
         matrix({{1e-9, 1, 0}, {-1, 0, 0}, {0, 0, -1}}),
         {-1, {0, 1}, {0, -1}},
         "degenerate (stable 1, unstable 0)"},
        {"ZeroEigenvalue", 2, matrix({{0, 0}, {0, -1}}), {-1, 0}, "degenerate"},
        {"Zero", 2, matrix({{0, 0}, {0, 0}}), {0, 0}, "degenerate"},
        {"NilpotentPart", 2, matrix({{0, 1}, {0, 0}}), {0, 0}, "degenerate"},
        // The small root from the product of the roots, not as a difference of nearly equal
        // numbers (which loses ten digits here).
        {"NoCancellation", 2, matrix({{1e4, 1}, {0, 1e-2}}), {1e-2, 1e4}, "unstable node"},
        {"OneEquationStable", 1, matrix({{-2}}), {-2}, "stable"},
        {"OneEquationUnstable", 1, matrix({{0.5}}), {0.5}, "unstable"},
        {"OneEquationZero", 1, matrix({{0}}), {0}, "degenerate"},
        {"ThreeStable",
         3,
         matrix({{-1, 5, 0}, {0, -2, 7}, {0, 0, -3}}),
         {-3, -2, -1},
         "stable (stable 3, unstable 0)"},
        {"ThreeUnstableSpiralling",
         3,
         matrix({{0.1, -1, 0}, {1, 0.1, 0}, {0, 0, 2}}),
         {{0.1, 1}, {0.1, -1}, 2},
         "unstable (stable 0, unstable 3)"},
        {"ThreeSaddle",
         3,
         matrix({{-0.1, 1, 0}, {-1, -0.1, 0}, {0, 0, 3}}),
         {{-0.1, 1}, {-0.1, -1}, 3},
         "saddle (stable 2, unstable 1)"},
        {"ThreeWithACentre",
         3,
         matrix({{0, 1, 0}, {-1, 0, 0}, {0, 0, -1}}),
         {-1, {0, 1}, {0, -1}},
         "degenerate (stable 1, unstable 0)"},
        {"FiveSaddle",
         5,
         matrix({{1, 0, 0, 0, 0},
                 {0, -2, 0, 0, 0},
                 {0, 0, 0.1, -s, 0},
                 {0, 0, s, 0.1, 0},
                 {0, 0, 0, 0, -5}}),
         {-5, -2, {0.1, s}, {0.1, -s}, 1},
         "saddle (stable 2, unstable 3)"},
    };
}

class LineariseCases : public ::testing::TestWithParam<TypeCase> {};

TEST_P(LineariseCases, EigenvaluesAndType) {
    const TypeCase& c = GetParam();
    const Linearisation l = Linearise(c.j, c.m);
    // Ends the test on a wrong count, as the loop below indexes both lists by the same i.
    ASSERT_EQ(l.eigenvalues.size(), c.eigenvalues.size());
    for (std::size_t i = 0; i < c.eigenvalues.size(); ++i) {
        // The tolerance is absolute up to modulus 1 and relative above it: 1e-12 for an eigenvalue
        // of 0.01, but 1e-8 for one of 1e4.
        const double scale = std::max(1e-300, std::abs(c.eigenvalues[i]));
        EXPECT_NEAR(l.eigenvalues[i].real(), c.eigenvalues[i].real(), 1e-12 * std::max(1.0, scale))
            << i;
        EXPECT_NEAR(l.eigenvalues[i].imag(), c.eigenvalues[i].imag(), 1e-12 * std::max(1.0, scale))
            << i;
    }
    // The loop's 1e-12 is too coarse for this root. Subtracting numbers near 1e4 leaves an error
    // of the order of 1e-12, which could pass there, whereas the product of the roots gives 100 /
    // 1e4 = 0.01 almost to the last digit.
    if (std::string(c.name) == "NoCancellation") {
        EXPECT_NEAR(l.eigenvalues[0].real(), 1e-2, 1e-17) << "to full relative precision";
    }
    EXPECT_EQ(TypeName(l, c.m), c.type);
}

// ValuesIn copies the rows, so the temporary vector need not outlive this statement.
INSTANTIATE_TEST_SUITE_P(Jacobians, LineariseCases, ::testing::ValuesIn(typeCases()),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(EigenvaluesText, PairsOnceRealsPlainShortestDigits) {
    struct Case {
        std::vector<Complex> values;
        const char* text;
    };
    for (const Case& c : {
             Case{{{-0.05, 0.998749217771909}, {-0.05, -0.998749217771909}},
                  "-0.05\u00b10.998749217771909i"},
             Case{{-1, 1}, "-1 1"},
             Case{{-13.854577914596039, {0.1, 10.2}, {0.1, -10.2}},
                  "-13.854577914596039 0.1\u00b110.2i"},
             Case{{{0, 1}, {0, -1}}, "0\u00b11i"},
             Case{{{2, 1}, {3, -1}}, "2+1i 3-1i"}, // no pair
             Case{{0.1 + 0.2}, "0.30000000000000004"},
             Case{{-0.0}, "0"},
             Case{{std::nan("")}, "nan"},
         })
        EXPECT_EQ(EigenvaluesText(c.values), c.text);

    // The second argument limits the significant digits, and trailing zeros are dropped: at 10
    // digits -0.05000000000000001 becomes -0.05.
    EXPECT_EQ(EigenvaluesText({{-0.05000000000000001, 0.998749217771909},
                               {-0.05000000000000001, -0.998749217771909}},
                              10),
              "-0.05\u00b10.9987492178i");
    // Significant digits are not decimal places, so 1e-20 survives a limit of 4 and does not turn
    // into 0.
    EXPECT_EQ(EigenvaluesText({-0.0, 1e-20, 123456789012.0}, 4), "0 1e-20 1.235e+11");
}

} // namespace
} // namespace kivo

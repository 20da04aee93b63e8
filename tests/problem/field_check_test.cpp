/*
 * Pins down what the user is told when a field, a formula or a domain is not taken as typed. A
 * table of texts goes through FieldRefusal; separate tests check how much of a long formula is
 * read and the notes that report a cut. Tests that need a problem build a fresh one, so no case
 * depends on another.
 */
#include "problem/field_check.h"

#include "common/solver_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace kivo {
namespace {

using test::freshProblem;

struct RefusalCase {
    const char* text;
    const char* why; ///< empty: readable
};

class FieldRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(FieldRefusalTest, SaysWhyATextCannotBeRead) {
    auto s = freshProblem('2');
    EXPECT_EQ(FieldRefusal(*s, GetParam().text), GetParam().why);
    // Trying a text that fails must not leave the problem itself marked as failed.
    EXPECT_FALSE(s->TokenError);
    EXPECT_FALSE(s->MathError);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, FieldRefusalTest,
    ::testing::Values(RefusalCase{"1.5", ""}, RefusalCase{"", ""}, RefusalCase{"2*p", ""},
                      RefusalCase{"1,5", "syntax error, read as far as \"1,\""},
                      RefusalCase{"2a", "syntax error, read as far as \"2a\""},
                      RefusalCase{"ln(0)", "ln of a non-positive number"},
                      RefusalCase{"1/0", "division by zero"}),
    [](const ::testing::TestParamInfo<RefusalCase>& p) {
        // Test names may hold only letters, digits and underscores, so cases go by index and not
        // by texts such as 1/0.
        return "case" + std::to_string(p.index);
    });

TEST(FormulaReadLength, CountsTheTypedCharactersThatReachTheReader) {
    EXPECT_EQ(FormulaReadLength("x1*x2"), 5u);
    EXPECT_EQ(FormulaReadLength(std::string(254, '1')), 254u);
    EXPECT_EQ(FormulaReadLength(std::string(300, '1')), 254u);
    // Trailing blanks are not a formula that is cut.
    EXPECT_EQ(FormulaReadLength("x1" + std::string(400, ' ')), 2u);
    // Inner minus signs are spelt "+(-1)*": the reader's 254 characters hold fewer typed ones.
    std::string minus = "x2";
    while (minus.size() < 200)
        minus += "-x1";
    // Each of the 66 typed "-x1" grows from 3 to 8 characters: 31 of them make 2 + 31 * 8 = 250,
    // so about 95 typed characters fit.
    const std::size_t read = FormulaReadLength(minus);
    EXPECT_LT(read, 200u);
    EXPECT_GT(read, 90u);
    EXPECT_EQ(FormulaReadLength(minus.substr(0, read)), read);
    // A leading minus is one typed character.
    EXPECT_EQ(FormulaReadLength("-" + std::string(300, '1')), 250u);
    EXPECT_EQ(FormulaCutNote("X1'", "x1"), "");
    EXPECT_EQ(FormulaCutNote("Y", minus), "Y is read only as far as character " +
                                              std::to_string(read) +
                                              ": a formula is read to 254 characters");
}

TEST(DomainCutNote, NamesTheDomainAndTheRule) {
    auto s = freshProblem('1');
    s->Step = 0.1;
    s->DMinT = 0;
    s->DMaxT = 990;
    // The argument is the end asked for; the problem already holds the end after the cut.
    EXPECT_EQ(DomainCutNote(*s, 2000), "Domain cut to 0 \u2026 990: more than 10000 steps of 0.1");
    EXPECT_EQ(DomainCutNote(*s, 990), "");
}

} // namespace
} // namespace kivo

/*
 * Calls LineNestedDeeper with small TOML texts and a limit, and checks the number of the first
 * line that nests deeper than the limit, or 0 when there is none. One table of cases fixes what
 * counts as a level, and two huge inputs check that depth itself is no obstacle.
 */
#include "problem/toml_nesting.h"

#include <gtest/gtest.h>

#include <string>

namespace kivo {
namespace {

TEST(LineNestedDeeper, CountsEveryKindOfNestingAndPassesOverStringsAndComments) {
    struct Case {
        const char* what;
        std::string text;
        int line; ///< with at most 3 levels
    };
    const Case cases[] = {
        {"a problem file's deepest", "parameters = { a = [1, 2] }\n[view]\nmin_x = 1\n", 0},
        {"a key at the top", "a = 1\n", 0},
        {"a dotted key", "\n\na.b.c.d = 1\n", 3},
        {"a table header", "[a.b.c]\nx = 1\n", 2},
        {"a header of three", "[a.b.c]\n", 0},
        {"an array of tables counts one more", "[[a.b.c]]\n", 1},
        {"an array in an array", "a = [[[1]]]\n", 1},
        {"arrays across lines", "a = [\n  [\n    [\n      [1]\n    ]\n  ]\n]\n", 3},
        {"an inline table in a table", "[t]\na = { b = { c = 1 } }\n", 2},
        {"a dotted key in an inline table", "a = { b.c = 1, d.e.f = 2 }\n", 1},
        {"closed brackets give their levels back", "a = [[1], [2], [3]]\nb = { c = 1 }\n", 0},
        {"an empty inline table", "a = { }\nb.c.d = 1\n", 0},
        {"a header of quoted parts", "[\"a.b.c.d\"]\n", 0},
        {"dots in strings", "a = \"x.y.z.w[[[[{{{{\"\nb = 'x.y.z.w[[[['\n", 0},
        {"dots in comments", "a = 1 # x.y.z.w [[[[ {{{{\n# [a.b.c.d]\n", 0},
        {"multi-line strings", "a = \"\"\"\n[b.c.d.e]\n\\\"\"\"\"\"\"\nc = '''\n[[[['''\n", 0},
        {"escapes in strings", "a = \"\\\"[[[[\"\n", 0},
        {"a quoted key with dots", "\"a.b.c.d\" = 1\n", 0},
        {"not TOML is left to the parser", "= = ] } , [\n", 0},
        {"an unclosed string", "a = \"[[[[\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LineNestedDeeper(c.text, 3), c.line) << c.text;
    }
}

TEST(LineNestedDeeper, TakesAFileThousandsOfLevelsDeepInOnePass) {
    // Every second character becomes a letter, so 100000 dotted parts precede the final a.
    std::string keys(200000, '.');
    for (std::size_t i = 0; i < keys.size(); i += 2)
        keys[i] = 'a';
    EXPECT_EQ(LineNestedDeeper("x = 1\n" + keys + "a = 1\n", 8), 2);
    EXPECT_EQ(LineNestedDeeper("x = " + std::string(200000, '['), 8), 1);
}

} // namespace
} // namespace kivo

/*
 * Checks that ShownText turns control characters into visible escapes while other text, including
 * bytes that are not UTF-8, passes through unchanged.
 */
#include "base/shown_text.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

TEST(ShownText, EscapesEveryControlCharacterAndNothingElse) {
    struct Case {
        std::string text, shown;
    };
    const Case cases[] = {
        {"plain text, \"quoted\" and \\ kept", "plain text, \"quoted\" and \\ kept"},
        {"\x1b]0;pwned\x07\x1b[2J", "\\x1b]0;pwned\\x07\\x1b[2J"},
        {"two\nlines\r\tand a tab", "two\\nlines\\r\\tand a tab"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"\x7f", "\\x7f"},
        {"\xC2\x9B"
         "2J and \xC2\x85",
         "\\u009b2J and \\u0085"},
        {"\xC3\xA9t\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80",
         "\xC3\xA9t\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80"},
        {"\xC2\xA0 no-break space", "\xC2\xA0 no-break space"},
        {"caf\xE9 \xC2", "caf\xE9 \xC2"}, // not UTF-8: left as it is
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShownText(c.text), c.shown);
}

} // namespace
} // namespace kivo

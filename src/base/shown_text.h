#pragma once

#include <string>
#include <string_view>

namespace kivo {

/// A text read from a file or given by a user, as a message may show it: every control
/// character escaped, so that what a file holds can neither move the cursor, clear a
/// terminal, retitle it nor break a message into lines. Line feed, carriage return and tab
/// become \n, \r and \t, the other C0 controls and DEL \xNN, and the C1 controls (U+0080 ..
/// U+009F, which some terminals obey as escape sequences) \u0080 .. \u009f. Everything else,
/// bytes that are not UTF-8 included, is left as it is.
std::string ShownText(std::string_view text);

} // namespace kivo

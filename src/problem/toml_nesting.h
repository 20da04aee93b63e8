#pragma once

#include <string_view>

namespace kivo {

/// The first line (counted from 1) of a TOML text where keys, tables, arrays and inline
/// tables nest more than `maxDepth` levels deep, or 0 where they never do. Each part of a
/// dotted key is a level, as is each part of a table header, each array and each inline
/// table: `[view]` then `a.b = { c = [1] }` reaches level 5 at `[1]`.
///
/// It looks only at the nesting, in one pass without recursion, so that a text nested
/// thousands of levels deep is refused before a parser that recurses per level reads it.
/// Strings and comments are passed over; a text that is not TOML gives no line unless it
/// nests too deep, and is left to the parser to refuse.
int LineNestedDeeper(std::string_view text, int maxDepth);

} // namespace kivo

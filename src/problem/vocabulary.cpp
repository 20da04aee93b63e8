/*
 * Converts between the short texts users type and the values the program works with, in both
 * directions where both are needed. Modes and palette colours are looked up in constant tables,
 * while axis variables, hex colours and screen sizes are parsed by hand. Parsers match the whole
 * text and report failure through their return value, whereas lookups from a value to its text or
 * colour fall back to a default entry. Nothing here keeps state between calls.
 */
#include "problem/vocabulary.h"

#include <cctype>
#include <charconv>

namespace kivo {

namespace {

struct Mode {
    char choice;
    const char* name;
    const char* phrase;
};
constexpr Mode kModes[] = {{'1', "one", "the one-equation mode"},
                           {'2', "two", "the two-equation mode"},
                           {'3', "three to five", "the three-to-five mode"},
                           {'4', "pursuit", "the pursuit mode"}};

// Parallel to kPaletteColors: entry k of the palette is index k - 1 in both arrays, so their order
// must change together.
constexpr const char* kPaletteNames[6] = {"blue", "green", "purple", "red", "lime", "white"};
constexpr Color kPaletteColors[6] = {colors::Blue, colors::Green, colors::Purple,
                                     colors::Red,  colors::Lime,  colors::White};

// Returns a view into the caller's characters, so it must not outlive them. The casts matter
// because std::isspace is undefined for negative char values.
std::string_view trimmed(std::string_view t) {
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front())))
        t.remove_prefix(1);
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back())))
        t.remove_suffix(1);
    return t;
}

} // namespace

const char* ModeName(char choice) {
    for (const Mode& m : kModes)
        if (m.choice == choice) return m.name;
    return kModes[0].name;
}

char ModeOfName(std::string_view name) {
    for (const Mode& m : kModes)
        if (name == m.name) return m.choice;
    return '\0';
}

// An unknown choice gives the pursuit phrase here, but the name "one" in ModeName.
std::string ModePhrase(char choice) {
    for (const Mode& m : kModes)
        if (m.choice == choice) return m.phrase;
    return kModes[3].phrase;
}

int ParseAxisVariable(std::string_view t) {
    if (t == "t" || t == "T") return 0;
    if (t.size() == 2 && (t[0] == 'x' || t[0] == 'X') && t[1] >= '1' && t[1] <= '5')
        return t[1] - '0';
    return -1;
}

std::string AxisVariableName(int v) {
    return v == 0 ? std::string("t") : "x" + std::to_string(v);
}

// A fixed pair ignores m. With m = 3 a free pair takes 0..3 across and 1..3 up, so t never goes
// up, but one X may be on both axes.
bool PlottedVariables::Allows(int horizontal, int vertical, int m) const {
    if (!free) return horizontal == fixedHorizontal && vertical == fixedVertical;
    return horizontal >= 0 && horizontal <= m && vertical >= 1 && vertical <= m;
}

PlottedVariables PlottedVariablesOf(char choice) {
    const bool free = choice == '2' || choice == '3';
    return choice == '1' ? PlottedVariables{free, 0, 1} : PlottedVariables{free, 1, 2};
}

std::optional<Color> ParseHexColor(std::string_view t) {
    if (t.size() != 7 || t[0] != '#') return std::nullopt;
    Color c = 0;
    for (int i = 0; i < 3; ++i) {
        unsigned byte = 0;
        const char* first = t.data() + 1 + 2 * i;
        const auto r = std::from_chars(first, first + 2, byte, 16);
        if (r.ec != std::errc() || r.ptr != first + 2) return std::nullopt;
        // The first pair lands in the lowest byte: "#ff8000" becomes 0x000080ff.
        c |= static_cast<Color>(byte) << (8 * i);
    }
    return c;
}

std::string HexColorText(Color c) {
    static const char digits[] = "0123456789abcdef";
    std::string t = "#";
    for (const int shift : {0, 8, 16}) {
        const unsigned byte = (c >> shift) & 0xFFu;
        t += digits[byte >> 4];
        t += digits[byte & 0xFu];
    }
    return t;
}

int PaletteEntryOfName(std::string_view name) {
    for (int k = 1; k <= 6; ++k)
        if (name == kPaletteNames[k - 1]) return k;
    return 0;
}

// Entry 0, which PaletteEntryOfName gives for an unknown name, comes out white.
Color PaletteColor(int entry) {
    return entry >= 1 && entry <= 6 ? kPaletteColors[entry - 1] : colors::White;
}

std::optional<ScreenDimensions> ParseScreenDimensions(std::string_view text) {
    const std::string_view t = trimmed(text);
    const auto x = t.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    auto number = [](std::string_view part, int& value) {
        part = trimmed(part);
        // Five characters cannot overflow an int.
        if (part.empty() || part.size() > 5) return false;
        const auto r = std::from_chars(part.data(), part.data() + part.size(), value);
        // Requiring the whole part to be consumed refuses "1440x900x2", whose second part stops at
        // its x.
        return r.ec == std::errc() && r.ptr == part.data() + part.size();
    };
    ScreenDimensions d{};
    if (!number(t.substr(0, x), d.width) || !number(t.substr(x + 1), d.height)) return std::nullopt;
    for (const int side : {d.width, d.height})
        if (side < kLeastScreenSide || side > kLargestScreenSide) return std::nullopt;
    return d;
}

} // namespace kivo

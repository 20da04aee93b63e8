#pragma once

// The tokens a user types or reads, in one place for the problem files, the batch commands
// and the windows: the modes, the plotted variables, colours and screen sizes.

#include "base/color.h"

#include <optional>
#include <string>
#include <string_view>

namespace kivo {

/// The name of a mode in problem files ("one", "two", "three to five", "pursuit"), and back
/// ('\0' for a name that is none of them).
const char* ModeName(char choice);
char ModeOfName(std::string_view name);

/// The mode in messages: "the two-equation mode".
std::string ModePhrase(char choice);

/// "t" (0) or "x1".."x5" (1..5), in any letter case; -1 otherwise.
int ParseAxisVariable(std::string_view text);
/// 0 as "t", 1..5 as "x1".."x5".
std::string AxisVariableName(int v);

/// Which variables a mode draws across and up: with two to five equations t or any X across
/// and any X up; one equation is always X1 against t, the pursuit mode its own plane of X1
/// and X2.
struct PlottedVariables {
    bool free;           ///< chosen in the settings window (two to five equations)
    int fixedHorizontal; ///< when not free
    int fixedVertical;
    /// Whether the pair may be plotted in a mode with `m` equations.
    bool Allows(int horizontal, int vertical, int m) const;
};
PlottedVariables PlottedVariablesOf(char choice);

/// "#rrggbb" (either letter case) as a colour laid out 0x00BBGGRR; nothing otherwise.
std::optional<Color> ParseHexColor(std::string_view text);
/// A colour as "#rrggbb", in small letters.
std::string HexColorText(Color c);

/// The six colours of the palette by their names ("blue", "green", "purple", "red", "lime",
/// "white"): the palette entry 1..6, or 0 for another name.
int PaletteEntryOfName(std::string_view name);
Color PaletteColor(int entry);

/// A screen of "WxH" ("1440x900", either x, spaces around the numbers allowed) within the
/// sizes Kivo lays its windows out for: 100 to 8192 pixels each way.
struct ScreenDimensions {
    int width;
    int height;
};
inline constexpr int kLeastScreenSide = 100;
inline constexpr int kLargestScreenSide = 8192;
std::optional<ScreenDimensions> ParseScreenDimensions(std::string_view text);

} // namespace kivo

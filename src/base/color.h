#pragma once

#include <cstdint>

namespace kivo {

/// A colour laid out 0x00BBGGRR: blue in the high byte, red in the low byte.
using Color = std::uint32_t;

/// Every named colour of Kivo, for the graph and for the windows alike (ToQColor in
/// graph/qt_color.h gives Qt's form).
namespace colors {
inline constexpr Color Blue = 0x00FF0000;
inline constexpr Color Green = 0x00008000;
inline constexpr Color Purple = 0x00800080;
inline constexpr Color Red = 0x000000FF;
inline constexpr Color Lime = 0x0000FF00;
inline constexpr Color Fuchsia = 0x00FF00FF;
inline constexpr Color White = 0x00FFFFFF;
inline constexpr Color Navy = 0x00800000;
inline constexpr Color Cream = 0x00F0FBFF;
inline constexpr Color Maroon = 0x00000080;
inline constexpr Color Teal = 0x00808000;
inline constexpr Color SkyBlue = 0x00F0CAA6;
inline constexpr Color Grey = 0x00C0C0C0;
inline constexpr Color Orange = 0x00005CE6; ///< the marks of equilibria at start
} // namespace colors

} // namespace kivo

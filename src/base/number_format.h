#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

/// Kivo's number conventions, in one place: every conversion of a real to an integer
/// rounds to nearest with ties to even; fixed displays never cut a number; comparisons
/// that are defined in extended precision use long double (80 bits on x86-64).
namespace kivo {

/// Rounds to the nearest integer, halves to even (2.5 -> 2, 3.5 -> 4). NaN and values
/// outside the 64-bit range give INT64_MIN, as the processor's conversion does.
std::int64_t RoundEven(double v);
std::int64_t RoundEven(long double v);

/// Rounds to the nearest 32-bit integer, halves to even; for pixel and count values.
std::int32_t RoundEven32(double v);
std::int32_t RoundEven32(long double v);

/// The value written in fixed notation with `decimals` decimals, right-aligned in at
/// least `width` characters; a wider number is written in full (width w.d display).
std::string FixedWD(double v, int width, int decimals);

/// Appends `v` in fixed notation with `decimals` decimals (at most 17), right-aligned in at
/// least `width` characters: the characters of printf's "%*.*f" of Printed(v), written by
/// std::to_chars ("%8.3f" of -0.0 is "  -0.000", of a NaN "     nan", ties rounded to even
/// as the decimal expansion of the binary value falls).
void AppendFixed(std::string& out, double v, int width, int decimals);

/// `v` as Kivo prints it with printf: a NaN without its sign bit, so every NaN reads "nan"
/// (infinity minus infinity, for one, is a NaN whose sign bit is set, which printf shows as
/// "-nan").
inline double Printed(double v) {
    return std::isnan(v) ? std::numeric_limits<double>::quiet_NaN() : v;
}

/// printf-style formatting into a std::string ("%8.3f %10.4f" and the like).
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

/// The pattern "0.000E+00": one digit, three decimals, "E", the exponent's sign and at
/// least two digits (12345678 -> "1.235E+07", 0.0005 -> "5.000E-04", 0 -> "0.000E+00").
std::string ExpPattern(double v);

/// Appends the shortest text that reads back to exactly `v` (std::to_chars): "0.1", "1e+300",
/// "-0"; every NaN as "nan", the infinities as "inf" and "-inf".
void AppendShortest(std::string& out, double v);

/// Extended-precision comparisons against decimal constants: the double is widened to
/// 80 bits and compared with the constant rounded to 80 bits, e.g. LessExt(y, 0.001L).
inline bool LessExt(double v, long double c) {
    return static_cast<long double>(v) < c;
}
inline bool LessEqExt(double v, long double c) {
    return static_cast<long double>(v) <= c;
}
inline bool GreaterExt(double v, long double c) {
    return static_cast<long double>(v) > c;
}
inline bool GreaterEqExt(double v, long double c) {
    return static_cast<long double>(v) >= c;
}

} // namespace kivo

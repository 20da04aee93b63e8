/*
 * Turns reals into integers and into text. The RoundEven overloads share two templates that round
 * first and then check the range. FixedWD and ExpPattern go through Format and thus printf, while
 * AppendFixed and AppendShortest let std::to_chars fill a stack buffer and add it to the caller's
 * string.
 */
#include "base/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <vector>

namespace kivo {

namespace {
template <typename R> std::int64_t roundToInt64(R v) {
    // nearbyint rounds in the current mode, which Kivo never changes from to-nearest-even.
    const R r = std::nearbyint(v);
    // The upper bound is exclusive because 2^63 itself does not fit. Both comparisons are false
    // for NaN, so the negated test catches it too; casting such values would be undefined.
    if (!(r >= static_cast<R>(-9223372036854775807.0L - 1.0L) &&
          r < static_cast<R>(9223372036854775808.0L)))
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(r);
}
template <typename R> std::int32_t roundToInt32(R v) {
    const R r = std::nearbyint(v);
    // The rounded value is tested, not v: 2147483647.5 is below the bound but rounds to
    // 2147483648, so it gives INT32_MIN.
    if (!(r >= static_cast<R>(-2147483648.0L) && r < static_cast<R>(2147483648.0L)))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(r);
}
} // namespace

std::int64_t RoundEven(double v) {
    return roundToInt64(v);
}
std::int64_t RoundEven(long double v) {
    return roundToInt64(v);
}
std::int32_t RoundEven32(double v) {
    return roundToInt32(v);
}
std::int32_t RoundEven32(long double v) {
    return roundToInt32(v);
}

std::string Format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list copy;
    // The first vsnprintf uses up args, so a second pass needs its own copy.
    va_copy(copy, args);
    char small[128];
    const int n = std::vsnprintf(small, sizeof small, fmt, args);
    va_end(args);
    std::string out;
    if (n < 0) {
        va_end(copy);
        return out;
    }
    // n leaves out the terminating zero: 127 characters fit in small, 128 need the second pass.
    if (static_cast<std::size_t>(n) < sizeof small) {
        out.assign(small, static_cast<std::size_t>(n));
    } else {
        std::vector<char> big(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(big.data(), big.size(), fmt, copy);
        out.assign(big.data(), static_cast<std::size_t>(n));
    }
    va_end(copy);
    return out;
}

std::string FixedWD(double v, int width, int decimals) {
    return Format("%*.*f", width, decimals, v);
}

std::string ExpPattern(double v) {
    return Format("%.3E", v);
}

void AppendFixed(std::string& out, double v, int width, int decimals) {
    // The longest fixed text: a sign, 309 digits, the point and the decimals.
    char buf[330];
    // With decimals held to 17, the longest text is 1 + 309 + 1 + 17 = 328 characters, which fits
    // buf.
    const auto r = std::to_chars(buf, buf + sizeof buf, Printed(v), std::chars_format::fixed,
                                 std::clamp(decimals, 0, 17));
    const auto n = static_cast<int>(r.ptr - buf);
    if (n < width) out.append(static_cast<std::size_t>(width - n), ' ');
    out.append(buf, r.ptr);
}

void AppendShortest(std::string& out, double v) {
    if (std::isnan(v)) {
        out += "nan";
        return;
    }
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

} // namespace kivo

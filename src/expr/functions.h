#pragma once

// The arithmetic of the formula language: operators, powers and functions, each with its
// math-error test. The interpreter and the compiled form both call these, so the two paths
// compute every value with the same operations and get the same bits.

#include "base/number_format.h"
#include "expr/long_work.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace kivo::expr {

/// The value of the variable P.
inline constexpr double kPi = 3.141592653589793;
/// Pi in extended precision, for the extended computations of FAC.
inline constexpr long double kPiExt = 3.141592653589793238462643383279502884L;

/// Function tokens, in the order of the lexer's name table.
enum class FuncId : std::uint8_t {
    ABS,
    ATAN,
    TAN,
    COS,
    ACOS,
    EXP,
    INT,
    LN,
    LOG,
    ROUND,
    SIN,
    ASIN,
    SQRT,
    SQR,
    TRUNC,
    FAC,
    U,
    Y,
    Z
};
inline constexpr int kFuncCount = 19;

/// What a math error was: set where the error is raised, on its cold path only.
enum class MathFault : std::uint8_t {
    None,
    DivisionByZero,     ///< a / 0, or a negative power of a number that rounds to 0
    ZeroPower,          ///< 0 ^ 0 or 0 raised to a negative power
    NegativeBase,       ///< a negative number raised to a power that is not whole
    PowerRange,         ///< a power beyond the number range
    ExpOverflow,        ///< EXP of a number past 88
    LnOfNonPositive,    ///< LN of 0 or of a negative number
    LogOfNonPositive,   ///< LOG of 0 or of a negative number
    OutsideMinusOneOne, ///< ACOS or ASIN beyond -1 .. 1
    SqrtOfNegative,     ///< SQRT of a negative number
    TooLarge,           ///< ROUND, TRUNC or SQR of a number too large for them
    Factorial,          ///< FAC of a negative number or past 200
    UndefinedStep,      ///< U of a value that is not a number
    InvalidNumber,      ///< a number whose text is not a valid number
};

/// The first math error raised on this thread since the flag it sets was last cleared:
/// Fail records it only when `err` is not yet set, so it names the error that made an
/// evaluation fail. Read it where an evaluation is found to have failed.
inline thread_local MathFault tFirstMathFault = MathFault::None;

/// Raises a math error of the given kind: sets `err`, and records the kind when it is the
/// first one.
[[gnu::cold, gnu::noinline]] inline void Fail(bool& err, MathFault kind) {
    if (!err) tFirstMathFault = kind;
    err = true;
}

/// The words for a kind of math error ("division by zero", "ln of a non-positive number").
const char* MathFaultText(MathFault kind);

/// Truncation toward zero to a 64-bit integer as the processor does it: NaN and values
/// outside the 64-bit range give INT64_MIN.
inline std::int64_t TruncInt64(double v) {
    if (v >= -9223372036854775808.0 && v < 9223372036854775808.0)
        return static_cast<std::int64_t>(v);
    return std::numeric_limits<std::int64_t>::min();
}

#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
inline constexpr std::int64_t kFuzzingPowerCount = 65536;
#endif

/// b multiplied together n times (n >= 1), one rounded product at a time.
///
/// The running product's magnitude only ever moves one way (down for |b| < 1, up for
/// |b| > 1), so it settles where a further factor leaves the magnitude as it is: at 0, at
/// infinity, or where the rounding swallows the factor (a base of .9 stays at five times
/// the smallest subnormal). From there each further factor can only flip the sign, since a product
/// rounds the same way whatever its sign; so the loop stops there with the sign the
/// remaining factors would give, and the result has the same bits as the full count.
/// A NaN stays that NaN.
///
/// It counts its multiplications as long work (CountWork), which asks the thread's watch
/// whether to go on every kLongWorkSlice of them; when the work is abandoned it ends there,
/// and its value means nothing.
inline double RepeatedProduct(double b, std::int64_t n) {
    if (n == 1) return b;
    if (n == 2) return b * b;
    if (std::fabs(b) == 1.0) return (std::signbit(b) && (n & 1)) ? -1.0 : 1.0;
    double r = 1.0;
    std::int64_t k = 0;
    while (k < n) {
        const std::int64_t block = (n - k < 64) ? n - k : 64;
        for (std::int64_t i = 0; i < block; ++i)
            r *= b;
        k += block;
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
        // A counted power costs one multiplication per unit of its exponent, seconds for the
        // largest ones by design: a fuzzing build stops early so that the fuzzers look for
        // slowness elsewhere. Every path of evaluation stops at the same count.
        if (k >= kFuzzingPowerCount) break;
#endif
        if (k == n) break;
        if (std::isnan(r)) break;
        if (!CountWork(block)) break;
        if (std::fabs(r * b) == std::fabs(r)) { // settled
            if (std::signbit(b) && ((n - k) & 1)) r = -r;
            break;
        }
    }
    return r;
}

/// An integral exponent counts multiplications only while it fits a 32-bit counter;
/// larger ones are treated like any other huge power (the ln/exp route).
inline constexpr std::int64_t kMaxPowerCount = 2147483647;

/// b raised to x (operator ^). Sets `err` where the power is a math error.
inline double Power(double b, double x, bool& err) {
    const std::int64_t n = TruncInt64(x);
    if (static_cast<double>(n) == x && n >= -kMaxPowerCount && n <= kMaxPowerCount) {
        if (n >= 1) return RepeatedProduct(b, n);
        if (n <= -1) {
            const double p = RepeatedProduct(b, -n);
            if (p == 0.0) {
                Fail(err, MathFault::DivisionByZero);
                return 0.0;
            }
            return 1.0 / p;
        }
        if (b == 0.0) { // 0^0
            Fail(err, MathFault::ZeroPower);
            return 0.0;
        }
        return 1.0;
    }
    if (b < 0.0) {
        Fail(err, MathFault::NegativeBase);
        return 0.0;
    }
    if (b > 0.0) {
        const long double w = static_cast<long double>(x) * logl(static_cast<long double>(b));
        if (w < -88.0L || w > 88.0L) {
            Fail(err, MathFault::PowerRange);
            return 0.0;
        }
        return static_cast<double>(expl(w));
    }
    if (b == 0.0) {
        if (x <= 0.0) {
            Fail(err, MathFault::ZeroPower);
            return 0.0;
        }
        return 0.0;
    }
    return b; // NaN base
}

/// b raised to a constant integral exponent n (|n| <= kMaxPowerCount): Power(b, n).
inline double PowerCount(double b, std::int64_t n, bool& err) {
    if (n >= 1) return RepeatedProduct(b, n);
    if (n <= -1) {
        const double p = RepeatedProduct(b, -n);
        if (p == 0.0) {
            Fail(err, MathFault::DivisionByZero);
            return 0.0;
        }
        return 1.0 / p;
    }
    if (b == 0.0) {
        Fail(err, MathFault::ZeroPower);
        return 0.0;
    }
    return 1.0;
}

inline double Divide(double a, double b, bool& err) {
    if (b == 0.0) {
        Fail(err, MathFault::DivisionByZero);
        return 0.0;
    }
    return a / b;
}

inline double FnTan(double v) {
    const long double x = v;
    return static_cast<double>(sinl(x) / cosl(x));
}

inline double FnAcos(double v, bool& err) {
    if (std::fabs(v + 1.0) < 1e-9) return kPi;
    if (std::fabs(v - 1.0) < 1e-9) return 0.0;
    if (v <= -1.0 || v >= 1.0) {
        Fail(err, MathFault::OutsideMinusOneOne);
        return 0.0;
    }
    return kPi / 2 - std::atan(v / std::sqrt(1.0 - v * v));
}

inline double FnAsin(double v, bool& err) {
    if (std::fabs(v + 1.0) < 1e-9) return -kPi / 2;
    if (std::fabs(v - 1.0) < 1e-9) return kPi / 2;
    if (v <= -1.0 || v >= 1.0) {
        Fail(err, MathFault::OutsideMinusOneOne);
        return 0.0;
    }
    return std::atan(v / std::sqrt(1.0 - v * v));
}

inline double FnExp(double v, bool& err) {
    if (v < -88.0) return 0.0;
    if (v > 88.0) {
        Fail(err, MathFault::ExpOverflow);
        return 0.0;
    }
    return std::exp(v);
}

inline double FnLn(double v, bool& err) {
    if (v <= 0.0) {
        Fail(err, MathFault::LnOfNonPositive);
        return 0.0;
    }
    return std::log(v);
}

inline double FnLog(double v, bool& err) {
    if (v <= 0.0) {
        Fail(err, MathFault::LogOfNonPositive);
        return 0.0;
    }
    return std::log(v) / std::log(10.0);
}

inline double FnRound(double v, bool& err) {
    if (v < -1e9 || v > 1e9) {
        Fail(err, MathFault::TooLarge);
        return 0.0;
    }
    return static_cast<double>(RoundEven(v));
}

inline double FnSqrt(double v, bool& err) {
    if (v < 0.0) {
        Fail(err, MathFault::SqrtOfNegative);
        return 0.0;
    }
    return std::sqrt(v);
}

inline double FnSqr(double v, bool& err) {
    if (v < -1e18 || v > 1e18) {
        Fail(err, MathFault::TooLarge);
        return 0.0;
    }
    return v * v;
}

inline double FnTrunc(double v, bool& err) {
    if (v < -1e9 || v > 1e9) {
        Fail(err, MathFault::TooLarge);
        return 0.0;
    }
    return static_cast<double>(TruncInt64(v));
}

inline double FnFac(double v, bool& err) {
    if (v < 0.0 || v > 200.0) {
        Fail(err, MathFault::Factorial);
        return 0.0;
    }
    const std::int64_t n = RoundEven(v);
    if (n == 0) return 1.0;
    if (v < 14.0) {
        double p = 1.0;
        for (std::int64_t i = 1; i <= n; ++i)
            p *= static_cast<double>(i);
        return p;
    }
    const long double x = static_cast<long double>(n);
    const long double series = 1.0L + 1.0L / (12.0L * x) + 1.0L / (288.0L * x * x);
    return static_cast<double>(expl(x * (logl(x) - 1.0L)) * sqrtl(2.0L * kPiExt * x) * series);
}

/// The unit step: 1 past 0.1 * step.
inline double FnU(double v, double step, bool& err) {
    if (std::isnan(v)) {
        Fail(err, MathFault::UndefinedStep);
        return 0.0;
    }
    return v > 0.1 * step ? 1.0 : 0.0;
}

/// Applies function f to v. `step`, `y1` and `z1` are the state's Step, Y1 and Z1.
inline double ApplyFunction(FuncId f, double v, double step, double y1, double z1, bool& err) {
    switch (f) {
    case FuncId::ABS:
        return std::fabs(v);
    case FuncId::ATAN:
        return std::atan(v);
    case FuncId::TAN:
        return FnTan(v);
    case FuncId::COS:
        return std::cos(v);
    case FuncId::ACOS:
        return FnAcos(v, err);
    case FuncId::EXP:
        return FnExp(v, err);
    case FuncId::INT:
        return std::trunc(v);
    case FuncId::LN:
        return FnLn(v, err);
    case FuncId::LOG:
        return FnLog(v, err);
    case FuncId::ROUND:
        return FnRound(v, err);
    case FuncId::SIN:
        return std::sin(v);
    case FuncId::ASIN:
        return FnAsin(v, err);
    case FuncId::SQRT:
        return FnSqrt(v, err);
    case FuncId::SQR:
        return FnSqr(v, err);
    case FuncId::TRUNC:
        return FnTrunc(v, err);
    case FuncId::FAC:
        return FnFac(v, err);
    case FuncId::U:
        return FnU(v, step, err);
    case FuncId::Y:
        return y1;
    case FuncId::Z:
        return z1;
    }
    return 0.0;
}

} // namespace kivo::expr

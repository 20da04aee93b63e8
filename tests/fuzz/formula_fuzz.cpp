// libFuzzer target for the formula language. Each input is a formula text followed by one
// byte that chooses the values of the variables. The text is evaluated in a few states of
// the variables along every path Kivo has: a fresh interpretation (the reference), Parse
// through the formula cache (compiling on first use, then from the cache) and a held
// compiled formula. The paths must give the same value bits, the same flags and the same
// messages; a disagreement ends the run with both outcomes printed.

#include "base/problem_state.h"
#include "base/services.h"
#include "expr/parser.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace kivo;

class RecordingSink : public MessageSink {
public:
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    std::vector<std::string> messages;
};

struct Outcome {
    double value = 0.0;
    bool mathError = false;
    bool tokenError = false;
    std::vector<std::string> messages;
};

std::uint64_t bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

/// Same value bits; two NaNs count as the same (which NaN operand an operation passes on is
/// the compiler's choice of operand order).
bool sameValue(double a, double b) {
    return bits(a) == bits(b) || (std::isnan(a) && std::isnan(b));
}

bool sameOutcome(const Outcome& a, const Outcome& b) {
    return sameValue(a.value, b.value) && a.mathError == b.mathError &&
           a.tokenError == b.tokenError && a.messages == b.messages;
}

std::string printable(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        if (c >= 32 && c < 127 && c != '\\') {
            out.push_back(static_cast<char>(c));
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        }
    }
    return out;
}

void print(const char* path, const Outcome& o) {
    std::fprintf(stderr, "  %-12s value %.17g (bits %016llx) MathError %d TokenError %d", path,
                 o.value, static_cast<unsigned long long>(bits(o.value)), o.mathError,
                 o.tokenError);
    for (const std::string& m : o.messages)
        std::fprintf(stderr, " message \"%s\"", printable(m).c_str());
    std::fprintf(stderr, "\n");
}

/// A state as a fresh one-equation problem leaves it, with a recording message sink. Made
/// once: the formula cache it keeps is part of what is tested.
struct Fixture {
    RecordingSink sink;
    std::unique_ptr<ProblemState> s = std::make_unique<ProblemState>();

    Fixture() {
        s->Choice = '1';
        First(*s, 1920, 1080);
        s->Messages = &sink;
    }

    /// Runs one evaluation path with stale flags set beforehand: they must not leak into it.
    template <typename Eval> Outcome run(Eval eval) {
        sink.messages.clear();
        s->MathError = s->TokenError = true;
        Outcome o;
        o.value = eval();
        o.mathError = s->MathError;
        o.tokenError = s->TokenError;
        o.messages = sink.messages;
        return o;
    }
};

// Values that reach every branch of the functions and powers: zeros of either sign, units,
// numbers near the limits of the functions, huge and tiny ones, a subnormal, infinities and
// NaN.
const double kValues[] = {0.0,
                          -0.0,
                          1.0,
                          -1.0,
                          0.5,
                          -0.5,
                          2.0,
                          -3.0,
                          0.1,
                          3.5,
                          14.0,
                          200.0,
                          1e9,
                          1e-9,
                          1e18,
                          1e300,
                          -1e300,
                          4.9e-324,
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN(),
                          0.999,
                          1.001,
                          88.5};
const double kSteps[] = {0.1, 0.5, 1e-3, 0.0, -0.1, 1e300};

/// The variables take values chosen by a small generator started from `seed`.
void setVariables(ProblemState& s, std::uint32_t seed) {
    std::uint32_t x = seed * 2654435761u + 0x9e3779b9u;
    auto next = [&x] {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x;
    };
    for (double* v : {&s.T, &s.X1, &s.X2, &s.X3, &s.X4, &s.X5, &s.A, &s.B, &s.C, &s.D, &s.E, &s.F,
                      &s.Y1, &s.Z1})
        *v = kValues[next() % std::size(kValues)];
    s.Step = kSteps[next() % std::size(kSteps)];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture& fx = *new Fixture;
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size - 1);
    const std::uint8_t choice = data[size - 1];
    ProblemState& s = *fx.s;

    // Held across the states: a compiled formula must not depend on the state it was
    // compiled in.
    const std::shared_ptr<const CompiledFormula> compiled = Compile(s, text);

    for (std::uint32_t k = 0; k < 3; ++k) {
        setVariables(s, choice * 3u + k);
        const Outcome reference = fx.run([&] { return ParseInterpreted(s, text); });
        const Outcome paths[] = {
            fx.run([&] { return Parse(s, text); }),
            fx.run([&] { return Parse(s, text); }),
            fx.run([&] { return EvaluateFormula(s, *compiled); }),
        };
        static const char* const names[] = {"Parse", "Parse again", "compiled"};
        for (std::size_t i = 0; i < std::size(paths); ++i) {
            if (sameOutcome(paths[i], reference)) continue;
            std::fprintf(stderr, "The evaluation paths disagree on \"%s\" with",
                         printable(text).c_str());
            std::fprintf(stderr,
                         " T=%g X1=%g X2=%g X3=%g X4=%g X5=%g A=%g B=%g C=%g D=%g E=%g F=%g "
                         "Y1=%g Z1=%g Step=%g:\n",
                         s.T, s.X1, s.X2, s.X3, s.X4, s.X5, s.A, s.B, s.C, s.D, s.E, s.F, s.Y1,
                         s.Z1, s.Step);
            print("interpreted", reference);
            print(names[i], paths[i]);
            std::abort();
        }
    }
    return 0;
}

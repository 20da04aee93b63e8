#pragma once

// Evaluates formulas along every path Kivo has (a fresh interpretation, Parse through the
// formula cache, a held compiled formula) and fails when the paths disagree in any way.

#include "base/problem_state.h"
#include "base/services.h"
#include "expr/parser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace kivo::test {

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

inline std::uint64_t Bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

/// Same value bits. Two NaNs count as the same: which NaN operand an addition or
/// multiplication passes on is the compiler's choice of instruction operand order.
inline bool SameValue(double a, double b) {
    return Bits(a) == Bits(b) || (std::isnan(a) && std::isnan(b));
}

inline std::string Printable(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c >= 32 && c < 127) {
            out.push_back(static_cast<char>(c));
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        }
    }
    return out;
}

/// A state as a fresh one-equation problem leaves it, with a recording message sink.
class FormulaState {
public:
    FormulaState() : s(std::make_unique<ProblemState>()) {
        s->Choice = '1';
        First(*s, 1920, 1080);
        s->Messages = &sink;
    }

    Outcome run(double (*evaluate)(ProblemState&, std::string_view, double),
                const std::string& text) {
        sink.messages.clear();
        // Stale flags from an earlier evaluation must not leak into this one.
        s->MathError = s->TokenError = true;
        Outcome o;
        o.value = evaluate(*s, text, 1.0);
        o.mathError = s->MathError;
        o.tokenError = s->TokenError;
        o.messages = sink.messages;
        return o;
    }

    Outcome runCompiled(const std::string& text) {
        const auto f = Compile(*s, text);
        sink.messages.clear();
        s->MathError = s->TokenError = true;
        Outcome o;
        o.value = EvaluateFormula(*s, *f);
        o.mathError = s->MathError;
        o.tokenError = s->TokenError;
        o.messages = sink.messages;
        return o;
    }

    /// Evaluates `text` by interpretation, then twice through Parse (compiling on first use,
    /// then from the cache), then through a held compiled formula; all must agree.
    Outcome eval(const std::string& text) {
        const Outcome ref = run(&ParseInterpreted, text);
        const Outcome paths[] = {run(&Parse, text), run(&Parse, text), runCompiled(text)};
        for (const Outcome& o : paths) {
            EXPECT_TRUE(SameValue(o.value, ref.value)) << '"' << Printable(text) << "\" compiled "
                                                       << o.value << " interpreted " << ref.value;
            EXPECT_EQ(o.mathError, ref.mathError) << '"' << Printable(text) << '"';
            EXPECT_EQ(o.tokenError, ref.tokenError) << '"' << Printable(text) << '"';
            EXPECT_EQ(o.messages, ref.messages) << '"' << Printable(text) << '"';
        }
        return ref;
    }

    RecordingSink sink;
    std::unique_ptr<ProblemState> s;
};

} // namespace kivo::test

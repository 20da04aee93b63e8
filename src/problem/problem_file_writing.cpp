// Writing problem files: the open problem as TOML, each number field as the formula typed for
// it while that formula still gives its value on opening the file.
#include "problem/problem_file.h"

#include "base/number_format.h"
#include "base/problem_state.h"
#include "problem/problem_file_keys.h"
#include "problem/vocabulary.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>

namespace kivo {

using namespace problem_file;

namespace {

/// A number as TOML that reads back to the same double: integers up to 2^53 as integers, the
/// rest in the shortest form with a decimal point or an exponent, nan and inf as such.
std::string tomlNumber(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    if (v == std::trunc(v) && std::fabs(v) <= 9007199254740992.0 && !(v == 0 && std::signbit(v)))
        return std::to_string(static_cast<long long>(v));
    std::string t;
    AppendShortest(t, v);
    if (t.find_first_of(".e") == std::string::npos) t += ".0";
    return t;
}

/// A text that is a plain number, not a formula: saved as the number it gives.
bool plainNumber(std::string_view t) {
    while (!t.empty() && t.front() == ' ')
        t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ')
        t.remove_suffix(1);
    if (!t.empty() && t.front() == '-') t.remove_prefix(1);
    double v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    return !t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size();
}

/// The text with every byte that is not part of valid UTF-8 replaced by U+FFFD: a TOML file
/// is UTF-8, and a text given on the command line need not be.
std::string validUtf8(std::string_view t) {
    std::string out;
    out.reserve(t.size());
    std::size_t i = 0;
    while (i < t.size()) {
        const auto c = static_cast<unsigned char>(t[i]);
        std::size_t n = c < 0x80           ? 1
                        : (c >> 5) == 0x6  ? 2
                        : (c >> 4) == 0xE  ? 3
                        : (c >> 3) == 0x1E ? 4
                                           : 0;
        bool ok = n > 0 && i + n <= t.size();
        for (std::size_t k = 1; ok && k < n; ++k)
            ok = (static_cast<unsigned char>(t[i + k]) & 0xC0) == 0x80;
        if (ok && n > 1) {
            // No overlong forms, surrogates or code points past U+10FFFF.
            std::uint32_t cp = c & (0x7F >> n);
            for (std::size_t k = 1; k < n; ++k)
                cp = (cp << 6) | (static_cast<unsigned char>(t[i + k]) & 0x3F);
            static const std::uint32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
            ok = cp >= least[n] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        }
        if (ok) {
            out.append(t.substr(i, n));
            i += n;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

/// A text as a TOML string on one line, so that it reads back exactly (a multi-line string
/// would drop a line break that begins it): in single quotes as it is where it can be
/// (`'2*p'`), else in double quotes with the quote, the backslash and every control
/// character escaped.
std::string tomlString(std::string_view t) {
    static const char kHex[] = "0123456789ABCDEF";
    const std::string text = validUtf8(t);
    const bool literal = std::none_of(text.begin(), text.end(), [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return c == '\'' || c < 0x20 || c == 0x7F;
    });
    if (literal) return "'" + text + "'";
    std::string out = "\"";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            if (c < 0x20 || c == 0x7F) {
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
            } else {
                out += ch;
            }
        }
    }
    out += '"';
    return out;
}

/// The file text, with a formula for each field marked in `formula` and numbers elsewhere.
std::string fileText(const ProblemState& s, const std::vector<bool>& formula) {
    auto num = [&](int id) {
        return formula[static_cast<std::size_t>(id)] ? tomlString(typedAt(s, id))
                                                     : tomlNumber(valueAt(s, id));
    };
    const char choice = s.Choice >= '1' && s.Choice <= '4' ? s.Choice : '1';
    std::string t;
    t += "# A Kivo problem: open it with kivo FILE, or in the graph window with "
         "File > Open Problem.\n";
    t += "kivo = " + std::to_string(kProblemFileFormat) + "\n\n";
    t += "mode = " + tomlString(ModeName(choice)) + "\n";
    t += "M = " + std::to_string(modeM(choice, s.M)) + "\n";
    t += "equations = [";
    for (int i = 1; i <= equationRows(choice, s.M); ++i)
        t += (i > 1 ? ", " : "") + tomlString(s.EquationText(i));
    t += "]\ninitial = [";
    for (int i = 1; i <= initialRows(choice, s.M); ++i)
        t += (i > 1 ? ", " : "") + num(initialField(i));
    t += "]\n";
    t += "start = " + num(kStart) + "\n";
    t += "end = " + num(kEnd) + "\n";
    t += "step = " + num(kStep) + "\n";
    t += std::string("backward = ") + (s.Backward ? "true" : "false") + "\n";
    t += "parameters = { ";
    static const char* const names[6] = {"a", "b", "c", "d", "e", "f"};
    for (int i = 1; i <= 6; ++i)
        t += std::string(i > 1 ? ", " : "") + names[i - 1] + " = " + num(parameterField(i));
    t += " }\n\n";
    // Written only when it is not the fixed step with the default tolerances (files of
    // problems that never chose a method stay as they were).
    if (s.Method != SolveMethod::RungeKutta4 || s.RTol != kDefaultRTol || s.ATol != kDefaultATol) {
        t += "[method]\n";
        t += "name = " + tomlString(MethodKey(s.Method)) + "\n";
        t += "rtol = " + shown(s.RTol) + "\n";
        t += "atol = " + shown(s.ATol) + "\n\n";
    }
    t += "[functions]\n";
    t += "y = " + tomlString(s.SFunc) + "\n";
    t += "z1 = " + tomlString(s.Z1Str) + "\n";
    t += "z2 = " + tomlString(s.Z2Str) + "\n";
    t += "period = " + num(kPeriod) + "\n";
    t += "cut = " + num(kCut) + "\n\n";

    t += "[pursuit]\n";
    t += "ratio = " + num(kRatio) + "\n";
    t += std::string("blinking = ") + (s.BlinkingOn ? "true" : "false") + "\n\n";

    t += "[view]\n";
    t += "horizontal = " + tomlString(AxisVariableName(s.HorAns)) + "\n";
    t += "vertical = " + tomlString(AxisVariableName(s.VerAns)) + "\n";
    t += "min_x = " + num(kMinX) + "\n";
    t += "max_x = " + num(kMaxX) + "\n";
    t += "min_y = " + num(kMinY) + "\n";
    t += "max_y = " + num(kMaxY) + "\n";
    t += "title = " + tomlString(s.Title) + "\n";
    t += "horizontal_label = " + tomlString(s.HorStr) + "\n";
    t += "vertical_label = " + tomlString(s.VertStr) + "\n";
    if (s.VertLine) t += "vertical_line = " + num(kVertLine) + "\n";
    t += "\n[colors]\n";
    for (const ColorKey& c : kColors) {
        if (std::string_view(c.key) == kOptionalColor && s.*c.field == colors::Orange) continue;
        t += std::string(c.key) + " = " + tomlString(HexColorText(s.*c.field)) + "\n";
    }
    return t;
}

} // namespace

std::string ProblemFileText(const ProblemState& s) {
    // A formula is written where one was typed, but only while it still gives the field its
    // value when the file is opened: opening the candidate text tells. The first field, in
    // the order a file is read, whose formula gives another value is written as its number
    // instead, which may change what a later formula reads; so the text is tried again until
    // every formula holds.
    const char choice = s.Choice >= '1' && s.Choice <= '4' ? s.Choice : '1';
    auto written = [&](int id) {
        if (id == kVertLine) return s.VertLine;
        if (id >= initialField(1) && id <= initialField(5))
            return id - initialField(0) <= initialRows(choice, s.M);
        return true;
    };
    std::vector<bool> formula(kFormulaFields);
    for (int id = 0; id < kFormulaFields; ++id)
        formula[static_cast<std::size_t>(id)] =
            written(id) && !typedAt(s, id).empty() && !plainNumber(typedAt(s, id));
    static const int kReadOrder[kFormulaFields] = {parameterField(1),
                                                   parameterField(2),
                                                   parameterField(3),
                                                   parameterField(4),
                                                   parameterField(5),
                                                   parameterField(6),
                                                   kMinX,
                                                   kMaxX,
                                                   kMinY,
                                                   kMaxY,
                                                   kStart,
                                                   kEnd,
                                                   kStep,
                                                   initialField(1),
                                                   initialField(2),
                                                   initialField(3),
                                                   initialField(4),
                                                   initialField(5),
                                                   kPeriod,
                                                   kCut,
                                                   kRatio,
                                                   kVertLine};
    const int width = s.DWidth > 0 ? s.DWidth : 1920, height = s.DHeight > 0 ? s.DHeight : 1080;
    for (;;) {
        const std::string text = fileText(s, formula);
        if (std::none_of(formula.begin(), formula.end(), [](bool f) { return f; })) return text;
        auto opened = std::make_unique<ProblemState>();
        const ProblemFileOutcome outcome = OpenProblemText(*opened, text, "", width, height);
        if (!outcome.opened) {
            std::fill(formula.begin(), formula.end(), false);
            continue;
        }
        const int* wrong = std::find_if(std::begin(kReadOrder), std::end(kReadOrder), [&](int id) {
            return formula[static_cast<std::size_t>(id)] &&
                   !sameBits(valueAt(*opened, id), valueAt(s, id));
        });
        if (wrong == std::end(kReadOrder)) return text;
        formula[static_cast<std::size_t>(*wrong)] = false;
    }
}

} // namespace kivo

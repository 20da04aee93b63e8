/*
 * Splits a frame name pattern into the text around its number and a zero-padding width, so that
 * naming a frame takes only padding and joining. A separate helper writes a double as text.
 */
#include "render/frame_names.h"

#include "base/shown_text.h"

#include <charconv>

namespace kivo {

std::string FramePattern::NameOf(std::int64_t number) const {
    std::string digits = std::to_string(number);
    // Padding only adds: with width 3, 7 becomes 007 and 1234 stays whole.
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return before + digits + after;
}

std::optional<FramePattern> ParseFramePattern(const std::string& text, std::string& why) {
    FramePattern pattern;
    int conversions = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string& part = conversions == 0 ? pattern.before : pattern.after;
        if (text[i] != '%') {
            part += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '%') {
            part += '%';
            ++i;
            continue;
        }
        // %d, or %0 then one digit 1..9 then d.
        std::size_t end = i + 1;
        int width = 0;
        if (end + 1 < text.size() && text[end] == '0' && text[end + 1] >= '1' &&
            text[end + 1] <= '9') {
            width = text[end + 1] - '0';
            end += 2;
        }
        // Without a valid width, end still points just past the percent sign, so %5d, %00d and a
        // lone final % all fail here.
        if (end >= text.size() || text[end] != 'd') {
            why = "a frame name takes its number as %d or %0Nd (N from 1 to 9), and %% for a "
                  "percent sign: " +
                  ShownText(text);
            return std::nullopt;
        }
        pattern.width = width;
        ++conversions;
        // Leaves i on the d, which the loop's own step then passes.
        i = end;
    }
    // Further conversions are only counted above, so this one test refuses both none and several.
    if (conversions != 1) {
        why = std::string(conversions == 0 ? "a frame name needs its number: "
                                           : "a frame name has one number: ") +
              "one %d or %0Nd, as in frame-%03d.png, not " + ShownText(text);
        return std::nullopt;
    }
    return pattern;
}

std::string ValueText(double value) {
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating null, so end must bound the text.
    std::string text(buffer, error == std::errc() ? end : buffer);
    for (char& c : text)
        if (c == 'e') c = 'E';
    return text;
}

} // namespace kivo

#pragma once

// The files of `kivo render --frames`: one picture per value, named by a pattern that holds
// one printf-style integer conversion, as a video encoder reads numbered pictures
// ("frame-%03d.png" gives frame-001.png, frame-002.png, ...).

#include <cstdint>
#include <optional>
#include <string>

namespace kivo {

/// The number of the first frame: ffmpeg's `-i frame-%03d.png` finds a sequence starting
/// anywhere from 0 to 4.
inline constexpr std::int64_t kFirstFrameNumber = 1;

/// A file name pattern: the text before and after its one number, and the number's width.
struct FramePattern {
    std::string before, after;
    int width = 0; ///< %0Nd: padded with zeros to N digits; %d: 0
    /// The name of the frame numbered `number`.
    std::string NameOf(std::int64_t number) const;
};

/// Reads a pattern with exactly one %d or %0Nd (N from 1 to 9); %% stands for a percent sign.
/// Returns the pattern, or nothing with why in `why`.
std::optional<FramePattern> ParseFramePattern(const std::string& text, std::string& why);

/// The shortest decimal text that reads back as `value` ("0.5", "1E-07", "-2"), with the
/// capital E formulas use for exponents.
std::string ValueText(double value);

} // namespace kivo

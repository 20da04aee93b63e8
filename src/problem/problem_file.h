#pragma once

// Problem files (.kivo): what defines a problem and its view, as TOML read and written
// through toml++. Opening one is choosing its mode in the main menu, then giving each field
// its value through the same corrections as the dialogs (the Apply functions of
// solver/problem_edits.h). It is all or nothing: a file that cannot be read, is not TOML,
// holds a value of the wrong type, an unknown mode, a number of equations the mode does not
// have or a formula that cannot be evaluated leaves the open problem as it was.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

struct ProblemState;

/// The format written, in the key `kivo`; a file of a later format is refused.
inline constexpr int kProblemFileFormat = 1;

/// The largest problem file read: a problem takes a few hundred bytes.
inline constexpr std::size_t kMaxProblemFileBytes = 1024 * 1024;

/// The deepest nesting of keys, tables and values read: a problem file needs three levels
/// (`[view]`, a key, an array or inline table). A deeper file is refused before it is parsed.
inline constexpr int kMaxProblemFileNesting = 8;

/// How opening a problem file went.
struct ProblemFileOutcome {
    bool opened = false;
    /// The file could not be read at all (missing, not allowed, a folder); `error` says why.
    bool unreadable = false;
    /// Why the problem was not opened: "NAME:LINE: KEY: what is wrong", or the system's
    /// reason for a file that cannot be read. Control characters of the file's texts and of
    /// its name are shown escaped (ShownText), here and in the remarks.
    std::string error;
    /// What was said about a file that was opened: unknown keys skipped, values corrected or
    /// refused as their dialogs do ("NAME:LINE: step -0.5 corrected: the step size is 0.5").
    std::vector<std::string> remarks;
};

/// Opens the problem that `text` holds, `name` naming it in the messages, as choosing its
/// mode in the main menu does on a screen of the given size (First), then the values in the
/// order of the menus: the equations, the parameters a..f (each in use from the next value
/// on, the others 0), the axes and the plotted variables, the domain, the step, the initial
/// values, Y and Z, the pursuit's ratio and marks, Backward, the title, the axis labels, the
/// vertical line and the colours. A number field takes a TOML number exactly, or a formula in
/// quotes evaluated as its dialog evaluates it. On an error `s` is left untouched.
ProblemFileOutcome OpenProblemText(ProblemState& s, std::string_view text, const std::string& name,
                                   int screenWidth, int screenHeight);

/// Reads the file `path` (its name taken as bytes, at most kMaxProblemFileBytes of it) and
/// opens it as OpenProblemText, naming it `path` in the messages. Only a regular file is
/// read: a folder, a FIFO or a device is unreadable, and is never waited for.
ProblemFileOutcome OpenProblemFile(ProblemState& s, const std::string& path, int screenWidth,
                                   int screenHeight);

/// The problem file of the open problem. Each number field holds the formula last typed for
/// it when that formula still gives the field's value bit for bit on opening the file, else
/// its number, written so that it reads back exactly. Opening the text gives every field of
/// the problem and its view back as it is.
std::string ProblemFileText(const ProblemState& s);

} // namespace kivo

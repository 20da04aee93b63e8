#pragma once

#include "base/file_output.h"

#include <string>
#include <string_view>

namespace kivo {

struct SolveOptions;

/// The outputs of a batch command that prints a text: --out FILE (else standard output) and
/// --save-problem FILE. They are opened before the command's work, so that a name that cannot
/// be written is said at once (not after a long run), and written together after it.
class CommandOutputs {
public:
    /// `command` is the command's name after "kivo " ("solve"), `usage` its usage text; the
    /// options name the files and must stay valid as long as the outputs.
    CommandOutputs(const char* command, const char* usage, const SolveOptions& o);

    /// Refuses --out and --save-problem naming the same file (a usage error), then opens the
    /// files named; with `syncToDisk` false a file does not wait until it is on the disk before
    /// it replaces the old one. Returns kExitOk or the exit status, said on standard error.
    int Open(bool syncToDisk = true);

    /// Writes `text` to --out, or else to standard output first (when that cannot be written,
    /// no file is changed), and `problem` to --save-problem; then the files replace the old
    /// ones whole. Returns kExitOk or the exit status, said on standard error.
    int Write(std::string_view text, std::string_view problem);

private:
    const char* m_command;
    std::string m_name; ///< "kivo COMMAND", as the messages name it
    const char* m_usage;
    const SolveOptions& m_options;
    OutputSet m_files;
};

} // namespace kivo

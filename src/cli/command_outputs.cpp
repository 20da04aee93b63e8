/*
 * Carries a command's text and its saved problem to their destinations in two calls: Open
 * registers and opens the named files before the work, and Write fills and commits them after it.
 * Both go through the options in the same order, since contents are matched to files by position.
 * An error before Commit leaves the old files in place.
 */
#include "cli/command_outputs.h"

#include "cli/batch_commands.h"
#include "cli/solve_options.h"

#include <vector>

namespace kivo {

CommandOutputs::CommandOutputs(const char* command, const char* usage, const SolveOptions& o)
    : m_command(command), m_name(std::string("kivo ") + command), m_usage(usage), m_options(o) {}

int CommandOutputs::Open(bool syncToDisk) {
    const SolveOptions& o = m_options;
    if (o.out && o.saveProblem)
        if (std::string twice =
                SameOutputTwice({{"--out", *o.out}, {"--save-problem", *o.saveProblem}});
            !twice.empty())
            return UsageError(m_name.c_str(), twice, m_usage);
    if (o.out) m_files.Add(*o.out);
    if (o.saveProblem) m_files.Add(*o.saveProblem);
    m_files.SetSyncToDisk(syncToDisk);
    if (const FileError e = m_files.Open()) return CantWrite(m_name.c_str(), e);
    return kExitOk;
}

int CommandOutputs::Write(std::string_view text, std::string_view problem) {
    const SolveOptions& o = m_options;
    std::vector<std::string_view> contents;
    if (o.out) contents.push_back(text);
    // With --save-problem alone this is the only entry, matching the single name Open added.
    if (o.saveProblem) contents.push_back(problem);
    if (!o.out) {
        if (const int status = WriteStandardOutput(m_command, text); status != kExitOk)
            return status;
    }
    if (const FileError e = m_files.Write(contents)) return CantWrite(m_name.c_str(), e);
    if (const FileError e = m_files.Commit()) return CantWrite(m_name.c_str(), e);
    return kExitOk;
}

} // namespace kivo

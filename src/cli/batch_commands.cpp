/*
 * Shared output and error reporting for the batch commands: the helpers that report a failure
 * print the reason to standard error and return the exit status, so a command can return their
 * result directly.
 */
#include "cli/batch_commands.h"

#include "base/file_output.h"
#include "base/shown_text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kivo {

void StderrSink::ShowMessage(const std::string& text) {
    std::fputs(text.c_str(), stderr);
    std::fputc('\n', stderr);
}

int WriteStandardOutput(const char* command, std::string_view text) {
    // Cleared so that a leftover error from an earlier call is not reported as the reason; if the
    // failure sets none, EIO stands in below.
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0)
        return kExitOk;
    const int err = errno != 0 ? errno : EIO;
    std::fprintf(stderr, "kivo %s: standard output: %s\n", command, std::strerror(err));
    return kExitCantWrite;
}

int UsageError(const char* command, const std::string& why, const char* usage) {
    std::fprintf(stderr, "%s: %s\n%s", command, why.c_str(), usage);
    return kExitUsage;
}

std::string SameOutputTwice(const std::vector<std::pair<std::string, std::string>>& outputs) {
    // Compares each pair once and reports the first match, with the options in list order; fewer
    // than two outputs give an empty text.
    for (std::size_t i = 0; i < outputs.size(); ++i)
        for (std::size_t j = i + 1; j < outputs.size(); ++j)
            if (SameOutputFile(outputs[i].second, outputs[j].second))
                return outputs[i].first + " and " + outputs[j].first +
                       " name the same file: " + ShownText(outputs[j].second);
    return {};
}

int CantWrite(const char* command, const FileError& e) {
    std::fprintf(stderr, "%s: %s\n", command, e.Text().c_str());
    return kExitCantWrite;
}

} // namespace kivo

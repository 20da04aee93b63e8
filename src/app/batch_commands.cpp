/*
 * Sends messages to standard error and a command's result to standard output, with an exit code
 * for the outcome of the write.
 */
#include "app/batch_commands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kivo {

void StderrSink::ShowMessage(const std::string& text) {
    std::fputs(text.c_str(), stderr);
    std::fputc('\n', stderr);
}

int WriteStandardOutput(const char* command, std::string_view text) {
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0)
        return kExitOk;
    // EIO stands in when the failed write left errno at zero.
    const int err = errno != 0 ? errno : EIO;
    std::fprintf(stderr, "kivo %s: standard output: %s\n", command, std::strerror(err));
    return kExitCantWrite;
}

} // namespace kivo

#pragma once

// Child processes for the benchmarks that time a whole program, or a first use that only a
// fresh process shows: the processor time (user and system, every thread) a child used, and
// what it wrote on standard output.
#include <sys/resource.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace kivo::bench {

struct ChildResult {
    bool ok = false;    ///< it ran and ended with status 0 (or was ended by the caller)
    double seconds = 0; ///< processor time, user and system
    std::string output; ///< its standard output
};

inline double usageSeconds(const struct rusage& usage) {
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

/// Starts `args` (standard input and error to /dev/null, standard output to a pipe); the
/// child's process id, or -1. `outFd` receives the pipe's reading end.
inline pid_t startChild(const std::vector<std::string>& args, int& outFd,
                        const std::string& folder = {}) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return -1;
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(127);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(pipeFds[1], 1);
        dup2(null, 2);
        close(pipeFds[0]);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    outFd = pipeFds[0];
    return pid;
}

/// Reads what is left of the child's output, waits for it and takes its processor time.
/// `killed` tells that the caller ended it with a signal (then any end counts as ok).
inline ChildResult finishChild(pid_t pid, int outFd, bool killed = false) {
    ChildResult r;
    char buffer[4096];
    for (ssize_t n; (n = read(outFd, buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        r.output.append(buffer, static_cast<std::size_t>(n));
    }
    close(outFd);
    int status = 0;
    struct rusage usage {};
    while (wait4(pid, &status, 0, &usage) < 0)
        if (errno != EINTR) return r;
    r.ok = killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0);
    r.seconds = usageSeconds(usage);
    return r;
}

/// Runs `args` to its end.
inline ChildResult runChild(const std::vector<std::string>& args, const std::string& folder = {}) {
    int outFd = -1;
    const pid_t pid = startChild(args, outFd, folder);
    if (pid < 0) return {};
    return finishChild(pid, outFd);
}

} // namespace kivo::bench

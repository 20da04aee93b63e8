#pragma once

// Running a program as a user would from a shell, for the suites of Kivo's batch commands.
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace kivo::test {

/// The whole content of a file ("" when it cannot be read).
inline std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

/// How a program ended (its exit status, -1 when it did not exit) and what it wrote.
struct ProgramResult {
    int status = -1;
    std::string out, err;
    std::vector<std::string> lines() const {
        std::vector<std::string> v;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            v.push_back(line);
        return v;
    }
};

/// Starts the program args[0] with the arguments that follow, as bytes; its standard output
/// and error go to the files named. With `withoutDisplay` the program sees no display and no
/// platform chosen (DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are left out).
inline pid_t startProgram(std::vector<std::string> args, const std::string& outPath,
                          const std::string& errPath, bool withoutDisplay = false) {
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e) {
        const std::string_view v = *e;
        if (!withoutDisplay || (!v.starts_with("DISPLAY=") && !v.starts_with("WAYLAND_DISPLAY=") &&
                                !v.starts_with("QT_QPA_PLATFORM=")))
            envp.push_back(*e);
    }
    envp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(err, 2);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    return pid;
}

/// Waits for a started program and collects what it wrote into the two files (standard output
/// only with `readOut`), which are removed.
inline ProgramResult finishProgram(pid_t pid, const std::string& outPath,
                                   const std::string& errPath, bool readOut = true) {
    ProgramResult r;
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (readOut) r.out = readAll(outPath);
    r.err = readAll(errPath);
    unlink(outPath.c_str());
    unlink(errPath.c_str());
    return r;
}

/// Runs `program COMMAND ARGS` as startProgram starts it, with its standard output and error
/// in files of the folder `dir`, and collects what it wrote as finishProgram does.
inline ProgramResult runCommand(const std::string& program, const char* command,
                                std::vector<std::string> args, const std::string& dir,
                                bool withoutDisplay = false) {
    const std::string outPath = dir + "/stdout.txt", errPath = dir + "/stderr.txt";
    args.insert(args.begin(), {program, command});
    return finishProgram(startProgram(std::move(args), outPath, errPath, withoutDisplay), outPath,
                         errPath);
}

/// Waits, for a minute at the most, until a temporary file (a name starting with a dot) shows
/// among `names()` or the started program has ended (then it is reaped and `ended` is set).
/// Returns whether a temporary file showed.
template <typename Names> bool awaitTemporary(pid_t pid, Names names, bool& ended) {
    bool temporary = false;
    ended = false;
    for (int polls = 0; !temporary && !ended && polls < 6000; ++polls) {
        for (const auto& name : names())
            temporary = temporary || name.starts_with('.');
        ended = waitpid(pid, nullptr, WNOHANG) == pid;
        if (!temporary && !ended) usleep(10000);
    }
    return temporary;
}

} // namespace kivo::test

// `kivo`: dispatches the command line. eval, solve, equilibria and cycles run here, in a process
// that loads no GUI library, so batch use starts fast and needs no display; the drawing commands
// (render, sweep) run in kivo-render, which loads QtGui but no widget, and the desktop program
// in kivo-desktop: this process becomes the one or the other.
#include "base/file_output.h"
#include "cli/batch_commands.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

std::string siblingPath(const char* name) {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return name;
    std::string self(buf, static_cast<std::size_t>(n));
    const auto slash = self.rfind('/');
    return self.substr(0, slash + 1) + name;
}

} // namespace

int main(int argc, char** argv) {
    kivo::RemoveTemporariesOnSignals();
    if (argc >= 2) {
        const std::string_view command = argv[1];
        if (command == "eval") return kivo::EvalCommand(argc - 2, argv + 2);
        if (command == "solve") return kivo::SolveCommand(argc - 2, argv + 2);
        if (command == "equilibria") return kivo::EquilibriaCommand(argc - 2, argv + 2);
        if (command == "cycles") return kivo::CyclesCommand(argc - 2, argv + 2);
        if (argc == 2 && (command == "--help" || command == "-h"))
            return kivo::WriteStandardOutput("kivo", kivo::kProgramUsage);
    }
    const bool draws = argc >= 2 && (std::string_view(argv[1]) == "render" ||
                                     std::string_view(argv[1]) == "sweep");
    const std::string program = siblingPath(draws ? "kivo-render" : "kivo-desktop");
    argv[0] = const_cast<char*>(program.c_str());
    execv(program.c_str(), argv);
    std::fprintf(stderr, "kivo: cannot start %s: %s\n", program.c_str(), std::strerror(errno));
    return kivo::kExitCantStart;
}

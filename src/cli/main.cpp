// `kivo`: dispatches the command line. eval, solve, equilibria and cycles run here, in a process
// that loads no GUI library, so batch use starts fast and needs no display; the desktop program and
// the drawing commands run in kivo-desktop, which this process becomes.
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
    const std::string desktop = siblingPath("kivo-desktop");
    argv[0] = const_cast<char*>(desktop.c_str());
    execv(desktop.c_str(), argv);
    std::fprintf(stderr, "kivo: cannot start %s: %s\n", desktop.c_str(), std::strerror(errno));
    return kivo::kExitCantStart;
}

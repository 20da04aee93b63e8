#include "app/batch_commands.h"

#include <cstdio>

namespace kivo {

int SolveCommand(int, char**) {
    std::fputs("kivo solve: not built yet\n", stderr);
    return kExitUsage;
}

} // namespace kivo

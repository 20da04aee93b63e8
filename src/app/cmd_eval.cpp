/*
 * Prints a fixed notice to standard error and returns kExitUsage, whatever the arguments.
 */
#include "app/batch_commands.h"

#include <cstdio>

namespace kivo {

int EvalCommand(int, char**) {
    std::fputs("kivo eval: not built yet\n", stderr);
    return kExitUsage;
}

} // namespace kivo

/*
 * Extends the shared option parser with the window and start point options, and refuses list
 * output.
 */
#include "cli/phase_search_options.h"

namespace kivo {

std::string ParsePhaseSearchArguments(int argc, char** argv, SolveOptions& o, bool& help,
                                      std::map<std::string, std::optional<std::string>>& extra,
                                      const char* found) {
    extra.clear();
    // ParseSolveArguments accepts an extra option only if its name is already a key; nullopt means
    // not given.
    for (const char* name : {"--min-x", "--max-x", "--min-y", "--max-y", "--from"})
        extra[name] = std::nullopt;
    if (std::string why = ParseSolveArguments(argc, argv, o, help, &extra); !why.empty())
        return why;
    if (!help && o.csv) return std::string("--csv is for a solution list, not for ") + found;
    return {};
}

} // namespace kivo

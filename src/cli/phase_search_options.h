#pragma once

#include "cli/solve_options.h"

#include <map>
#include <optional>
#include <string>

namespace kivo {

/// The options of a batch command that searches the phase space of a problem (equilibria,
/// cycles): those of `kivo solve`, and the window (--min-x, --max-x, --min-y, --max-y) and the
/// start point (--from), which are left in `extra` (each missing when not given). Sets `help`
/// for --help or -h. Returns an empty text, or why the arguments are wrong; --csv is refused
/// unless help is asked for, as being "for a solution list, not for " `found` (what the
/// command finds: "equilibria", "a cycle").
std::string ParsePhaseSearchArguments(int argc, char** argv, SolveOptions& o, bool& help,
                                      std::map<std::string, std::optional<std::string>>& extra,
                                      const char* found);

} // namespace kivo

// `kivo cycles`: the limit cycle of a system of two equations through a start point, as the
// graph window's "Find Limit Cycle" finds it, without a window.
#include "cli/batch_commands.h"

#include "analysis/limit_cycle.h"
#include "base/problem_state.h"
#include "cli/command_outputs.h"
#include "cli/phase_search_options.h"
#include "cli/start_point.h"
#include "problem/problem_file.h"
#include "solver/formula_failure.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace kivo {

namespace {

constexpr const char* kUsage =
    "usage: kivo cycles [FILE.kivo] [the options of kivo solve] [--min-x F] [--max-x F]\n"
    "                   [--min-y F] [--max-y F] --from X1,X2\n"
    "\n"
    "Looks for a limit cycle of the system X1' = .., X2' = .. (two --eq, or the problem of\n"
    "FILE.kivo) with t held at 0, from the point --from: the orbit of a point of the line\n"
    "through it across the flow is followed until it crosses that line again, and Newton's\n"
    "method finds the point that comes back to itself. Prints one line: the period, X1 and X2\n"
    "of the cycle's point on that line, and the Floquet multiplier (below 1 stable, above 1\n"
    "unstable), separated by spaces, with the fewest digits that read back as the same\n"
    "double; standard error says \"stable\", \"unstable\" or \"semi-stable\".\n"
    "  --min-x --max-x --min-y --max-y\n"
    "                 the window: X1 across and X2 up (with FILE.kivo the window of its\n"
    "                 graph); an orbit that leaves it widened by its size does not return.\n"
    "                 Default -5 to 5.\n"
    "  --from X1,X2   where the search starts (required)\n"
    "  --out FILE     write the line to FILE instead of standard output\n"
    "  --save-problem FILE\n"
    "                 also write the problem the options describe as a problem file\n"
    "Exit status: 0 a cycle found, 1 none (standard error says why: not isolated when every\n"
    "orbit near the start is closed, the orbit does not return, it winds onto an\n"
    "equilibrium, Newton's method does not converge, the equations fail), 2 an equation\n"
    "cannot be read, 64 wrong usage, 65 FILE.kivo is not a problem file Kivo opens, 66\n"
    "FILE.kivo cannot be read, 74 an output cannot be written.\n";

int usageError(const std::string& why) {
    return UsageError("kivo cycles", why, kUsage);
}

} // namespace

// Each stage needs the one before it: the problem is loaded, the axis and solve options change it,
// the window and the text to save are taken from the result, and only then is the orbit followed.
// A failure at any stage returns its own exit status, so a script can tell wrong usage from a
// search that found nothing.
int CyclesCommand(int argc, char** argv) {
    SolveOptions o;
    bool help = false;
    std::map<std::string, std::optional<std::string>> extra;
    if (const std::string why = ParsePhaseSearchArguments(argc, argv, o, help, extra, "a cycle");
        !why.empty())
        return usageError(why);
    if (help) return WriteStandardOutput("cycles", kUsage);
    // Tested after help, so --help works without a start point. The parser put every extra name in
    // the map beforehand, so this lookup finds an empty value, not a new entry, when --from is
    // missing.
    if (!extra["--from"]) return usageError("--from X1,X2 is required: where the search starts");

    StderrSink sink;
    // The state holds large tables, so it lives on the heap. The sink is declared first and
    // therefore outlives the state that points to it.
    auto state = std::make_unique<ProblemState>();
    ProblemState& s = *state;
    s.Messages = &sink;

    if (const int status = OpenBatchProblem(s, o, 1920, 1080, "kivo cycles", kUsage);
        status != kExitOk)
        return status;
    std::string why;
    // The axis formulas are read before ApplySolveOptions sets the parameters, so --max-x a uses
    // the value a has in the loaded or fresh problem, not the one --param gives.
    if (why = ApplyAxisOptions(s, extra); !why.empty()) return usageError(why);
    if (why = ApplySolveOptions(s, o); !why.empty()) return usageError(why);
    // Built after both groups of options, because it copies the corrected axes and the initial
    // values; built earlier, it would miss --init.
    const PhaseWindow window = PhaseWindow::FromState(s);
    if (s.Choice == '4' || s.M != 2 || !window.IsPlane())
        return usageError("limit cycles apply to two equations with X1 and X2 on the axes");
    // Taken before the start point is read and the search runs, so the saved problem is the one
    // the options describe, whatever those steps do to s.
    const std::string problem = o.saveProblem ? ProblemFileText(s) : std::string();
    StatePoint start = window.rest;
    if (why = ReadStartPoint(s, *extra["--from"], start); !why.empty()) return usageError(why);

    CommandOutputs output("cycles", kUsage, o);
    if (const int status = output.Open(); status != kExitOk) return status;

    LimitCycle cycle;
    {
        // The system works on s and ends with this block, before EquationErrorText reads s.
        PhaseSystem system(s);
        cycle = FindLimitCycle(system, window, {start[0], start[1]});
    }
    // Returns before Write, so an equation that cannot be read leaves the files named by --out and
    // --save-problem unreplaced.
    if (cycle.outcome == CycleOutcome::SyntaxError) {
        sink.ShowMessage(EquationErrorText(s));
        return kExitSyntax;
    }
    const bool found = cycle.outcome == CycleOutcome::Found;
    // When no cycle is found the text is empty but is still written: --out then becomes an empty
    // file, --save-problem is saved as usual, and the status is kExitNotFound.
    const std::string text = found ? CycleLine(cycle) + '\n' : std::string();
    if (const int status = output.Write(text, problem); status != kExitOk) return status;
    if (!found) {
        sink.ShowMessage(CycleFailureText(cycle.outcome));
        return kExitNotFound;
    }
    sink.ShowMessage(StabilityName(cycle.stability));
    return kExitOk;
}

} // namespace kivo

// `kivo equilibria`: the equilibria of a problem's system, with their eigenvalues and type, as
// the graph window's "All Equilibria" and "Find Equilibrium" find them, without a window.
#include "cli/batch_commands.h"

#include "analysis/analysis_messages.h"
#include "analysis/equilibria.h"
#include "base/problem_state.h"
#include "cli/command_outputs.h"
#include "cli/phase_search_options.h"
#include "cli/start_point.h"
#include "expr/parser.h"
#include "problem/problem_file.h"
#include "solver/formula_failure.h"
#include "solver/messages.h"

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kivo {

namespace {

constexpr const char* kUsage =
    "usage: kivo equilibria [FILE.kivo] [the options of kivo solve] [--min-x F] [--max-x F]\n"
    "                       [--min-y F] [--max-y F] [--from X1,X2,...]\n"
    "\n"
    "Finds the equilibria of the system X1' .. XM' (one --eq each, or the problem of\n"
    "FILE.kivo, as for kivo solve) with t held at 0, as the graph window holds it before\n"
    "a run, and prints one line for each: its coordinates X1 .. XM,\n"
    "a tab, the eigenvalues of the Jacobian there (a complex pair once, as re\u00b1imi), a tab,\n"
    "and its type (saddle, stable or unstable node, stable or unstable spiral, centre,\n"
    "degenerate; with one equation or three to five: stable, unstable, saddle or degenerate,\n"
    "with three to five followed by the dimensions of the stable and unstable subspaces).\n"
    "Numbers are written with the fewest digits that read back as the same double.\n"
    "  --min-x --max-x --min-y --max-y\n"
    "                 the window searched: X1 across and X2 up (one equation: X1 up; with\n"
    "                 FILE.kivo the variables and the window of its graph), the other\n"
    "                 variables starting at their --init values; corrected as the\n"
    "                 axes dialog does (and said on standard error). Default -5 to 5.\n"
    "                 Only equilibria in it are listed.\n"
    "  --from X1,X2,...\n"
    "                 Newton's method from this one point instead (missing values are the\n"
    "                 --init values); its equilibrium is listed wherever it lies\n"
    "  --out FILE     write the lines to FILE instead of standard output\n"
    "  --save-problem FILE\n"
    "                 also write the problem the options describe as a problem file\n"
    "Exit status: 0 equilibria listed, 1 none found (or Newton's method did not converge),\n"
    "2 an equation cannot be read, 64 wrong usage, 65 FILE.kivo is not a problem file Kivo\n"
    "opens, 66 FILE.kivo cannot be read, 74 an output cannot be written.\n";

int usageError(const std::string& why) {
    return UsageError("kivo equilibria", why, kUsage);
}

// Ends each equilibrium with a newline, the last one too; an empty list gives an empty text, which
// the caller still writes.
std::string linesOf(const std::vector<Equilibrium>& found) {
    std::string text;
    for (const Equilibrium& e : found) {
        text += EquilibriumLine(e);
        text += '\n';
    }
    return text;
}

} // namespace

// Runs one of two searches on the same prepared state: Newton's method from a single point when
// --from is given, otherwise a search of the whole window. Both fill found, syntaxError and
// failure, so the reporting after them need not know which one ran.
int EquilibriaCommand(int argc, char** argv) {
    SolveOptions o;
    bool help = false;
    std::map<std::string, std::optional<std::string>> extra;
    if (const std::string why = ParsePhaseSearchArguments(argc, argv, o, help, extra, "equilibria");
        !why.empty())
        return usageError(why);
    if (help) return WriteStandardOutput("equilibria", kUsage);

    StderrSink sink;
    auto state = std::make_unique<ProblemState>();
    ProblemState& s = *state;
    s.Messages = &sink;

    if (const int status = OpenBatchProblem(s, o, 1920, 1080, "kivo equilibria", kUsage);
        status != kExitOk)
        return status;
    // Refused before any option is applied, so a pursuit problem gets this message even when its
    // axis or solve options are wrong too.
    if (s.Choice == '4') return usageError("equilibria do not apply to pursuit curves");
    std::string why;
    // Axis formulas are evaluated with the parameters the problem already has; --param takes
    // effect only in the next call.
    if (why = ApplyAxisOptions(s, extra); !why.empty()) return usageError(why);
    if (why = ApplySolveOptions(s, o); !why.empty()) return usageError(why);
    // Taken before the search, so that nothing the search does to s can reach the saved file.
    const std::string problem = o.saveProblem ? ProblemFileText(s) : std::string();

    const PhaseWindow window = PhaseWindow::FromState(s);
    // Begins as the window's resting values, which ReadStartPoint replaces with those given. With
    // --from 1 in a system of two equations, X1 starts at 1 and X2 at its initial value. Without
    // --from the point is not used, since the window search works from window itself.
    StatePoint start = window.rest;
    if (extra["--from"])
        if (why = ReadStartPoint(s, *extra["--from"], start); !why.empty()) return usageError(why);
    // t is held where the graph window holds it before a run: a fresh (or opened) problem's t.

    // The outputs are opened before the search: a name that cannot be written is said at once.
    CommandOutputs output("equilibria", kUsage, o);
    if (const int status = output.Open(); status != kExitOk) return status;

    std::vector<Equilibrium> found;
    bool syntaxError = false;
    std::string failure;
    {
        // The system lives only in this block, so it is gone before EquationErrorText reads s.
        PhaseSystem system(s);
        if (extra["--from"]) {
            // This value stands unless FindEquilibrium reports another outcome, so an empty result
            // is described as a failure to converge by default.
            NewtonOutcome outcome = NewtonOutcome::NoConvergence;
            if (auto e = FindEquilibrium(system, window, start, &outcome)) found.push_back(*e);
            syntaxError = outcome == NewtonOutcome::SyntaxError;
            // Chosen even when an equilibrium was found; it is shown only if found stays empty.
            failure = outcome == NewtonOutcome::EvaluationFailed ? kCannotEvaluateStatus
                                                                 : kNoConvergenceStatus;
        } else {
            // A window search may return several equilibria, where --from gives one at most.
            const EquilibriumSearch search = AllEquilibriaInView(system, window);
            found = search.found;
            syntaxError = search.syntaxError;
            // Only a note: the equilibria found are still listed, and the status stays kExitOk if
            // there is at least one.
            if (search.continuum) sink.ShowMessage(kContinuumNote);
            failure = kNoEquilibriumStatus;
        }
    }
    // Checked before Write, so no line is printed and no named file is replaced when an equation
    // cannot be read.
    if (syntaxError) {
        sink.ShowMessage(EquationErrorText(s));
        return kExitSyntax;
    }

    // Also runs with nothing found, so --out becomes an empty file and --save-problem is still
    // saved before kExitNotFound is returned. A failed write takes precedence over that status.
    if (const int status = output.Write(linesOf(found), problem); status != kExitOk) return status;
    if (found.empty()) {
        sink.ShowMessage(failure);
        return kExitNotFound;
    }
    return kExitOk;
}

} // namespace kivo

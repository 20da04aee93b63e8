// `kivo solve`: solves a problem as the "Draw" command of the graph window would and writes
// the solution list, without a window.
#include "app/batch_commands.h"

#include "app/file_output.h"
#include "app/problem_state.h"
#include "app/solve_options.h"
#include "solver/run.h"
#include "solver/run_view.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace kivo {

namespace {

// Goes to standard output when help is asked for, and to standard error after a usage error.
constexpr const char* kUsage =
    "usage: kivo solve [--eq FORMULA]... [--pursuit] [--init FORMULA]... [--start FORMULA]\n"
    "                  [--end FORMULA] [--step FORMULA] [--param NAME=FORMULA]...\n"
    "                  [--y FORMULA] [--z1 FORMULA] [--z2 FORMULA] [--period FORMULA]\n"
    "                  [--cut FORMULA] [--ratio FORMULA] [--backward] [--out FILE]\n"
    "\n"
    "Solves X1' .. XM' (one --eq each, at most five; none means X1' = 0) from a fresh\n"
    "problem and writes the solution list, one line per computed point.\n"
    "  --pursuit      pursuit curves: exactly two --eq give the pursued point's velocity,\n"
    "                 the --init values are its start (X1, X2) and the pursuer's (X3, X4)\n"
    "  --init         initial values of X1, X2, ... in order (at most one per equation)\n"
    "  --start --end  the domain of t (default 0 to 5); a domain longer than 10000\n"
    "                 plotting steps is cut as the Domain dialog does\n"
    "  --step         the step size (default 0.1; 0 becomes 0.1, a negative one positive)\n"
    "  --param a=2    a parameter a..f\n"
    "  --y            the formula of Y(t)\n"
    "  --z1 --z2 --period --cut\n"
    "                 the pieces of Z(t); a period <= 0 or a cut outside 0..period is\n"
    "                 refused, as the Z editor does\n"
    "  --ratio        pursuer's speed over the pursued point's speed (its absolute value)\n"
    "  --backward     also solve backwards from the start first (its lines come first)\n"
    "  --out FILE     write the list to FILE instead of standard output\n"
    "Every number may be a formula (2*p, sqrt(2), a/2). Parameters are set first, then the\n"
    "domain, the step, the initial values, Y, Z and the ratio.\n"
    "Exit status: 0 done, 2 an equation cannot be evaluated, 4 values out of range,\n"
    "64 wrong usage, 74 the output cannot be written.\n";

// Returns the exit code as well, so a caller can report and leave in one statement.
int usageError(const std::string& why) {
    std::fprintf(stderr, "kivo solve: %s\n%s", why.c_str(), kUsage);
    return kExitUsage;
}

} // namespace

// Parsing, opening the problem and applying the options each return an empty string on success or
// the reason for refusal. A refusal ends the command before the run, so no list is written and an
// existing output file is not touched.
int SolveCommand(int argc, char** argv) {
    SolveOptions o;
    bool help = false;
    if (const std::string why = ParseSolveArguments(argc, argv, o, help); !why.empty())
        return usageError(why);
    // Tested after the parse result, so an argument error takes precedence over a request for
    // help.
    if (help) {
        std::fputs(kUsage, stdout);
        return kExitOk;
    }

    // Declared before the state, which keeps a pointer to it, so it is destroyed after the state.
    StderrSink sink;
    auto state = std::make_unique<ProblemState>();
    ProblemState& s = *state;
    s.Messages = &sink;

    if (std::string why = OpenSolveProblem(s, o, 1920, 1080); !why.empty()) return usageError(why);
    if (std::string why = ApplySolveOptions(s, o); !why.empty()) return usageError(why);

    NullRunView view;
    // The run leaves its results in the state, where both the list and the final report read them.
    RunAsDrawCommand(s, view);

    // The list is written whatever the outcome of the run, so a run that stopped early still
    // delivers its text. A failed write returns at once, and its exit code then takes the place of
    // the run's own.
    const std::string text = SolutionListText(s);
    if (o.out) {
        if (const int err = WriteWholeFile(*o.out, text); err != 0) {
            std::fprintf(stderr, "kivo solve: %s: %s\n", o.out->c_str(), std::strerror(err));
            return kExitCantWrite;
        }
    } else {
        const std::size_t written = std::fwrite(text.data(), 1, text.size(), stdout);
        // Standard output is buffered, so an error such as a full disk may show only when it is
        // flushed.
        if (written != text.size() || std::fflush(stdout) != 0) {
            std::fprintf(stderr, "kivo solve: standard output: %s\n", std::strerror(errno));
            return kExitCantWrite;
        }
    }

    // Comes last because the exit status tells how the run went only once the list has been
    // written.
    return ReportRunOutcome(s, sink);
}

} // namespace kivo

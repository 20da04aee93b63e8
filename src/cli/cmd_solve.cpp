// `kivo solve`: solves a problem as the "Draw" command of the graph window would and writes
// the solution list, without a window.
#include "cli/batch_commands.h"

#include "base/memory_pages.h"
#include "base/problem_state.h"
#include "cli/command_outputs.h"
#include "cli/solve_options.h"
#include "problem/problem_file.h"
#include "solver/run.h"
#include "solver/run_view.h"

#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

namespace {

constexpr const char* kUsage =
    "usage: kivo solve [FILE.kivo] [--eq FORMULA]... [--pursuit] [--init FORMULA]...\n"
    "                  [--start FORMULA] [--end FORMULA] [--step FORMULA]\n"
    "                  [--param NAME=FORMULA]... [--y FORMULA] [--z1 FORMULA] [--z2 FORMULA]\n"
    "                  [--period FORMULA] [--cut FORMULA] [--ratio FORMULA] [--backward]\n"
    "                  [--method rk4|dopri5|rosenbrock4] [--rtol FORMULA] [--atol FORMULA]\n"
    "                  [--csv] [--out FILE] [--save-problem FILE] [--sync]\n"
    "\n"
    "Solves X1' .. XM' (one --eq each, at most five; none means X1' = 0) from a fresh\n"
    "problem, or from the problem file FILE.kivo, and writes the solution list, one line\n"
    "per computed point.\n"
    "  FILE.kivo      start from this problem file (saved by the graph window or by\n"
    "                 --save-problem); the options below change its values, --eq replaces\n"
    "                 its equations (as many as it has)\n"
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
    "  --method       how to integrate: rk4 (Runge-Kutta 4 at the fixed step, the\n"
    "                 default), dopri5 (adaptive Dormand-Prince 5(4)) or rosenbrock4 (stiff\n"
    "                 Rosenbrock 4); the last two still write one line per step size\n"
    "  --rtol --atol  the relative and absolute tolerances of dopri5 and rosenbrock4\n"
    "                 (default 1e-6 and 1e-9; each kept within 1e-13 to 0.1)\n"
    "  --csv          write the list as comma-separated values: a header t,X1,...,XM, then\n"
    "                 one row per line of the list, every value with all its digits\n"
    "  --out FILE     write the list to FILE instead of standard output\n"
    "  --save-problem FILE\n"
    "                 also save the problem the options describe as a problem file\n"
    "  --sync         wait until the files written are on the disk before they replace\n"
    "                 the old ones (they always replace them whole)\n"
    "Every number may be a formula (2*p, sqrt(2), a/2). Parameters are set first, then the\n"
    "domain, the step, the initial values, Y, Z and the ratio.\n"
    "Exit status: 0 done, 2 an equation cannot be evaluated, 3 the method gave up\n"
    "(dopri5, rosenbrock4: a value not finite, a step too small), 4 values out of range,\n"
    "64 wrong usage, 65 FILE.kivo is not a problem file, 66 FILE.kivo cannot be read,\n"
    "74 the output cannot be written.\n";

int usageError(const std::string& why) {
    return UsageError("kivo solve", why, kUsage);
}

} // namespace

int SolveCommand(int argc, char** argv) {
    // The state's tables, the values of the list and its text: megabytes written once.
    UseLargePagesForHeap(16u << 20);
    // --sync is this command's own: the other options are those every solving command shares.
    bool sync = false;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with("--sync=")) return usageError("--sync takes no value");
        if (arg == "--sync")
            sync = true;
        else
            args.push_back(argv[i]);
    }
    SolveOptions o;
    bool help = false;
    if (const std::string why =
            ParseSolveArguments(static_cast<int>(args.size()), args.data(), o, help);
        !why.empty())
        return usageError(why);
    if (help) return WriteStandardOutput("solve", kUsage);

    StderrSink sink;
    // The state's tables are about a megabyte, all written by a long run: mapped at once.
    void* block = ::operator new(sizeof(ProblemState));
    MapForWriting(block, sizeof(ProblemState));
    std::unique_ptr<ProblemState> state(new (block) ProblemState());
    ProblemState& s = *state;
    s.Messages = &sink;

    if (const int status = OpenBatchProblem(s, o, 1920, 1080, "kivo solve", kUsage);
        status != kExitOk)
        return status;
    if (std::string why = ApplySolveOptions(s, o); !why.empty()) return usageError(why);
    const std::string problem = o.saveProblem ? ProblemFileText(s) : std::string();

    // The outputs are opened before the run: a name that cannot be written is said at once,
    // not after a long run, and an interrupted run leaves no temporary file behind.
    CommandOutputs output("solve", kUsage, o);
    if (const int status = output.Open(sync); status != kExitOk) return status;

    // The list is written once, from the full-precision values, and the comma-separated
    // values never need it: no line of text is kept during the run.
    s.KeepSolutionLines = false;
    NullRunView view;
    RunAsDrawCommand(s, view);

    if (const int status = output.Write(SolutionOutput(s, o), problem); status != kExitOk)
        return status;

    return ReportRunOutcome(s, sink);
}

} // namespace kivo

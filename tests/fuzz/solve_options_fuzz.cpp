// libFuzzer target for the options of `kivo solve` and a short run of the problem they set
// up. Each input is a command line, its arguments separated by NUL bytes (the one byte no
// argument can hold). The options are parsed, the problem is opened and corrected as
// `kivo solve` does it, and the run is made as the Draw command makes it, on a domain cut
// to a few steps so that every input stays quick. No file is read or written: a problem file
// to start from is left out, and the list and the problem to save are only made as texts.
// The same command line must give the same list, problem text, messages and outcome twice.

#include "base/problem_state.h"
#include "base/services.h"
#include "cli/solve_options.h"
#include "problem/problem_file.h"
#include "solver/integrator.h"
#include "solver/run.h"
#include "solver/run_view.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace kivo;

class RecordingSink : public MessageSink {
public:
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    std::vector<std::string> messages;
};

/// Steps of the run at most: enough to reach the integrator, its change limit and the
/// drawing of the rows, short enough for thousands of inputs a second.
constexpr long long kShortRun = 40;

struct Result {
    bool ran = false;
    std::string usage;
    std::string list;
    std::string problem;
    std::vector<std::string> messages;
    int status = 0;

    bool operator==(const Result&) const = default;
};

Result solve(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    Result r;
    SolveOptions o;
    bool help = false;
    // Options of a calling command, as `kivo render` hands them in.
    std::map<std::string, std::optional<std::string>> extra{{"--title", {}}, {"--full", {}}};
    std::map<std::string, std::vector<std::string>> repeated{{"--draw", {}}};
    r.usage =
        ParseSolveArguments(static_cast<int>(args.size()), argv.data(), o, help, &extra, &repeated);
    if (!r.usage.empty() || help) return r;
    o.problem.reset();

    RecordingSink sink;
    auto state = std::make_unique<ProblemState>();
    ProblemState& s = *state;
    s.Messages = &sink;
    r.usage = OpenSolveProblem(s, o, 1920, 1080);
    if (r.usage.empty()) r.usage = ApplySolveOptions(s, o);
    r.messages = sink.messages;
    if (!r.usage.empty()) return r;
    if (o.saveProblem) r.problem = ProblemFileText(s);

    if (StepCount(s.DMinT, s.DMaxT, s.H) > kShortRun) s.DMaxT = s.DMinT + kShortRun * s.H;
    NullRunView view;
    RunAsDrawCommand(s, view);
    r.ran = true;
    r.list = SolutionOutput(s, o);
    r.status = ReportRunOutcome(s, sink);
    r.messages = sink.messages;
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back().push_back(static_cast<char>(data[i]));
    }
    if (size == 0) args.clear();

    const Result first = solve(args);
    const Result second = solve(args);
    if (!(first == second)) {
        std::fprintf(stderr, "The same options gave two outcomes:\n");
        for (const Result* r : {&first, &second})
            std::fprintf(
                stderr, "--- usage \"%s\", status %d, %zu messages, list of %zu bytes:\n%s",
                r->usage.c_str(), r->status, r->messages.size(), r->list.size(), r->list.c_str());
        std::abort();
    }
    return 0;
}

// The files of a problem: `kivo solve --csv` of the longest list a run makes (10000 rows of
// five equations, every value with all its digits), written whole; a problem file saved and
// opened again.
#include "base/file_output.h"
#include "base/problem_state.h"
#include "problem/problem_edits.h"
#include "problem/problem_file.h"
#include "problem/solution_csv.h"
#include "solver/run.h"
#include "solver/run_view.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace kivo {
namespace {

/// Five coupled oscillators solved over 10000 rows, as `kivo solve` leaves them.
std::unique_ptr<ProblemState> longRun() {
    auto s = std::make_unique<ProblemState>();
    s->Choice = '3';
    s->M = 5;
    Chosen(*s, 1920, 1080);
    const char* const equations[5] = {"X2", "-X1+0.5*(X3-X1)-0.1*X2", "X4",
                                      "-X3+0.5*(X1-X3)+COS(T)*0.2", "-X5+X1*X3"};
    for (int i = 1; i <= 5; ++i)
        s->EquationText(i) = equations[i - 1];
    s->Init[1] = 1;
    ApplyDomain(*s, "0", "999.9");
    NullRunView view;
    RunAsDrawCommand(*s, view);
    return s;
}

void BM_SolutionCsv10000Rows(benchmark::State& state) {
    auto s = longRun();
    if (s->SolutionValues.size() != 10000) state.SkipWithError("the run is not 10000 rows");
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = SolutionCsv(*s);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_SolutionCsv10000Rows)->Unit(benchmark::kMillisecond);

/// The CSV made and written whole, through the writer every file of Kivo goes through.
void BM_SolutionCsv10000RowsWritten(benchmark::State& state) {
    auto s = longRun();
    char folder[] = "/tmp/kivo-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string file = std::string(folder) + "/list.csv";
    for (auto _ : state) {
        if (WriteWholeFile(file, SolutionCsv(*s)) != 0) state.SkipWithError("cannot write");
    }
    unlink(file.c_str());
    rmdir(folder);
}
BENCHMARK(BM_SolutionCsv10000RowsWritten)->Unit(benchmark::kMillisecond);

std::unique_ptr<ProblemState> typedProblem() {
    auto s = std::make_unique<ProblemState>();
    s->Choice = '2';
    s->M = 2;
    Chosen(*s, 1920, 1080);
    s->F1Str = "x2";
    s->F2Str = "-x1-a*x2";
    ApplyParameter(*s, 1, "0.1");
    UseParameters(*s);
    ApplyDomain(*s, "0", "10*p");
    ApplyInitialValue(*s, 1, "sqrt(2)");
    ApplyAxes(*s, "-2", "2", "-2", "2");
    s->Title = "Damped oscillator";
    return s;
}

/// Saving checks that every formula kept gives its value on opening the file.
void BM_ProblemFileSave(benchmark::State& state) {
    auto s = typedProblem();
    for (auto _ : state)
        benchmark::DoNotOptimize(ProblemFileText(*s));
}
BENCHMARK(BM_ProblemFileSave)->Unit(benchmark::kMicrosecond);

void BM_ProblemFileOpen(benchmark::State& state) {
    const std::string text = ProblemFileText(*typedProblem());
    auto s = std::make_unique<ProblemState>();
    for (auto _ : state) {
        const ProblemFileOutcome outcome = OpenProblemText(*s, text, "p.kivo", 1920, 1080);
        if (!outcome.opened) state.SkipWithError("not opened");
    }
}
BENCHMARK(BM_ProblemFileOpen)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kivo

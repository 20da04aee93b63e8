// kivo sweep on the orbit diagram of the Rössler system (X1' = -X2-X3, X2' = X1+0.2*X2,
// X3' = 0.2+X3*(X1-c) from (1, 1, 0), 10000 steps of 0.05, the peaks of X1 after t = 300) for
// 1000 values of c from 2 to 6, against one kivo solve run of the same problem:
//   solve_once      one run as kivo solve makes it (its formulas compiled, the run, the list)
//   sweep/N         the whole sweep on N threads; counters: the CPU time per point, its ratio
//                   to solve_once's (per_point_vs_solve, wanted at most 1.3) and, for N > 1,
//                   the speed-up in elapsed time over one thread (speedup, wanted at least 1.8
//                   on two free cores) and the CPU time against one thread's (1: no work
//                   added by the threads)
#include "base/problem_state.h"
#include "base/services.h"
#include "cli/solve_options.h"
#include "cli/sweep.h"
#include "solver/run.h"
#include "solver/run_view.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kivo;

struct QuietSink : MessageSink {
    void ShowMessage(const std::string&) override {}
};

QuietSink quiet;

/// The problem as kivo solve and kivo sweep set it up from their options.
std::unique_ptr<ProblemState> rossler() {
    std::vector<std::string> words = {"--eq",          "-X2-X3",  "--eq",   "X1+0.2*X2", "--eq",
                                      "0.2+X3*(X1-c)", "--init",  "1",      "--init",    "1",
                                      "--init",        "0",       "--step", "0.05",      "--end",
                                      "500",           "--param", "c=2"};
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    SolveOptions o;
    bool help = false;
    auto s = std::make_unique<ProblemState>();
    s->Messages = &quiet;
    if (!ParseSolveArguments(static_cast<int>(argv.size()), argv.data(), o, help).empty() ||
        OpenBatchProblem(*s, o, 1920, 1080, "bench", "") != 0 || !ApplySolveOptions(*s, o).empty())
        std::abort();
    return s;
}

SweepPlan orbitPlan(int jobs) {
    SweepPlan plan;
    SweepAxis c;
    c.name = "c";
    c.from = 2;
    c.to = 6;
    c.count = 1000;
    plan.axes = {c};
    plan.measures = {SweepMeasure::Peaks};
    plan.after = 300;
    plan.jobs = jobs;
    return plan;
}

// The machine may be shared: the ratio of costs is taken from CPU time (of the process: all
// threads), the speed-up from elapsed time, which only two free cores can show.
double solveCpu = 0;      // one kivo solve run
double oneThreadWall = 0; // the whole sweep on one thread
double oneThreadCpu = 0;

double cpuNow() {
    // std::clock counts the processor time of the whole process, every thread included.
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

double wallNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void solve_once(benchmark::State& state) {
    const auto s = rossler();
    NullRunView view;
    double cpu = 0;
    for (auto _ : state) {
        s->Formulas = nullptr; // compiled in each run, as a run of kivo solve compiles them
        const double start = cpuNow();
        RunAsDrawCommand(*s, view);
        cpu += cpuNow() - start;
        benchmark::DoNotOptimize(s->TableRows);
    }
    solveCpu = cpu / static_cast<double>(state.iterations());
    state.counters["rows"] = s->TableRows;
    state.counters["cpu_ms"] = solveCpu * 1e3;
}

void sweep(benchmark::State& state) {
    const auto s = rossler();
    const int jobs = static_cast<int>(state.range(0));
    const SweepPlan plan = orbitPlan(jobs);
    double wall = 0, cpu = 0;
    for (auto _ : state) {
        const double startWall = wallNow(), startCpu = cpuNow();
        const std::vector<SweepPoint> points = RunSweep(*s, plan);
        wall += wallNow() - startWall;
        cpu += cpuNow() - startCpu;
        benchmark::DoNotOptimize(points.data());
    }
    const double n = static_cast<double>(state.iterations());
    const double points = static_cast<double>(SweepPointCount(plan));
    wall /= n;
    cpu /= n;
    state.counters["cpu_ms_per_point"] = cpu / points * 1e3;
    if (jobs == 1) {
        oneThreadWall = wall;
        oneThreadCpu = cpu;
        if (solveCpu > 0) state.counters["per_point_vs_solve"] = cpu / points / solveCpu;
    } else if (oneThreadWall > 0) {
        state.counters["speedup"] = oneThreadWall / wall;
        state.counters["cpu_vs_one_thread"] = cpu / oneThreadCpu;
    }
}

BENCHMARK(solve_once)->Unit(benchmark::kMillisecond);
BENCHMARK(sweep)->Arg(1)->Arg(2)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

// The three methods of integration side by side on the Robertson reaction to t = 40 (stiff),
// against the values published in Hairer and Wanner's test set. Counters: the rows reached,
// the largest error relative to the reference at t = 40 (when reached), the internal steps.
#include "base/problem_state.h"
#include "solver/integrator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using namespace kivo;

constexpr double kReference[3] = {0.7158270687193135, 9.185534764529e-06, 0.2841637457458};

void robertson(benchmark::State& state, SolveMethod method, double h, double rtol, double atol) {
    auto s = std::make_unique<ProblemState>();
    s->Choice = '3';
    s->M = 3;
    Chosen(*s, 1920, 1080);
    s->F1Str = "-0.04*X1 + 1E4*X2*X3";
    s->F2Str = "0.04*X1 - 1E4*X2*X3 - 3E7*X2^2";
    s->F3Str = "3E7*X2^2";
    s->Init[1] = 1;
    s->Method = method;
    s->RTol = rtol;
    s->ATol = atol;
    s->H = h;
    for (auto _ : state) {
        s->X1 = 1;
        s->X2 = s->X3 = 0;
        FormulaRightHandSides rhs(*s);
        benchmark::DoNotOptimize(RungWith(*s, 0, 40, rhs));
    }
    const XRow& last = s->X[s->TableRows];
    double error = -1; // not reached
    if (last[1] == 40) {
        error = 0;
        for (int i = 0; i < 3; ++i)
            error = std::max(error, std::fabs(last[i + 2] - kReference[i]) / kReference[i]);
    }
    state.counters["rows"] = s->TableRows;
    state.counters["rel_error"] = error;
    state.counters["steps"] = static_cast<double>(s->LastRunStats.Steps);
}

BENCHMARK_CAPTURE(robertson, rk4_h0_01, SolveMethod::RungeKutta4, 0.01, 1e-6, 1e-9)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(robertson, dopri5_default, SolveMethod::DormandPrince5, 0.1, 1e-6, 1e-9)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(robertson, rosenbrock4_default, SolveMethod::Rosenbrock4, 0.1, 1e-6, 1e-9)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(robertson, rosenbrock4_tight, SolveMethod::Rosenbrock4, 0.1, 1e-10, 1e-13)
    ->Unit(benchmark::kMillisecond);

} // namespace

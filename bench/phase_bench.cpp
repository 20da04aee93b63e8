// Phase-plane analysis of the current problem: both nullclines over the full 200 x 200 grid
// (the goal is well under 30 ms for a polynomial system), every equilibrium in view, and one
// Newton search as a click on the graph starts it.
#include "analysis/equilibria.h"
#include "analysis/nullclines.h"
#include "base/problem_state.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace kivo {
namespace {

struct System {
    std::vector<const char*> formulas;
    double lo, hi;
};

const System kPolynomial{{"X2-X1^2", "X1-2"}, -5, 5};
const System kDuffing{{"X2", "X1-X1^3-0.25*X2"}, -5, 5};
const System kPendulum{{"X2", "-SIN(X1)"}, -7, 7};
const System kLorenz{{"10*(X2-X1)", "X1*(28-X3)-X2", "X1*X2-8/3*X3"}, -20, 20};
// 63 x 63 = 3969 equilibria in view, most of them between the start points of the coarse grid.
const System kEggCrate{{"SIN(20*X1)", "SIN(20*X2)"}, -5, 5};
// Nullclines with poles (one near a grid line) and with jumps, none of which is a nullcline.
const System kPoles{{"1/(X1-0.3)-X2", "X1+1/(X2+0.2)"}, -5, 5};
const System kJumps{{"INT(X1)-X2", "X2/ABS(X2)+X1"}, -5, 5};

std::unique_ptr<ProblemState> problem(const System& sys) {
    auto s = std::make_unique<ProblemState>();
    const int m = static_cast<int>(sys.formulas.size());
    s->Choice = m == 2 ? '2' : '3';
    s->M = m;
    Chosen(*s, 1920, 1080);
    for (int i = 0; i < m; ++i)
        s->EquationText(i + 1) = sys.formulas[static_cast<std::size_t>(i)];
    s->MinX = s->MinY = sys.lo;
    s->MaxX = s->MaxY = sys.hi;
    return s;
}

void nullclines(benchmark::State& state, const System& sys) {
    auto s = problem(sys);
    std::size_t segments = 0;
    for (auto _ : state) {
        PhaseSystem phase(*s);
        const Nullclines n = ComputeNullclines(phase, PhaseWindow::FromState(*s));
        segments = n.curves[0].size() + n.curves[1].size();
        benchmark::DoNotOptimize(segments);
    }
    state.counters["segments"] = static_cast<double>(segments);
}

void allEquilibria(benchmark::State& state, const System& sys) {
    auto s = problem(sys);
    std::size_t found = 0;
    for (auto _ : state) {
        PhaseSystem phase(*s);
        found = AllEquilibriaInView(phase, PhaseWindow::FromState(*s)).found.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["equilibria"] = static_cast<double>(found);
}

void oneNewtonSearch(benchmark::State& state) {
    auto s = problem(kPendulum);
    for (auto _ : state) {
        PhaseSystem phase(*s);
        auto e = FindEquilibrium(phase, PhaseWindow::FromState(*s), {2.5, 0.4});
        benchmark::DoNotOptimize(e);
    }
}

BENCHMARK_CAPTURE(nullclines, Polynomial, kPolynomial)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(nullclines, Duffing, kDuffing)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(nullclines, Pendulum, kPendulum)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(nullclines, Poles, kPoles)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(nullclines, Jumps, kJumps)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(allEquilibria, Polynomial, kPolynomial)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(allEquilibria, Pendulum, kPendulum)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(allEquilibria, Lorenz, kLorenz)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(allEquilibria, EggCrate, kEggCrate)->Unit(benchmark::kMillisecond);
BENCHMARK(oneNewtonSearch)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kivo

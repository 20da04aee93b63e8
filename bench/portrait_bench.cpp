// Separatrices, phase portraits and limit cycles: the goals are the separatrices of a system
// with four saddles in view under 50 ms, a portrait of 64 orbits under 200 ms and a limit
// cycle under 50 ms.
#include "analysis/limit_cycle.h"
#include "analysis/phase_portrait.h"
#include "analysis/separatrices.h"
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
    double a = 0;
};

// Saddles at +-p and +-3p, centres at 0 and +-2p.
const System kPendulum{{"X2", "-SIN(X1)"}, -10, 10};
const System kDuffing{{"X2", "X1-X1^3"}, -2, 2};
const System kVanDerPol{{"X2", "A*(1-X1^2)*X2-X1"}, -4, 4, 1};
const System kHopf{{"A*X1-X2-X1*(X1^2+X2^2)", "X1+A*X2-X2*(X1^2+X2^2)"}, -2, 2, 0.25};

std::unique_ptr<ProblemState> problem(const System& sys) {
    auto s = std::make_unique<ProblemState>();
    s->Choice = '2';
    s->M = 2;
    Chosen(*s, 1920, 1080);
    for (int i = 0; i < 2; ++i)
        s->EquationText(i + 1) = sys.formulas[static_cast<std::size_t>(i)];
    s->MinX = s->MinY = sys.lo;
    s->MaxX = s->MaxY = sys.hi;
    s->A = sys.a;
    return s;
}

/// The branches of the saddles found beforehand (the tracing alone).
void separatrices(benchmark::State& state, const System& sys) {
    auto s = problem(sys);
    PhaseSystem phase(*s);
    const PhaseWindow w = PhaseWindow::FromState(*s);
    const std::vector<Equilibrium> found = AllEquilibriaInView(phase, w).found;
    std::size_t saddles = 0, points = 0;
    for (auto _ : state) {
        const Separatrices sep = ComputeSeparatrices(phase, w, found);
        saddles = sep.saddles.size();
        points = 0;
        for (const SeparatrixBranch& b : sep.branches)
            points += b.points.size();
        benchmark::DoNotOptimize(points);
    }
    state.counters["saddles"] = static_cast<double>(saddles);
    state.counters["points"] = static_cast<double>(points);
}

/// The "Separatrices" command's whole work: the search for equilibria, then the branches.
void separatricesWithSearch(benchmark::State& state, const System& sys) {
    auto s = problem(sys);
    for (auto _ : state) {
        PhaseSystem phase(*s);
        const Separatrices sep = ComputeSeparatrices(phase, PhaseWindow::FromState(*s));
        benchmark::DoNotOptimize(sep.branches.size());
    }
}

void portrait(benchmark::State& state, const System& sys, double spacing) {
    auto s = problem(sys);
    PortraitOptions o;
    o.spacing = spacing;
    o.pixelsX = 1035; // the graphing rectangle on a 1920 x 1080 screen
    o.pixelsY = 560;
    std::size_t orbits = 0;
    for (auto _ : state) {
        PhaseSystem phase(*s);
        const PhasePortrait p = ComputePortrait(phase, PhaseWindow::FromState(*s), o);
        orbits = p.orbits.size();
        benchmark::DoNotOptimize(orbits);
    }
    state.counters["orbits"] = static_cast<double>(orbits);
}

void limitCycle(benchmark::State& state, const System& sys, PlanePoint start) {
    auto s = problem(sys);
    PhaseSystem phase(*s);
    const PhaseWindow w = PhaseWindow::FromState(*s);
    int iterations = 0;
    for (auto _ : state) {
        const LimitCycle c = FindLimitCycle(phase, w, start);
        iterations = c.iterations;
        benchmark::DoNotOptimize(c.period);
    }
    state.counters["newton"] = iterations;
}

BENCHMARK_CAPTURE(separatrices, pendulum_four_saddles, kPendulum)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(separatrices, duffing_loops, kDuffing)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(separatricesWithSearch, pendulum_four_saddles, kPendulum)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(portrait, pendulum, kPendulum, 6)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(portrait, van_der_pol, kVanDerPol, 6)->Unit(benchmark::kMillisecond);
// No spacing: every start not on an orbit already traced (up to 64).
BENCHMARK_CAPTURE(portrait, pendulum_every_start, kPendulum, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(portrait, van_der_pol_every_start, kVanDerPol, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(limitCycle, van_der_pol_on_it, kVanDerPol, PlanePoint{2, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(limitCycle, van_der_pol_inside, kVanDerPol, PlanePoint{0.5, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(limitCycle, hopf_from_outside, kHopf, PlanePoint{1, 0})
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kivo

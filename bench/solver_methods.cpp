// The three methods of integration side by side, in one run:
// - the Robertson reaction to t = 40 (stiff), against the values published in Hairer and
//   Wanner's test set. Counters: the rows reached, the largest error relative to the
//   reference at t = 40 (when reached), the internal steps;
// - the Van der Pol oscillator with a = 1000 over 0 .. 3000 (very stiff) and the Lorenz system
//   to t = 20 at rtol 1e-10 (rtol_tight), against references computed in the same run at tolerance
//   1e-12 (Rosenbrock 4; Dormand-Prince 5(4) for Lorenz, as a check of the other also at 1e-12).
//   Counters: the rows reached, the largest error of X1 over the rows relative to
//   max(1, |X1|) of the reference (-1: the run stopped early), the internal steps and the
//   evaluations of the right-hand sides;
// - error against work: X1' = X1*cos(T) from 1 to t = 20, exact exp(sin(t)), for each method
//   at four step sizes or tolerances. Counters: the largest error over the rows relative to
//   max(1, |exact|), and the evaluations of the right-hand sides (the work; time is the
//   benchmark's own).
#include "base/problem_state.h"
#include "solver/integrator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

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

/// The right-hand sides of the formulas, counting their evaluations.
class CountingRightHandSides : public RightHandSides {
public:
    explicit CountingRightHandSides(ProblemState& s) : m_formulas(s) {}
    void Stage(ProblemState& s) override {
        ++evaluations;
        m_formulas.Stage(s);
    }
    long long evaluations = 0;

private:
    FormulaRightHandSides m_formulas;
};

struct Problem {
    char mode;
    int m;
    const char* f[3];
    double init[3];
    double end;
};

const Problem kVanDerPol = {'2', 2, {"X2", "1000*(1-X1^2)*X2-X1", "0"}, {2, 0, 0}, 3000};
const Problem kLorenz = {'3', 3, {"10*(X2-X1)", "X1*(28-X3)-X2", "X1*X2-8/3*X3"}, {1, 1, 1}, 20};
const Problem kSmooth = {'1', 1, {"X1*cos(T)", "0", "0"}, {1, 0, 0}, 20};

std::unique_ptr<ProblemState> problemState(const Problem& p, SolveMethod method, double h,
                                           double rtol) {
    auto s = std::make_unique<ProblemState>();
    s->Choice = p.mode;
    s->M = p.m;
    Chosen(*s, 1920, 1080);
    s->F1Str = p.f[0];
    s->F2Str = p.f[1];
    s->F3Str = p.f[2];
    for (int i = 0; i < 3; ++i)
        s->Init[i + 1] = p.init[i];
    s->Method = method;
    s->RTol = rtol;
    s->ATol = rtol * 1e-3;
    s->H = h;
    return s;
}

/// Solves p, counting the evaluations; the state keeps the rows.
long long solve(ProblemState& s, const Problem& p) {
    s.X1 = p.init[0];
    s.X2 = p.init[1];
    s.X3 = p.init[2];
    CountingRightHandSides rhs(s);
    RungWith(s, 0, p.end, rhs);
    return rhs.evaluations;
}

/// X1 of the rows of p at step h from Rosenbrock 4 (or another method) at tolerance 1e-12.
std::vector<double> reference(const Problem& p, double h, SolveMethod method) {
    auto s = problemState(p, method, h, 1e-12);
    s->ATol = 1e-14;
    solve(*s, p);
    std::vector<double> x1;
    for (int r = 1; r <= s->TableRows; ++r)
        x1.push_back(s->X[r][2]);
    return x1;
}

/// The largest error of X1 over the rows against `exact` (relative to max(1, |exact|)), or
/// -1 when the run did not reach the last row.
double worstError(const ProblemState& s, const std::vector<double>& exact) {
    if (s.TableRows != static_cast<int>(exact.size())) return -1;
    double worst = 0;
    for (int r = 1; r <= s.TableRows; ++r) {
        const double want = exact[static_cast<std::size_t>(r - 1)];
        worst = std::max(worst, std::fabs(s.X[r][2] - want) / std::max(1.0, std::fabs(want)));
    }
    return worst;
}

void againstReference(benchmark::State& state, const Problem& p, SolveMethod method, double h,
                      double rtol, SolveMethod referenceMethod) {
    static std::vector<double> cached[2];
    std::vector<double>& exact = cached[&p == &kLorenz ? 1 : 0];
    if (exact.empty()) exact = reference(p, h, referenceMethod);
    auto s = problemState(p, method, h, rtol);
    long long evaluations = 0;
    for (auto _ : state)
        evaluations = solve(*s, p);
    state.counters["rows"] = s->TableRows;
    state.counters["error_x1"] = worstError(*s, exact);
    state.counters["steps"] = static_cast<double>(s->LastRunStats.Steps);
    state.counters["evaluations"] = static_cast<double>(evaluations);
}

BENCHMARK_CAPTURE(againstReference, vanderpol_rk4_h0_5, kVanDerPol, SolveMethod::RungeKutta4, 0.5,
                  1e-6, SolveMethod::Rosenbrock4)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(againstReference, vanderpol_dopri5_default, kVanDerPol,
                  SolveMethod::DormandPrince5, 0.5, 1e-6, SolveMethod::Rosenbrock4)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(againstReference, vanderpol_rosenbrock4_default, kVanDerPol,
                  SolveMethod::Rosenbrock4, 0.5, 1e-6, SolveMethod::Rosenbrock4)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(againstReference, lorenz_rk4_h0_01, kLorenz, SolveMethod::RungeKutta4, 0.01,
                  1e-10, SolveMethod::DormandPrince5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(againstReference, lorenz_dopri5_rtol_tight, kLorenz, SolveMethod::DormandPrince5,
                  0.01, 1e-10, SolveMethod::DormandPrince5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(againstReference, lorenz_rosenbrock4_rtol_tight, kLorenz,
                  SolveMethod::Rosenbrock4, 0.01, 1e-10, SolveMethod::DormandPrince5)
    ->Unit(benchmark::kMillisecond);

/// Error against work on the smooth problem: `setting` is the step H for the fixed step, the
/// relative tolerance for the others (their rows at H = 0.1).
void errorVersusWork(benchmark::State& state, SolveMethod method) {
    static const double kSettings[2][4] = {{0.2, 0.1, 0.05, 0.02}, {1e-4, 1e-6, 1e-8, 1e-10}};
    const double setting = kSettings[method == SolveMethod::RungeKutta4 ? 0 : 1][state.range(0)];
    const bool fixed = method == SolveMethod::RungeKutta4;
    auto s = problemState(kSmooth, method, fixed ? setting : 0.1, fixed ? 1e-6 : setting);
    long long evaluations = 0;
    for (auto _ : state)
        evaluations = solve(*s, kSmooth);
    std::vector<double> exact;
    for (int r = 1; r <= s->TableRows; ++r)
        exact.push_back(std::exp(std::sin(s->X[r][1])));
    state.counters["setting"] = setting;
    state.counters["error"] = worstError(*s, exact);
    state.counters["evaluations"] = static_cast<double>(evaluations);
}

BENCHMARK_CAPTURE(errorVersusWork, rk4, SolveMethod::RungeKutta4)->DenseRange(0, 3);
BENCHMARK_CAPTURE(errorVersusWork, dopri5, SolveMethod::DormandPrince5)->DenseRange(0, 3);
BENCHMARK_CAPTURE(errorVersusWork, rosenbrock4, SolveMethod::Rosenbrock4)->DenseRange(0, 3);

} // namespace

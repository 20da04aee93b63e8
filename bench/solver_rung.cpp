// Rung over the user's formulas against the very same integration loop (table, change test,
// solution lines) with the right-hand sides written in C++: what evaluating formulas costs.
#include "base/problem_state.h"
#include "solver/compute_pacer.h"
#include "solver/integrator.h"
#include "solver/run_view.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace kivo {
namespace {

// Times one integration loop on three systems, with the right-hand sides either evaluated from
// formula text or computed in C++, so the gap between paired benchmarks is the price of formula
// evaluation. Each benchmark hands a System to run, which has problem build a fresh ProblemState
// and then repeats the whole integration on it. A null handWritten pointer selects the formulas;
// otherwise the given Stage override fills F1 to F5 from the state's current T and X values. Each
// C++ override must stay the same mathematics as its system's formula strings, or the pair no
// longer compares like with like.
struct System {
    char choice;
    int m;
    std::vector<const char*> formulas;
    std::vector<double> init;
    double h;
    double a;
};

// 9999 steps each: the most one run can make.
const System kLinear{'1', 1, {"-X1+SIN(T)*A"}, {1}, 0.1, 2};
const System kLorenz{'3', 3, {"10*(X2-X1)", "X1*(28-X3)-X2", "X1*X2-8/3*X3"}, {1, 1, 1}, 0.01, 0};
const System kFive{
    '3',
    5,
    {"X2", "-X1+0.5*(X3-X1)-0.1*X2", "X4", "-X3+0.5*(X1-X3)+COS(T)*0.2", "-X5+X1*X3"},
    {1, 0, 0, 0, 0},
    0.1,
    0};

std::unique_ptr<ProblemState> problem(const System& sys) {
    auto s = std::make_unique<ProblemState>();
    s->Choice = sys.choice;
    s->M = sys.m;
    Chosen(*s, 1920, 1080);
    // The vectors count from 0 but the equations and initial values of the state count from 1,
    // hence the shift in both loops.
    for (std::size_t i = 0; i < sys.formulas.size(); ++i)
        s->EquationText(static_cast<int>(i) + 1) = sys.formulas[i];
    for (std::size_t i = 0; i < sys.init.size(); ++i)
        s->Init[static_cast<int>(i) + 1] = sys.init[i];
    s->A = sys.a;
    s->H = sys.h;
    // The end time is derived from the step so that systems with different steps do equal work:
    // with 9999 steps, h = 0.1 ends at 999.9 and h = 0.01 at 99.99.
    s->DMaxT = kMaxSteps * sys.h;
    return s;
}

struct LinearRhs : RightHandSides {
    void Stage(ProblemState& s) override {
        s.FuncError = false;
        s.F1 = -s.X1 + std::sin(s.T) * s.A;
        s.F2 = s.F3 = s.F4 = s.F5 = 0;
    }
};

struct LorenzRhs : RightHandSides {
    void Stage(ProblemState& s) override {
        s.FuncError = false;
        s.F1 = 10 * (s.X2 - s.X1);
        s.F2 = s.X1 * (28 - s.X3) - s.X2;
        // The 8.0 keeps the division in floating point; 8 / 3 in integers would give 2 and a
        // different system.
        s.F3 = s.X1 * s.X2 - 8.0 / 3 * s.X3;
        s.F4 = s.F5 = 0;
    }
};

struct FiveRhs : RightHandSides {
    void Stage(ProblemState& s) override {
        s.FuncError = false;
        s.F1 = s.X2;
        s.F2 = -s.X1 + 0.5 * (s.X3 - s.X1) - 0.1 * s.X2;
        s.F3 = s.X4;
        s.F4 = -s.X3 + 0.5 * (s.X1 - s.X3) + std::cos(s.T) * 0.2;
        s.F5 = -s.X5 + s.X1 * s.X3;
    }
};

// `paced`: as a run in the window integrates, reading the steady clock after every step to
// service events every ComputePacer::kInterval (here none: nothing takes that long).
void run(benchmark::State& state, const System& sys, RightHandSides* handWritten,
         bool paced = false) {
    auto s = problem(sys);
    s->Drawing = true;
    NullRunView view;
    for (auto _ : state) {
        // Emptied before each run so that the size checked after the loop counts the lines of one
        // run only.
        s->SolutionList.clear();
        ComputePacer pacer(*s, view);
        // The pacer is built in both cases and only the pointer differs, so paced and unpaced runs
        // carry the same construction cost.
        ComputePacer* p = paced ? &pacer : nullptr;
        if (handWritten) {
            RungWith(*s, s->DMinT, s->DMaxT, *handWritten, p);
        } else {
            // Built inside the timed loop, so whatever its construction costs counts towards the
            // formula figures.
            FormulaRightHandSides rhs(*s);
            RungWith(*s, s->DMinT, s->DMaxT, rhs, p);
        }
        benchmark::DoNotOptimize(s->X[kRows][2]);
    }
    // Looks at the state the last repetition left; a run that stopped early would otherwise pass
    // for a fast one.
    if (s->NumOfIterations != kMaxSteps || s->SolutionList.size() != kRows)
        state.SkipWithError("the run did not make all its steps");
    // One item is one integration step, so the reported rate is steps per second.
    state.SetItemsProcessed(state.iterations() * kMaxSteps);
}

void BM_Rung_Linear1_Formulas(benchmark::State& st) {
    run(st, kLinear, nullptr);
}
void BM_Rung_Linear1_HandWritten(benchmark::State& st) {
    LinearRhs rhs;
    run(st, kLinear, &rhs);
}
void BM_Rung_Lorenz3_Formulas(benchmark::State& st) {
    run(st, kLorenz, nullptr);
}
void BM_Rung_Lorenz3_HandWritten(benchmark::State& st) {
    LorenzRhs rhs;
    run(st, kLorenz, &rhs);
}
void BM_Rung_Five5_Formulas(benchmark::State& st) {
    run(st, kFive, nullptr);
}
void BM_Rung_Five5_HandWritten(benchmark::State& st) {
    FiveRhs rhs;
    run(st, kFive, &rhs);
}
void BM_Rung_Linear1_HandWritten_Paced(benchmark::State& st) {
    LinearRhs rhs;
    run(st, kLinear, &rhs, true);
}
void BM_Rung_Five5_Formulas_Paced(benchmark::State& st) {
    run(st, kFive, nullptr, true);
}

BENCHMARK(BM_Rung_Linear1_Formulas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rung_Linear1_HandWritten)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rung_Lorenz3_Formulas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rung_Lorenz3_HandWritten)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rung_Five5_Formulas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rung_Five5_HandWritten)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rung_Linear1_HandWritten_Paced)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rung_Five5_Formulas_Paced)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kivo

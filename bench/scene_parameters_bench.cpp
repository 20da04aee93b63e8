// The cost of one value of a parameter slider: the scene of the damped oscillator
// X1' = X2, X2' = -X1 - a*X2 with its runs solved again, its direction field and nullclines
// computed again, and the whole graph drawn and composed anew. Measured in processor time:
// a value must take under 16 ms with one run of 1000 steps, a field and the nullclines (a
// frame of 60 per second), and under 50 ms with one run of 10000 steps.
#include "base/problem_state.h"
#include "graph/graph_commands.h"
#include "graph/graph_run_view.h"
#include "graph/graph_screen.h"
#include "graph/phase_drawing.h"
#include "graph/scene_parameters.h"
#include "problem/problem_edits.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

void ensureApplication() {
    static int argc = 1;
    static char name[] = "bench_scene_parameters";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static QGuiApplication app(argc, argv);
    }
}

/// The damped oscillator in its phase plane on a 1920 x 1080 screen, with one run of `steps`
/// RK4 steps from (3, 0), and the field and nullclines when asked.
struct Scene {
    std::unique_ptr<kivo::ProblemState> state = std::make_unique<kivo::ProblemState>();
    kivo::ProblemState& s = *state;
    kivo::GraphScreen screen{s};

    Scene(int steps, bool fieldAndNullclines) {
        ensureApplication();
        s.Choice = '2';
        kivo::Chosen(s, 1920, 1080);
        s.EquationText(1) = "X2";
        s.EquationText(2) = "-X1 - a*X2";
        s.HorAns = 1;
        s.VerAns = 2;
        s.DrawSpeed = 0;
        kivo::ApplyParameter(s, 1, "0.2");
        kivo::UseParameters(s);
        s.DMinT = 0;
        s.DMaxT = 10;
        s.H = 10.0 / steps;
        s.Init[1] = 3;
        s.Init[2] = 0;
        s.Initials = true;
        kivo::ShowProblem(screen);
        if (fieldAndNullclines) kivo::DrawDirectionField(screen);
        kivo::GraphRunView view(screen);
        kivo::DrawSolution(screen, view);
        if (fieldAndNullclines) kivo::NullclinesCommand(screen);
    }
};

void redrawPerValue(benchmark::State& st, int steps, bool fieldAndNullclines) {
    Scene g(steps, fieldAndNullclines);
    kivo::ParValues values = g.s.Par;
    int k = 0;
    for (auto _ : st) {
        values[1] = 0.05 + 0.01 * (k++ % 90); // a slider dragged over 0.05 .. 0.95
        const kivo::ParameterRedraw r = kivo::RedrawForParameters(g.screen, values);
        benchmark::DoNotOptimize(r.runs);
    }
}

void BM_RedrawPerValue_Run1000FieldNullclines(benchmark::State& st) {
    redrawPerValue(st, 1000, true);
}
BENCHMARK(BM_RedrawPerValue_Run1000FieldNullclines)->Unit(benchmark::kMillisecond);

void BM_RedrawPerValue_Run10000(benchmark::State& st) {
    redrawPerValue(st, 10000, false);
}
BENCHMARK(BM_RedrawPerValue_Run10000)->Unit(benchmark::kMillisecond);

} // namespace

// The cost of Kivo's drawing on its surfaces: a curve segment (each operation opens its own
// painter on the picture), the screen set-up, the composition of the full graph after every
// drawing command, a whole default run drawn, and the JPEG encoding of a full graph.
#include "app/problem_state.h"
#include "graph/graph_run_view.h"
#include "graph/graph_screen.h"
#include "graph/image_files.h"
#include "solver/run.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

void ensureApplication() {
    static int argc = 1;
    static char name[] = "bench_graph";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static QGuiApplication app(argc, argv);
    }
}

// A one-equation problem on a 1920 x 1080 screen, laid out and cleared.
struct Screen {
    std::unique_ptr<kivo::ProblemState> state = std::make_unique<kivo::ProblemState>();
    kivo::GraphScreen screen{*state};
    Screen() {
        ensureApplication();
        state->Choice = '1';
        state->M = 1;
        kivo::First(*state, 1920, 1080);
        state->DrawSpeed = 0;
        screen.Second();
        screen.ScreenSetup();
    }
};

void BM_SketchSegment(benchmark::State& st) {
    Screen g;
    g.screen.PlotPoint(-5, 0);
    double x = -5;
    for (auto _ : st) {
        x = x > 4.9 ? -5 : x + 0.1;
        g.screen.Sketch(x, x * 0.5);
    }
}
BENCHMARK(BM_SketchSegment);

void BM_ScreenSetup(benchmark::State& st) {
    Screen g;
    for (auto _ : st)
        g.screen.ScreenSetup();
}
BENCHMARK(BM_ScreenSetup)->Unit(benchmark::kMillisecond);

void BM_SaveTheGraph(benchmark::State& st) {
    Screen g;
    g.state->Title = "Title";
    g.state->Par[1] = 2;
    for (auto _ : st)
        g.screen.SaveTheGraph();
}
BENCHMARK(BM_SaveTheGraph)->Unit(benchmark::kMillisecond);

// The "Draw" command of the default problem (50 segments) without pause, drawn and composed.
void BM_DefaultRunDrawn(benchmark::State& st) {
    Screen g;
    kivo::GraphRunView view(g.screen);
    for (auto _ : st) {
        g.state->Drawing = true;
        kivo::Evaluate(*g.state, view);
        g.screen.SaveTheGraph();
    }
}
BENCHMARK(BM_DefaultRunDrawn)->Unit(benchmark::kMillisecond);

void BM_EncodeJpegFullGraph(benchmark::State& st) {
    Screen g;
    g.screen.SaveTheGraph();
    std::string bytes, error;
    for (auto _ : st) {
        kivo::EncodeJpeg(g.screen.LMap().image(), &bytes, &error);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_EncodeJpegFullGraph)->Unit(benchmark::kMillisecond);

} // namespace

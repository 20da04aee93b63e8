// The cost of Kivo's drawing on its surfaces: a curve segment (each operation opens its own
// painter on the picture), the screen set-up, the composition of the full graph after every
// drawing command, a whole default run drawn, the direction field and the samples, and the
// JPEG encoding of a full graph; and the graph's scene drawn again for a new view, in parts.
#include "base/problem_state.h"
#include "graph/field_drawing.h"
#include "graph/graph_commands.h"
#include "graph/graph_images.h"
#include "graph/graph_run_view.h"
#include "graph/graph_screen.h"
#include "graph/graph_view.h"
#include "graph/image_files.h"
#include "graph/phase_drawing.h"
#include "solver/direction_field.h"
#include "solver/run.h"
#include "solver/samples.h"

#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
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

// The 841 arrows of a one-equation direction field, drawn on the graph (goal: under 20 ms).
void BM_DirectionFieldDrawn(benchmark::State& st) {
    Screen g;
    g.state->F1Str = "t-X1*X1";
    g.state->DColor = kivo::colors::Red;
    kivo::GraphFieldView view(g.screen);
    for (auto _ : st)
        kivo::Direction(*g.state, view);
}
BENCHMARK(BM_DirectionFieldDrawn)->Unit(benchmark::kMillisecond);

// The 841 arrows of a damped oscillator's phase plane, drawn on the graph.
void BM_TwoEquationFieldDrawn(benchmark::State& st) {
    Screen g;
    g.state->Choice = '2';
    g.state->M = 2;
    g.state->HorAns = 1;
    g.state->VerAns = 2;
    g.state->F1Str = "X2";
    g.state->F2Str = "-X1-0.1*X2";
    kivo::GraphFieldView view(g.screen);
    for (auto _ : st)
        kivo::Direction(*g.state, view);
}
BENCHMARK(BM_TwoEquationFieldDrawn)->Unit(benchmark::kMillisecond);

// The whole "Direction Field" command: field, ticks and the composed full graph.
void BM_DirectionFieldCommand(benchmark::State& st) {
    Screen g;
    g.state->F1Str = "t-X1*X1";
    for (auto _ : st) {
        kivo::DrawDirectionField(g.screen);
        g.screen.scene().Clear(*g.state); // each iteration a drawing of its own
    }
}
BENCHMARK(BM_DirectionFieldCommand)->Unit(benchmark::kMillisecond);

// The 32 sample curves of a one-equation problem, drawn on the graph (goal: under 20 ms).
void BM_SamplesDrawn(benchmark::State& st) {
    Screen g;
    g.state->F1Str = "sin(t)*X1";
    kivo::GraphFieldView view(g.screen);
    for (auto _ : st)
        kivo::Curves(*g.state, view);
}
BENCHMARK(BM_SamplesDrawn)->Unit(benchmark::kMillisecond);

// The whole "Samples" command: the curves and the composed full graph.
void BM_SamplesCommand(benchmark::State& st) {
    Screen g;
    g.state->F1Str = "sin(t)*X1";
    for (auto _ : st) {
        kivo::DrawSamples(g.screen);
        g.screen.scene().Clear(*g.state);
    }
}
BENCHMARK(BM_SamplesCommand)->Unit(benchmark::kMillisecond);

// The scene of a damped spiral's phase plane drawn again for a new view (Pan), by what it
// holds: nothing (layout and composition only), a 10000-point run, the direction field, the
// nullclines, and all three.
void BM_SceneDrawnAgain(benchmark::State& st) {
    Screen g;
    kivo::ProblemState& s = *g.state;
    s.Choice = '2';
    s.M = 2;
    s.HorAns = 1;
    s.VerAns = 2;
    s.F1Str = "X2";
    s.F2Str = "-X1-0.3*X2";
    g.screen.ScreenSetup();
    const int parts = static_cast<int>(st.range(0));
    if (parts & 1) {
        s.Init[1] = 4;
        s.Init[2] = 0;
        s.H = 0.001;
        s.DMinT = 0;
        s.DMaxT = 9.998;
        kivo::GraphRunView view(g.screen);
        kivo::DrawSolution(g.screen, view);
    }
    if (parts & 2) kivo::DrawDirectionField(g.screen);
    if (parts & 4) kivo::NullclinesCommand(g.screen);
    int step = 0;
    for (auto _ : st) {
        const double fraction = (step++ % 2) ? -0.1 : 0.1;
        kivo::Pan(g.screen, fraction, fraction);
    }
    st.counters["points"] = static_cast<double>(g.screen.scene().RunPoints().size());
}
BENCHMARK(BM_SceneDrawnAgain)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(7)
    ->ArgName("parts")
    ->Unit(benchmark::kMillisecond);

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

// A 1920 x 1080 photograph's worth of JPEG decoded, the work of opening one as a background.
void BM_DecodeJpeg1080p(benchmark::State& st) {
    ensureApplication();
    QImage photo(1920, 1080, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
    std::string bytes, error;
    kivo::EncodeJpeg(photo, &bytes, &error);
    QImage decoded;
    for (auto _ : st) {
        kivo::DecodeJpeg(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                         &decoded, &error);
        benchmark::DoNotOptimize(decoded.constBits());
    }
}
BENCHMARK(BM_DecodeJpeg1080p)->Unit(benchmark::kMillisecond);

// Pasting a picture: the graph cleared, the picture stretched over it, the graph composed.
void BM_PasteGraph(benchmark::State& st) {
    Screen g;
    QImage picture(1920, 1080, QImage::Format_ARGB32);
    picture.fill(qRgba(255, 200, 0, 255));
    for (auto _ : st)
        kivo::PasteGraph(g.screen, picture);
}
BENCHMARK(BM_PasteGraph)->Unit(benchmark::kMillisecond);

// "Print Graph" onto an A4 page of a PDF at 300 dpi, in memory.
void BM_PrintGraphToPdf(benchmark::State& st) {
    Screen g;
    g.screen.SaveTheGraph();
    const QPageLayout page(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                           QMarginsF(10, 10, 10, 10), QPageLayout::Point);
    QByteArray pdf;
    for (auto _ : st) {
        kivo::PrintGraphToPdf(g.screen, page, 300, &pdf);
        benchmark::DoNotOptimize(pdf.data());
    }
    st.counters["bytes"] = static_cast<double>(pdf.size());
}
BENCHMARK(BM_PrintGraphToPdf)->Unit(benchmark::kMillisecond);

} // namespace

// The graph as vectors: a run of 10000 points over a direction field written as SVG and as
// PDF, the scene drawn again on canvases that keep shapes. Each reports the document's size
// in bytes ("bytes").
#include "base/problem_state.h"
#include "graph/graph_commands.h"
#include "graph/graph_screen.h"
#include "graph/graph_vectors.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

namespace {

void ensureApplication() {
    static int argc = 1;
    static char name[] = "bench_graph_vectors";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static QGuiApplication app(argc, argv);
    }
}

// Two equations on a 1920 x 1080 screen: the direction field of a damped oscillator, then a
// run of 10000 points spiralling in, drawn and composed.
struct FieldAndRun {
    std::unique_ptr<kivo::ProblemState> state = std::make_unique<kivo::ProblemState>();
    kivo::GraphScreen screen{*state};
    FieldAndRun() {
        ensureApplication();
        kivo::ProblemState& s = *state;
        s.Choice = '2';
        s.M = 2;
        kivo::Chosen(s, 1920, 1080);
        s.EquationText(1) = "X2";
        s.EquationText(2) = "-X1 - 0.2*X2";
        s.Title = "A damped oscillator";
        s.DrawSpeed = 0;
        kivo::ShowProblem(screen);
        s.HorAns = 1;
        s.VerAns = 2;
        screen.ScreenSetup();
        kivo::DrawDirectionField(screen);
        screen.PlotPoint(4.5, 0);
        for (int i = 1; i < 10000; ++i) {
            const double t = i * 0.004;
            const double r = 4.5 * std::exp(-0.05 * t);
            screen.Sketch(r * std::cos(t), -r * std::sin(t));
        }
        screen.scene().EndPath();
        kivo::ComposeGraph(screen);
    }
};

void BM_SvgOfARunOf10000PointsWithAField(benchmark::State& st) {
    FieldAndRun g;
    QByteArray svg;
    for (auto _ : st)
        svg = kivo::GraphDocument(g.screen, kivo::GraphPicture::Full, kivo::ImageFileType::Svg);
    st.counters["bytes"] = static_cast<double>(svg.size());
}
BENCHMARK(BM_SvgOfARunOf10000PointsWithAField)->Unit(benchmark::kMillisecond);

void BM_PdfOfARunOf10000PointsWithAField(benchmark::State& st) {
    FieldAndRun g;
    QByteArray pdf;
    for (auto _ : st)
        pdf = kivo::GraphDocument(g.screen, kivo::GraphPicture::Full, kivo::ImageFileType::Pdf);
    st.counters["bytes"] = static_cast<double>(pdf.size());
}
BENCHMARK(BM_PdfOfARunOf10000PointsWithAField)->Unit(benchmark::kMillisecond);

// The part of it that is drawing the scene again on canvases that keep vectors.
void BM_GraphVectorsOfARunOf10000PointsWithAField(benchmark::State& st) {
    FieldAndRun g;
    for (auto _ : st)
        benchmark::DoNotOptimize(kivo::GraphVectors(g.screen, kivo::GraphPicture::Full));
}
BENCHMARK(BM_GraphVectorsOfARunOf10000PointsWithAField)->Unit(benchmark::kMillisecond);

} // namespace

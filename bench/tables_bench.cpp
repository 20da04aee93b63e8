// How long a long value list takes to appear: a run of 10000 points fills the solution list
// window (the real widget, shown), which must show it at once (goal: under 50 ms), and the
// function list of a long Y(t) drawing.
#include "base/problem_state.h"
#include "solver/function_drawing.h"
#include "solver/integrator.h"
#include "tables/func_list.h"
#include "tables/soln_vals.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

void ensureApplication() {
    static int argc = 1;
    static char name[] = "bench_tables";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static QApplication app(argc, argv);
    }
}

std::unique_ptr<kivo::ProblemState> problem(char choice, int m) {
    auto s = std::make_unique<kivo::ProblemState>();
    s->Choice = choice;
    s->M = m;
    kivo::Chosen(*s, 1920, 1080);
    return s;
}

/// 10000 solution lines of M columns, as a run writes them.
std::vector<std::string> solutionLines(kivo::ProblemState& s) {
    std::vector<std::string> lines;
    for (int r = 1; r <= kivo::kRows; ++r) {
        kivo::XRow& row = s.X[r];
        row[1] = 0.001 * r;
        for (int c = 2; c <= 6; ++c)
            row[c] = 1.0 / (r + c);
        lines.push_back(kivo::SolutionLine(s, r, s.Choice == '1'));
    }
    return lines;
}

/// The list set and the window painted: what the user waits for after a run.
void BM_SolutionListShown(benchmark::State& state) {
    ensureApplication();
    auto s = problem('3', static_cast<int>(state.range(0)));
    kivo::SolnVals window(*s);
    window.ShowList();
    const std::vector<std::string> lines = solutionLines(*s);
    for (auto _ : state) {
        window.SetLines(lines);
        window.Values()->viewport()->repaint();
        QCoreApplication::processEvents();
    }
    state.counters["lines"] = static_cast<double>(lines.size());
}
BENCHMARK(BM_SolutionListShown)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_FunctionListShown(benchmark::State& state) {
    ensureApplication();
    auto s = problem('1', 1);
    kivo::FuncList window(*s);
    window.ShowList();
    std::vector<std::string> lines;
    for (int i = 0; i < 10000; ++i)
        lines.push_back(kivo::FunctionLine(0.01 * i, 1.0 / (i + 1)));
    for (auto _ : state) {
        window.SetLines(lines);
        window.Values()->viewport()->repaint();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_FunctionListShown)->Unit(benchmark::kMillisecond);

/// Reading the list back as Save writes it.
void BM_SavedText(benchmark::State& state) {
    ensureApplication();
    auto s = problem('3', 5);
    kivo::SolnVals window(*s);
    window.SetLines(solutionLines(*s));
    for (auto _ : state)
        benchmark::DoNotOptimize(window.SavedText());
}
BENCHMARK(BM_SavedText)->Unit(benchmark::kMillisecond);

} // namespace

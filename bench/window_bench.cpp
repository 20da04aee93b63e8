// The graph window drawing on a real display (run it under Xvfb): a 10000-point curve at
// "Fast" drawn and shown, the work Kivo adds per point at the 5 ms position beyond the
// pause itself, and the pursuit run with its blinking marks at "Fast".
#include "app/app_windows.h"
#include "base/problem_state.h"
#include "base/services.h"
#include "window/kivo_scrn1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSlider>
#include <benchmark/benchmark.h>
#include <ctime>
#include <memory>

namespace {

/// The processor time this process has used, in milliseconds (Kivo's own time: the display
/// server's share is not in it).
double processMilliseconds() {
    return 1e3 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

/// Messages go nowhere: a message box would wait for a click.
struct QuietSink : kivo::MessageSink {
    void ShowMessage(const std::string&) override {}
};

/// The desktop program with a problem of mode `choice` open and shown.
struct Desktop {
    std::unique_ptr<kivo::ProblemState> state = std::make_unique<kivo::ProblemState>();
    std::unique_ptr<kivo::AppWindows> windows;
    QuietSink quiet;
    kivo::KivoScrn1& graph() { return windows->KivoScrn1Window(); }

    explicit Desktop(char choice) {
        state->Messages = &quiet;
        windows = std::make_unique<kivo::AppWindows>(*state);
        state->Choice = choice;
        kivo::Chosen(*state, 1920, 1080);
        graph().OpenProblem();
        settle();
    }
    ~Desktop() { state->Drawing = false; }

    /// Lets the window paint everything that is pending.
    static void settle() {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }
};

// 10000 points at "Fast": one equation, step 0.0005 over 0 ... 5.
void BM_FastCurve10000Shown(benchmark::State& st) {
    Desktop d('1');
    d.state->F1Str = "x1";
    d.state->Init[1] = 1;
    d.state->H = 0.0005;
    d.state->DMinT = 0;
    d.state->DMaxT = 5;
    d.graph().TrackBar1()->setValue(3);
    for (auto _ : st) {
        d.graph().Draw2BtnClick();
        Desktop::settle();
    }
    st.counters["points"] = d.state->NumOfIterations;
}
BENCHMARK(BM_FastCurve10000Shown)->Unit(benchmark::kMillisecond)->Iterations(3);

// The 5 ms position: what Kivo adds per point beyond the 5 ms pause. A run of 200 points is
// set against a run of its first point alone, so the work of starting a run (clearing and
// composing the pictures) is not counted per point. Both the wall time beyond the pauses
// (which includes the system's oversleeping) and Kivo's own processor time are reported.
void BM_PerPointBeyondThePause5ms(benchmark::State& st) {
    Desktop d('1');
    d.state->F1Str = "x1";
    d.state->Init[1] = 1;
    d.state->H = 0.01;
    d.state->DMinT = 0;
    d.graph().TrackBar1()->setValue(2);
    const auto run = [&](double end, double& wallMs, double& cpuMs) {
        d.state->DMaxT = end;
        QElapsedTimer timer;
        timer.start();
        const double cpu0 = processMilliseconds();
        d.graph().Draw2BtnClick();
        Desktop::settle();
        cpuMs = processMilliseconds() - cpu0;
        wallMs = timer.nsecsElapsed() / 1e6;
        return d.state->NumOfIterations;
    };
    double wallBeyond = 0, cpuPerPoint = 0;
    int points = 0;
    for (auto _ : st) {
        double wall1 = 0, cpu1 = 0, wallN = 0, cpuN = 0;
        const int one = run(0, wall1, cpu1);
        points = run(2, wallN, cpuN); // 200 points, about a second of pauses
        const int more = points - one;
        wallBeyond = (wallN - wall1 - 5.0 * more) / more;
        cpuPerPoint = (cpuN - cpu1) / more;
    }
    st.counters["wall_ms_per_point_beyond_pause"] = wallBeyond;
    st.counters["cpu_ms_per_point"] = cpuPerPoint;
    st.counters["points"] = points;
}
BENCHMARK(BM_PerPointBeyondThePause5ms)->Unit(benchmark::kMillisecond)->Iterations(2);

// Pursuit with blinking marks at "Fast" over 10000 steps.
void BM_PursuitBlinking10000(benchmark::State& st) {
    Desktop d('4');
    d.state->F1Str = "cos(t)";
    d.state->F2Str = "sin(t)";
    d.state->Init[1] = 1;
    d.state->Init[2] = 0;
    d.state->Init[3] = -3;
    d.state->Init[4] = -3;
    d.state->BlinkingOn = true;
    d.state->H = 0.001;
    d.state->DMinT = 0;
    d.state->DMaxT = 10;
    d.graph().TrackBar1()->setValue(3);
    for (auto _ : st) {
        d.graph().Draw2BtnClick();
        Desktop::settle();
    }
    st.counters["steps"] = static_cast<double>(d.state->SolutionList.size());
}
BENCHMARK(BM_PursuitBlinking10000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    // The application outlives every window and goes before the program's static objects do.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

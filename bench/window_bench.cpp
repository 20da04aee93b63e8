// The graph window drawing on a real display (run it under Xvfb): a 10000-point curve at
// "Fast" drawn and shown, the work Kivo adds per point at the 5 ms position beyond the
// pause itself, and the pursuit run with its blinking marks at "Fast".
#include "app/problem_state.h"
#include "app/services.h"
#include "window/app_windows.h"
#include "window/kivo_scrn1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSlider>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

QApplication& application() {
    static int argc = 1;
    static char name[] = "bench_window";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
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
        application();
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

// The 5 ms position: the wall time per point beyond the 5 ms pause (sleeping overshoots on a
// loaded machine), and Kivo's own processor time per point.
void BM_PerPointBeyondThePause5ms(benchmark::State& st) {
    Desktop d('1');
    d.state->F1Str = "x1";
    d.state->Init[1] = 1;
    d.state->H = 0.01;
    d.state->DMinT = 0;
    d.state->DMaxT = 2; // 200 points, about a second of pauses
    d.graph().TrackBar1()->setValue(2);
    double beyond = 0;
    int points = 1;
    for (auto _ : st) {
        QElapsedTimer timer;
        timer.start();
        d.graph().Draw2BtnClick();
        points = d.state->NumOfIterations;
        beyond = (timer.nsecsElapsed() / 1e6 - 5.0 * (points - 1)) / points;
        Desktop::settle();
    }
    st.counters["wall_ms_per_point_beyond_pause"] = beyond;
    // Kivo's own processor time per point is the CPU column divided by this.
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

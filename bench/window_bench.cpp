// The graph window drawing on a real display (run it under Xvfb): a 10000-point curve at
// "Fast" drawn and shown, the work Kivo adds per point at the 5 ms position beyond the
// pause itself, a paced run of 50 segments beyond its pauses at two screen sizes, the pursuit run
// with its blinking marks at "Fast", and zooming: the scene of a 10000-point run, a direction field
// and the nullclines drawn again for a new view, a wheel notch to the new picture on screen, and
// the nullclines and the direction field from the menu command to the pixels on screen.
#include "app/app_windows.h"
#include "base/problem_state.h"
#include "base/services.h"
#include "graph/graph_commands.h"
#include "graph/graph_view.h"
#include "graph/phase_drawing.h"
#include "widgets/image_view.h"
#include "window/kivo_scrn1.h"

#include "process_time.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSlider>
#include <QWheelEvent>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using kivo::bench::processMilliseconds;

/// The processor time this process has used, in milliseconds (Kivo's own time: the display
/// server's share is not in it).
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

    explicit Desktop(char choice, int screenWidth = 1920, int screenHeight = 1080) {
        state->Messages = &quiet;
        windows = std::make_unique<kivo::AppWindows>(*state);
        state->Choice = choice;
        kivo::Chosen(*state, screenWidth, screenHeight);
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

// A paced run of 50 segments at the default speed (40 ms a segment) in a window laid out for a
// screen of the given size: the wall time of the run beyond its pauses, per segment (to be at
// most 1 ms at every size), and Kivo's processor time per segment. The run is timed from the click
// to its end, the start of the run (clearing and composing the pictures) included; the time beyond
// the pauses once the start is taken off (a run of no segment) is reported beside it.
void BM_PacedRun50Segments(benchmark::State& st) {
    const int width = static_cast<int>(st.range(0));
    const int height = static_cast<int>(st.range(1));
    Desktop d('1', width, height);
    d.state->F1Str = "-x1+sin(3*t)";
    d.state->Init[1] = 1;
    d.state->H = 0.1;
    d.state->DMinT = 0;
    d.graph().TrackBar1()->setValue(1);
    const double pause = d.state->DrawSpeed;
    double cpu = 0;
    const auto run = [&](double end) {
        d.state->DMaxT = end;
        QElapsedTimer timer;
        timer.start();
        const double cpu0 = processMilliseconds();
        d.graph().Draw2BtnClick();
        const double ms = timer.nsecsElapsed() / 1e6;
        cpu = processMilliseconds() - cpu0;
        Desktop::settle();
        return ms;
    };
    double beyond = 0, beyondStart = 0, wall = 0, cpuPerSegment = 0;
    int segments = 0;
    for (auto _ : st) {
        const double start = run(0);
        const double cpuStart = cpu;
        wall = run(5.1); // 50 segments
        segments = d.state->NumOfIterations - 1;
        beyond = (wall - pause * segments) / segments;
        beyondStart = (wall - start - pause * segments) / segments;
        cpuPerSegment = (cpu - cpuStart) / segments;
    }
    st.counters["wall_ms"] = wall;
    st.counters["pauses_ms"] = pause * segments;
    st.counters["ms_per_segment_beyond_pause"] = beyond;
    st.counters["ms_per_segment_beyond_pause_and_start"] = beyondStart;
    st.counters["cpu_ms_per_segment"] = cpuPerSegment; // Kivo's own work, the server's not in it
    st.counters["segments"] = segments;
}
BENCHMARK(BM_PacedRun50Segments)
    ->Args({1920, 1080})
    ->Args({1280, 720})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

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

/// The damped spiral of the two-equation mode in its phase plane with a 10000-point run, its
/// direction field and its nullclines drawn.
struct SpiralScene : Desktop {
    SpiralScene() : Desktop('2') {
        state->F1Str = "x2";
        state->F2Str = "-x1-0.3*x2";
        state->Init[1] = 4;
        state->Init[2] = 0;
        state->H = 0.001;
        state->DMinT = 0;
        state->DMaxT = 9.998;
        graph().TrackBar1()->setValue(3);
        graph().Draw2BtnClick();
        kivo::DrawDirectionField(graph().graphScreen());
        kivo::NullclinesCommand(graph().graphScreen());
        settle();
    }
};

/// A system of two equations shown in its phase plane, for the analysis commands.
struct PlaneSystem {
    const char* f1;
    const char* f2;
    double lo, hi;
};
const PlaneSystem kSpiral{"x2", "-x1-0.3*x2", -5, 5};
const PlaneSystem kDuffing{"x2", "x1-x1^3-0.25*x2", -5, 5};
const PlaneSystem kPendulum{"x2", "-sin(x1)", -7, 7};

/// A menu command of the graph window from the click to its pixels on screen: each repetition
/// starts from a cleared graph (not timed), runs the command and lets the window paint what it
/// asked for. Kivo's processor time (the display server's is not in it) and the wall time.
template <typename Command>
void commandShown(benchmark::State& st, const PlaneSystem& sys, Command command) {
    Desktop d('2');
    d.state->F1Str = sys.f1;
    d.state->F2Str = sys.f2;
    d.state->MinX = d.state->MinY = sys.lo;
    d.state->MaxX = d.state->MaxY = sys.hi;
    d.graph().ClearScreen1Click();
    Desktop::settle();
    double cpu = 0, wall = 0;
    for (auto _ : st) {
        st.PauseTiming();
        d.graph().ClearScreen1Click();
        Desktop::settle();
        st.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        const double cpu0 = processMilliseconds();
        command(d.graph());
        Desktop::settle();
        cpu += processMilliseconds() - cpu0;
        wall += timer.nsecsElapsed() / 1e6;
    }
    const auto n = static_cast<double>(st.iterations());
    st.counters["cpu_ms"] = cpu / n;
    st.counters["wall_ms"] = wall / n;
}

// "Nullclines" of the Analysis menu on screen, to be under 10 ms.
void BM_NullclinesShown(benchmark::State& st, const PlaneSystem& sys) {
    commandShown(st, sys, [](kivo::KivoScrn1& w) { w.Nullclines1Click(); });
}
BENCHMARK_CAPTURE(BM_NullclinesShown, Spiral, kSpiral)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(BM_NullclinesShown, Duffing, kDuffing)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(BM_NullclinesShown, Pendulum, kPendulum)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// "Direction Field" on screen, to be under 10 ms.
void BM_DirectionFieldShown(benchmark::State& st, const PlaneSystem& sys) {
    commandShown(st, sys, [](kivo::KivoScrn1& w) { w.DirectionField1Click(); });
}
BENCHMARK_CAPTURE(BM_DirectionFieldShown, Spiral, kSpiral)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(BM_DirectionFieldShown, Duffing, kDuffing)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// The scene drawn again for a new view (layout, the run mapped anew, the field and the
// nullclines computed anew, the full graph composed): Kivo's processor time per view, to be
// under one display frame (16 ms).
void BM_SceneRedrawForNewView(benchmark::State& st) {
    SpiralScene d;
    kivo::GraphScreen& screen = d.graph().graphScreen();
    double cpu = 0;
    int step = 0;
    for (auto _ : st) {
        const double fraction = (step++ % 2) ? -0.1 : 0.1;
        const double before = processMilliseconds();
        kivo::Pan(screen, fraction, fraction);
        cpu += processMilliseconds() - before;
    }
    st.counters["cpu_ms"] = cpu / static_cast<double>(st.iterations());
    st.counters["points"] = static_cast<double>(screen.scene().RunPoints().size());
}
BENCHMARK(BM_SceneRedrawForNewView)->Unit(benchmark::kMillisecond)->Iterations(20);

// A notch of the wheel over the graph until the new picture is painted on screen (wall
// time), to be under 50 ms; in and out by turns.
void BM_WheelNotchShown(benchmark::State& st) {
    SpiralScene d;
    kivo::ImageView* image = d.graph().Image1();
    int step = 0;
    for (auto _ : st) {
        const QPoint at(300, 200);
        QWheelEvent e(QPointF(at), QPointF(image->mapToGlobal(at)), QPoint(),
                      QPoint(0, (step++ % 2) ? -120 : 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(image, &e);
        image->repaint(); // painted now, not at the next turn of the event loop
        d.graph().canvas()->repaint();
    }
}
BENCHMARK(BM_WheelNotchShown)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    // The application outlives every window and goes before the program's static objects do.
    kivo::PrepareDesktopMemory(); // as the desktop program starts
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

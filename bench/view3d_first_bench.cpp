// The first "Draw in 3D" of a program's life, which only a fresh process shows: each
// repetition starts this program again as a child that opens the Lorenz system (three
// equations, 10000 points at "Fast") in the graph window, draws it, lets the window fall
// idle as a user's pause would, and then times the command "Draw in 3D" up to the 3-D view's
// first frame on screen (the OpenGL control's frame swapped, the driver finished): first in
// the new View3D window, then a second time after closing it. The child reports processor
// time (all its threads: llvmpipe draws in threads of its own); the benchmark's time is the
// first, the counters give both. Needs a display with OpenGL (run under xvfb-run -a).
#include "app/app_windows.h"
#include "base/problem_state.h"
#include "base/services.h"
#include "view3d/open_gl_control.h"
#include "view3d/view3d.h"
#include "window/kivo_scrn1.h"

#include "child_process.h"
#include "process_time.h"

#include <GL/gl.h>
#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QSlider>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>

namespace {

using kivo::bench::processMilliseconds;

/// Runs the events for `ms` milliseconds of the wall clock.
void idle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

/// "Draw in 3D" until the view's frame is on screen; its processor time in milliseconds, or
/// a negative value when no frame came.
double drawIn3D(kivo::KivoScrn1& graph, kivo::View3D& view) {
    const double start = processMilliseconds();
    bool swapped = false;
    QMetaObject::Connection watch;
    // The control is made by the first command: watch for it as soon as it exists.
    auto connectSwap = [&] {
        if (!watch && view.OpenGLControl1())
            watch = QObject::connect(view.OpenGLControl1(), &QOpenGLWidget::frameSwapped,
                                     [&swapped] { swapped = true; });
    };
    connectSwap();
    graph.actions().DrawIn3D1->trigger();
    connectSwap();
    for (int round = 0; !swapped && round < 2000000; ++round) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        connectSwap();
    }
    if (!swapped) return -1;
    view.OpenGLControl1()->makeCurrent();
    glFinish();
    view.OpenGLControl1()->doneCurrent();
    const double ms = processMilliseconds() - start;
    QObject::disconnect(watch);
    return ms;
}

/// Messages go nowhere: a message box would wait for a click.
struct QuietSink : kivo::MessageSink {
    void ShowMessage(const std::string&) override {}
};

/// The child: prints "FIRST SECOND" in milliseconds.
int child(int argc, char** argv) {
    kivo::PrepareDesktopMemory(); // as the desktop program starts
    QApplication app(argc, argv);
    auto state = std::make_unique<kivo::ProblemState>();
    QuietSink quiet;
    state->Messages = &quiet;
    kivo::AppWindows windows(*state);
    windows.Start();
    idle(200);
    kivo::KivoScrn1& graph = windows.KivoScrn1Window();
    auto& s = *state;
    s.Choice = '3';
    s.M = 3;
    kivo::Chosen(s, 1920, 1080);
    graph.OpenProblem();
    s.F1Str = "10*(X2-X1)";
    s.F2Str = "X1*(28-X3)-X2";
    s.F3Str = "X1*X2-8*X3/3";
    s.Init[1] = s.Init[2] = s.Init[3] = 1;
    s.H = 0.004;
    s.DMaxT = 40; // cut to the table's 10000 rows
    graph.TrackBar1()->setValue(3);
    graph.Draw2BtnClick();
    // A user looks at the curve before asking for the 3-D view.
    idle(500);
    kivo::View3D& view = windows.View3DWindow();
    const double first = drawIn3D(graph, view);
    view.close();
    idle(200);
    const double second = drawIn3D(graph, view);
    std::printf("%.3f %.3f %d\n", first, second, s.Last);
    state->Drawing = false;
    return first < 0 || second < 0 ? 1 : 0;
}

std::string g_self;

void BM_FirstDrawIn3D(benchmark::State& st) {
    double first = 0, second = 0;
    int points = 0;
    for (auto _ : st) {
        const kivo::bench::ChildResult r = kivo::bench::runChild({g_self, "--child"});
        double f = -1, s = -1;
        std::istringstream(r.output) >> f >> s >> points;
        if (!r.ok || f < 0) {
            st.SkipWithError("the child drew no 3-D frame (run under xvfb-run -a)");
            return;
        }
        st.SetIterationTime(f / 1e3);
        first += f;
        second += s;
    }
    const auto n = static_cast<double>(st.iterations());
    st.counters["first_ms"] = first / n;
    st.counters["second_ms"] = second / n;
    st.counters["points"] = points;
}
BENCHMARK(BM_FirstDrawIn3D)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--child") == 0) return child(argc, argv);
    g_self = argv[0];
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

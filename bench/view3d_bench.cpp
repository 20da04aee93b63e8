// The cost of one redraw of the 3-D view while the right button turns it, for the Lorenz
// system's 10000-point trajectory: the whole path through the window (the pointer's move,
// the OpenGL control's repaint and its composition into the window, the driver finishing),
// and the scene alone in the control's context, with display list 2 called again and with
// it compiled anew each time.
#include "base/problem_state.h"
#include "solver/run.h"
#include "solver/run_view.h"
#include "view3d/open_gl_control.h"
#include "view3d/view3d.h"

#include <GL/gl.h>
#include <QApplication>
#include <QSpinBox>
#include <QThread>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Lorenz {
    std::unique_ptr<kivo::ProblemState> state = std::make_unique<kivo::ProblemState>();
    std::unique_ptr<kivo::View3D> view;
    bool ready = false;

    Lorenz() {
        auto& s = *state;
        s.Choice = '3';
        s.M = 3;
        kivo::Chosen(s, 1920, 1080);
        s.F1Str = "10*(X2-X1)";
        s.F2Str = "X1*(28-X3)-X2";
        s.F3Str = "X1*X2-8*X3/3";
        s.Init[1] = s.Init[2] = s.Init[3] = 1;
        s.Step = s.H = 0.004;
        s.DMaxT = 40; // cut to the table's 10000 rows
        kivo::NullRunView nothing;
        kivo::RunAsDrawCommand(s, nothing);
        if (!kivo::View3D::OpenGLAvailable()) return;
        view = std::make_unique<kivo::View3D>(s);
        view->SpinEdit1()->setValue(-5);
        if (!view->Open()) return;
        // Xvfb has no window manager: the window is exposed after a few rounds of events.
        for (int i = 0; i < 200 && !(view->windowHandle() && view->windowHandle()->isExposed() &&
                                     view->OpenGLControl1()->isValid());
             ++i) {
            QApplication::processEvents();
            QThread::msleep(5);
        }
        view->OpenGLControl1()->repaint();
        ready = view->OpenGLControl1()->isValid() && state->Last >= 9999;
    }
};

Lorenz& lorenz() {
    static Lorenz l;
    return l;
}

void finish(kivo::View3D& v) {
    v.OpenGLControl1()->makeCurrent();
    glFinish();
    v.OpenGLControl1()->doneCurrent();
}

void BM_RotateRedrawThroughTheWindow(benchmark::State& st) {
    Lorenz& l = lorenz();
    if (!l.ready) {
        st.SkipWithError("no OpenGL context for the 3-D view (run under xvfb-run -a)");
        return;
    }
    kivo::View3D& v = *l.view;
    v.OpenGLControl1MouseDown(Qt::RightButton, 300, 200);
    int x = 300;
    int painted = 0;
    QObject::connect(v.OpenGLControl1(), &QOpenGLWidget::frameSwapped, [&painted] { ++painted; });
    for (auto _ : st) {
        x = x == 300 ? 301 : 300;
        // The move asks for a repaint; the events run until the new frame is in the window.
        const int before = painted;
        v.OpenGLControl1MouseMove(x, 200);
        for (int round = 0; painted == before && round < 100000; ++round)
            QApplication::processEvents();
        if (painted == before) {
            st.SkipWithError("the control was not repainted");
            break;
        }
        finish(v);
    }
    v.OpenGLControl1MouseUp(Qt::RightButton, x, 200);
    st.counters["points"] = l.state->Last;
}
BENCHMARK(BM_RotateRedrawThroughTheWindow)->Unit(benchmark::kMillisecond);

void sceneOnly(benchmark::State& st, bool recompile) {
    Lorenz& l = lorenz();
    if (!l.ready) {
        st.SkipWithError("no OpenGL context for the 3-D view (run under xvfb-run -a)");
        return;
    }
    kivo::View3D& v = *l.view;
    v.OpenGLControl1()->makeCurrent();
    kivo::View3DScene scene;
    scene.Initialize();
    kivo::View3DScene::Frame frame{&l.state->X, l.state->Last, v.TW, v.TH, 0.2, {}};
    int x = 300;
    for (auto _ : st) {
        x = x == 300 ? 301 : 300;
        // One row fewer every other time: the list's contents change and it is compiled again.
        if (recompile) frame.last = x == 300 ? l.state->Last : l.state->Last - 1;
        scene.DrawRotated(frame, -x % 360, -230 % 360, x, 200);
        glFinish();
    }
    v.OpenGLControl1()->doneCurrent();
}

void BM_RotatedSceneListCalled(benchmark::State& st) {
    sceneOnly(st, false);
}
BENCHMARK(BM_RotatedSceneListCalled)->Unit(benchmark::kMillisecond);

void BM_RotatedSceneListCompiled(benchmark::State& st) {
    sceneOnly(st, true);
}
BENCHMARK(BM_RotatedSceneListCompiled)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The view goes before the application does.
    lorenz().view.reset();
    return 0;
}

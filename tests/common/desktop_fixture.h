#pragma once

#include "app/app_windows.h"
#include "app/main_menu.h"
#include "base/problem_state.h"
#include "dialogs/num_dlg.h"
#include "widgets/screen_size.h"
#include "window/kivo_scrn1.h"

#include "common/modal_driver.h"
#include "common/open_gl_driver.h"
#include "common/recording_clock.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace kivo::test {

/// The desktop program as the window suites drive it: every window made afresh for each test,
/// the graph window on a recorded clock (pauses recorded, not slept; events counted on their
/// way to the window's own pump), and modal windows answered by a driver that fails the test
/// instead of hanging; "Save changes to the problem?" is answered Discard. A suite derives from it
/// and calls startDesktop in init() and finishDesktop in cleanup().
template <class Pump = CountingPump> class DesktopFixture {
protected:
    std::unique_ptr<ProblemState> m_state;
    std::unique_ptr<AppWindows> m_app;
    std::unique_ptr<ModalDriver> m_driver;
    Pump m_pump;
    RecordingPause m_pause;

    ProblemState& s() { return *m_state; }
    KivoScrn1& graph() { return m_app->KivoScrn1Window(); }
    MainMenu& mainMenu() { return m_app->Main(); }

    /// A command or a menu of the graph window, found by its object name as a user's script
    /// would (a menu is found by its menu-bar action).
    QAction* act(const char* name) {
        QAction* a = graph().template findChild<QAction*>(QString::fromLatin1(name));
        if (!a) qFatal("no command named %s", name);
        return a;
    }
    QMenu* menuNamed(const char* name) {
        return graph().template findChild<QMenu*>(QString::fromLatin1(name));
    }

    void startDesktop() {
        m_state = std::make_unique<ProblemState>();
        m_app = std::make_unique<AppWindows>(*m_state);
        m_pump = {};
        m_pause = {};
        m_pump.next = &graph().windowPump();
        graph().setClock(&m_pump, &m_pause);
        // A suite that leaves a changed problem discards it unless it answers otherwise.
        graph().setSaveQuestion([] { return KivoScrn1::SaveAnswer::Discard; });
        m_driver = std::make_unique<ModalDriver>();
        m_driver->watchRun([this] { return m_state->Drawing; },
                           [this] { m_state->Drawing = false; });
        m_app->Start();
        QVERIFY(QTest::qWaitForWindowExposed(&mainMenu()));
    }

    /// Closes the program; fails on a modal window the driver had to close or an answer no
    /// modal window took.
    void finishDesktop() {
        const QStringList problems = m_driver->problems();
        const int pending = m_driver->pending();
        m_driver.reset();
        PinOpenGLDriver();
        m_app.reset();
        m_state.reset();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        QCOMPARE(pending, 0);
    }

    /// Chooses a mode on the main menu as the user does; mode 3 answers the number dialog.
    void choose(char mode, int m = 3) {
        if (mode == '3') {
            m_driver->onNextModal([m](QWidget* w) {
                auto* dlg = qobject_cast<NumDlg*>(w);
                QVERIFY(dlg);
                QTest::mouseClick(dlg->numberButton(m), Qt::LeftButton);
                QTest::mouseClick(dlg->okButton(), Qt::LeftButton);
            });
        }
        QTest::mouseClick(mainMenu().choiceButton(mode - '0'), Qt::LeftButton);
        QVERIFY(graph().isVisible());
    }

    /// The window's full graph, as its commands composed it.
    QImage windowFullGraph() {
        return graph().graphScreen().LMap().image().convertToFormat(QImage::Format_RGB32);
    }

#ifdef KIVO_BINARY
    /// The full graph that `kivo render ARGS` draws for this screen (null when it fails).
    QImage renderedFullGraph(QStringList args) {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("full.png"));
        const QSize screen = ScreenSize();
        args << QStringLiteral("--screen")
             << QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height())
             << QStringLiteral("--full") << file;
        QProcess render;
        render.start(QStringLiteral(KIVO_BINARY), args);
        if (!render.waitForFinished(60000) || render.exitCode() != 0) {
            qWarning("kivo render failed: %s", render.readAllStandardError().constData());
            return {};
        }
        return QImage(file).convertToFormat(QImage::Format_RGB32);
    }
#endif
};

} // namespace kivo::test

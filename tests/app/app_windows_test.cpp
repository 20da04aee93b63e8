// The desktop program's start: the main menu alone makes the first frame; the other windows
// follow once it has painted, or at once where a mode is chosen before.
#include "app/app_windows.h"
#include "app/main_menu.h"
#include "base/problem_state.h"
#include "window/kivo_scrn1.h"

#include "common/open_gl_driver.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace kivo;

class AppWindowsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<ProblemState> m_state;

private slots:
    void init() { m_state = std::make_unique<ProblemState>(); }
    void cleanup() {
        kivo::test::PinOpenGLDriver();
        m_state.reset();
    }

    void theOtherWindowsAreMadeOnceTheMenuHasPainted() {
        AppWindows app(*m_state);
        app.Start();
        QVERIFY(!app.WindowsMade()); // not before the menu's first frame
        QVERIFY(QTest::qWaitForWindowExposed(&app.Main()));
        QTRY_VERIFY(app.WindowsMade());
        // Made hidden, and wired to the menu: a run disables its choices.
        QVERIFY(!app.KivoScrn1Window().isVisible());
        emit app.KivoScrn1Window().drawingChanged(true);
        QVERIFY(!app.Main().choiceButton(1)->isEnabled());
        emit app.KivoScrn1Window().drawingChanged(false);
        QVERIFY(app.Main().choiceButton(1)->isEnabled());
    }

    void aModeChosenBeforeThemMakesThemAndOpensTheGraph() {
        AppWindows app(*m_state);
        app.Main().show();
        QVERIFY(!app.WindowsMade());
        app.Main().btnChoice2Click();
        QVERIFY(app.WindowsMade());
        QCOMPARE(m_state->Choice, '2');
        QVERIFY(app.KivoScrn1Window().isVisible());
        app.KivoScrn1Window().closeAll();
    }

    void closingTheMenuBeforeThemEndsCleanly() {
        AppWindows app(*m_state);
        app.Main().show();
        QSignalSpy closed(&app.Main(), &MainMenu::closed);
        QVERIFY(app.Main().close());
        QCOMPARE(closed.count(), 1);
        QVERIFY(!app.WindowsMade());
    }
};

QTEST_MAIN(AppWindowsTest)
#include "app_windows_test.moc"

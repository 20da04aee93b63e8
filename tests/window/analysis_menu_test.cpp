// The graph window's "Analysis" menu driven as a user drives it: nullclines, an equilibrium
// from a click, all equilibria in view, their window, and Cancel Draw.
#include "app/app_windows.h"
#include "app/main_menu.h"
#include "base/problem_state.h"
#include "dialogs/eqn_dlg.h"
#include "dialogs/num_dlg.h"
#include "graph/graph_screen.h"
#include "graph/phase_drawing.h"
#include "widgets/image_view.h"
#include "window/equilibrium_window.h"
#include "window/kivo_scrn1.h"

#include "common/analysis_fixture.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace kivo;
using kivo::test::ModalDriver;

namespace {

// Drives the graph window's analysis commands through their menu actions, looked up by object
// name, and checks what comes back as pixels, status text, the results window and the problem
// state. QtTest calls init before and cleanup after each test function and each data row. A
// typical test opens a problem, triggers an action, clicks the graph if the command waits for a
// place, then compares with values worked out by hand. Handlers for modal dialogs and the pump's
// cancel count have to be set before the trigger, because the action does its work inside that
// call.
constexpr double kPi = 3.141592653589793;

} // namespace

// QtTest runs private slots as tests, so the helpers stay in the plain private section, where they
// are callable but not run.
class AnalysisMenuTest : public QObject, protected kivo::test::AnalysisFixture {
    Q_OBJECT

private:
    // The equilibria lie at X1 = k * pi, X2 = 0. The limits -7 and 7 take in k = -2 to 2, since 2
    // * pi is 6.28 and 3 * pi is 9.42, which gives the count of five used below.
    void openPendulum() { open('2', {"X2", "-SIN(X1)"}, -7, 7); }

    // The offset is added after the mapping to the screen, so it is in pixels whatever the scale,
    // and a negative y goes up.
    Color pixelNear(double x, double y, QPoint offset) {
        const QPoint p = screen().Shape(x, y) + offset;
        return screen().Image1().Pixel(p.x(), p.y());
    }

    bool commandsUsable() { return act("AllEquilibria1")->isEnabled(); }

private slots:
    void init() { startAnalysisDesktop(); }

    void cleanup() { finishDesktop(); }

    void theMenuIsLastAndOfferedWhereItApplies_data() {
        QTest::addColumn<char>("mode");
        QTest::addColumn<int>("m");
        // Visible: the menu, Nullclines, Find Equilibrium, All Equilibria
        QTest::addColumn<QString>("visible");
        // Position i of the string belongs to entry i of the names array in the test, so the two
        // orders must agree. "1001" shows the menu and All Equilibria while Nullclines and Find
        // Equilibrium stay hidden.
        QTest::newRow("one") << '1' << 0 << "0000";
        QTest::newRow("two") << '2' << 0 << "1111";
        QTest::newRow("three") << '3' << 3 << "1001";
        QTest::newRow("five") << '3' << 5 << "1001";
        QTest::newRow("pursuit") << '4' << 0 << "0000";
    }

    void theMenuIsLastAndOfferedWhereItApplies() {
        QFETCH(char, mode);
        QFETCH(int, m);
        QFETCH(QString, visible);
        choose(mode, m);
        const QList<QAction*> bar = graph().menuBar()->actions();
        QCOMPARE(bar.last()->objectName(), QStringLiteral("Analysis1"));
        QCOMPARE(bar.last()->text(), QStringLiteral("&Analysis"));
        const char* const names[4] = {"Analysis1", "Nullclines1", "FindEquilibrium1",
                                      "AllEquilibria1"};
        for (int i = 0; i < 4; ++i)
            QVERIFY2(act(names[i])->isVisible() == (visible[i] == QLatin1Char('1')), names[i]);
        QCOMPARE(act("Nullclines1")->text(), QStringLiteral("&Nullclines"));
        QCOMPARE(act("FindEquilibrium1")->text(), QStringLiteral("&Find Equilibrium"));
        QCOMPARE(act("AllEquilibria1")->text(), QStringLiteral("&All Equilibria"));
    }

    void nullclinesAreDrawnInTheirColours() {
        openPendulum();
        act("Nullclines1")->trigger();
        // X1' = X2 vanishes along X2 = 0. These places lie between the multiples of pi, away from
        // the crossings with the other nullcline.
        for (double x : {-5.0, -1.0, 2.0})
            QVERIFY(colourNear(x, 0, kNullclineColors[0], 1));
        // X2' = -SIN(X1) vanishes on the vertical lines X1 = k * pi, sampled at X2 = -3, well
        // below the first nullcline.
        for (int k = -2; k <= 2; ++k)
            QVERIFY(colourNear(k * kPi, -3, kNullclineColors[1], 1));
        QVERIFY(!graph().DrawBtn()->isVisible());
        QVERIFY(!s().Drawing);
        QVERIFY(commandsUsable());
    }

    void nullclinesOffThePhasePlaneSaySo() {
        openPendulum();
        // This is set after the problem is opened, so that the command itself meets a graph that
        // is not a phase plane.
        s().HorAns = 0;
        QString text;
        m_driver->readNextMessage(&text);
        act("Nullclines1")->trigger();
        QCOMPARE(text, QString::fromLatin1(kNullclinesNeedAPlaneMessage));
    }

    void allEquilibriaAreMarkedAndListed() {
        openPendulum();
        act("AllEquilibria1")->trigger();
        QCOMPARE(graph().StatusBar1()->text(), QStringLiteral("5 equilibria"));
        EquilibriumWindow* w = graph().equilibriumWindow();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->windowTitle(), QStringLiteral("Equilibria in View"));
        QCOMPARE(w->Label1()->text(), QStringLiteral("5 equilibria in view"));
        const QString text = w->Memo1()->toPlainText();
        // The list runs from the lowest X1, so it begins at -2 * pi, printed to full precision.
        QVERIFY(text.startsWith(QStringLiteral("Equilibrium 1 of 5\nX1 = -6.283185307179586\n")));
        // The lower left entry of the Jacobian is -cos(X1). At the odd multiples -pi and pi it is
        // 1, with eigenvalues -1 and 1, a saddle; at -2 * pi, 0 and 2 * pi it is -1, with an
        // imaginary pair, a centre.
        QCOMPARE(text.count(QStringLiteral("Type  saddle")), 2);
        QCOMPARE(text.count(QStringLiteral("Type  centre")), 3);
        for (int k = -2; k <= 2; ++k)
            QCOMPARE(pixelNear(k * kPi, 0, {4, -4}), s().ColorEquilibria);
    }

    void threeEquationsAreListedWithoutMarks() {
        // The equilibria are the origin and the pair X1 = X2 = +-8.485, X3 = 27, where 8.485 is
        // the root of 8/3 * 27 = 72. The pair counts although 27 is above the limit of 20. The
        // origin supplies the type with two stable directions checked below.
        open('3', {"10*(X2-X1)", "X1*(28-X3)-X2", "X1*X2-8/3*X3"}, -20, 20);
        const QImage before = screen().Image1().image();
        act("AllEquilibria1")->trigger();
        QCOMPARE(graph().StatusBar1()->text(), QStringLiteral("3 equilibria"));
        QVERIFY(graph().equilibriumWindow()->Memo1()->toPlainText().contains(
            QStringLiteral("Type  saddle (stable 2, unstable 1)")));
        QVERIFY(screen().Image1().image() == before);
    }

    void findEquilibriumStartsNewtonAtTheNextLeftClick() {
        openPendulum();
        // The trigger only arms the pick: the status field and the cursor change, and the search
        // waits for the click.
        act("FindEquilibrium1")->trigger();
        QVERIFY(graph().pickingEquilibrium());
        QCOMPARE(graph().StatusBar1()->text(), QStringLiteral("Click near an equilibrium"));
        QCOMPARE(graph().Image1()->cursor().shape(), Qt::CrossCursor);

        // The start is off the root at (pi, 0) on both axes, so Newton has to move. The click also
        // ends the pick.
        clickGraphAt(2.6, 0.4);
        QVERIFY(!graph().pickingEquilibrium());
        QCOMPARE(graph().StatusBar1()->text(), QStringLiteral("X1= 3.14 , X2= 0.00"));
        EquilibriumWindow* w = graph().equilibriumWindow();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->windowTitle(), QStringLiteral("Equilibrium"));
        QCOMPARE(w->Label1()->text(), QStringLiteral("saddle"));
        QVERIFY(w->Memo1()->toPlainText().startsWith(
            QStringLiteral("X1 = 3.141592653589793\nX2 = 0\n")));
        QCOMPARE(pixelNear(kPi, 0, {3, 3}), s().ColorEquilibria);
        QVERIFY(!s().Drawing);

        // Without the command, a left click finds nothing.
        w->hide();
        // This mirrors the first click, near the equilibrium at -pi. The window was hidden first,
        // so a visible one would mean a new search, and the background colour shows that no mark
        // was drawn.
        clickGraphAt(-2.6, 0.4);
        QVERIFY(!w->isVisible());
        QCOMPARE(pixelNear(-kPi, 0, {3, 3}), s().BColor);
    }

    void aFailedSearchSaysSoInTheStatusField_data() {
        QTest::addColumn<QString>("f1");
        QTest::addColumn<QString>("status");
        // X1^2+1 is at least 1 for real X1, so there is no root to reach, while LN(X1) is
        // undefined at the clicked X1 = -1. The two rows thus separate a search that runs without
        // success from equations that cannot be evaluated.
        QTest::newRow("no root") << "X1^2+1"
                                 << "Newton did not converge";
        QTest::newRow("fails there") << "LN(X1)"
                                     << "Equations fail there";
    }

    void aFailedSearchSaysSoInTheStatusField() {
        QFETCH(QString, f1);
        QFETCH(QString, status);
        open('2', {f1.toStdString(), "X2"}, -5, 5);
        const QImage before = screen().Image1().image();
        act("FindEquilibrium1")->trigger();
        clickGraphAt(-1, 1);
        QCOMPARE(graph().StatusBar1()->text(), status);
        QVERIFY(screen().Image1().image() == before);
        QVERIFY(!graph().equilibriumWindow()->isVisible());
    }

    void aSyntaxErrorReopensTheEquations() {
        // The second equation ends in an operator with no operand, so it cannot be parsed.
        open('2', {"X2", "-X1+"}, -5, 5);
        QString header;
        // The dialog is handled while the trigger below is still running. Its header is copied out
        // for the check afterwards, and reject closes the dialog so that the trigger can return.
        m_driver->onNextModal([&](QWidget* w) {
            auto* dlg = qobject_cast<EqnDlg*>(w);
            QVERIFY(dlg);
            header = dlg->header()->text();
            dlg->reject();
        });
        act("AllEquilibria1")->trigger();
        QCOMPARE(header, QStringLiteral("ERROR...Check your Equations"));
    }

    // The commands repaint only the part of the graph they drew on: what the display shows of
    // the graph is its picture after each of them (lines, text, marks and arrows).
    void theDisplayShowsTheGraphAfterEachCommand() {
        openPendulum();
        // Several rounds of events let pending repaints reach the display before it is read. The
        // grab is converted to RGB32 because QImage comparison also requires equal formats.
        const auto shown = [this] {
            for (int i = 0; i < 5; ++i) {
                QCoreApplication::sendPostedEvents();
                QCoreApplication::processEvents();
            }
            ImageView* w = graph().Image1();
            const QPoint at = w->mapToGlobal(QPoint(0, 0));
            return w->screen()
                ->grabWindow(0, at.x(), at.y(), w->width(), w->height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        };
        QVERIFY(QTest::qWaitForWindowExposed(&graph()));
        if (shown().isNull()) QSKIP("the display cannot be read here");
        const char* const commands[] = {"Nullclines1", "AllEquilibria1", "DirectionField1"};
        for (const char* command : commands) {
            // The grab reads the screen, so a window lying over the graph would end up in the
            // picture. The results window is therefore hidden before the first comparison and
            // lowered before the second.
            graph().equilibriumWindow()->hide();
            const QImage before = screen().Image1().image().copy();
            // Display and picture must agree beforehand, so that a later difference comes from the
            // command. The check that the picture changed keeps a command that draws nothing from
            // passing.
            QCOMPARE(shown(), before);
            act(command)->trigger();
            QVERIFY2(screen().Image1().image() != before, command);
            graph().equilibriumWindow()->lower();
            QVERIFY2(shown() == screen().Image1().image(), command);
        }
    }

    void cancelDrawStopsTheSearch() {
        openPendulum();
        const QImage before = screen().Image1().image();
        // The count is reset so that cancelAt is measured from this command and not from the calls
        // made while opening the problem.
        m_pump.calls = 0;
        m_pump.cancelAt = 2;
        act("AllEquilibria1")->trigger();
        QVERIFY(m_pump.calls >= 2);
        QVERIFY(screen().Image1().image() == before);
        QVERIFY(!graph().equilibriumWindow()->isVisible());
        QVERIFY(!graph().DrawBtn()->isVisible());
        QVERIFY(!s().Drawing);
        QVERIFY(commandsUsable());

        m_pump.calls = 0;
        m_pump.cancelAt = 3;
        act("Nullclines1")->trigger();
        QVERIFY(screen().Image1().image() == before);
    }

    void aNewProblemForgetsTheClickAndTheResults() {
        openPendulum();
        act("AllEquilibria1")->trigger();
        // The results window is open and a pick is pending at the same time, so choosing a problem
        // has to clear both.
        act("FindEquilibrium1")->trigger();
        QVERIFY(graph().equilibriumWindow()->isVisible());
        choose('2');
        QVERIFY(!graph().pickingEquilibrium());
        QVERIFY(!graph().equilibriumWindow()->isVisible());
    }

    void analysisLeavesTheProblemAsItWas() {
        openPendulum();
        // These values are set by hand so that a command which leaves its own working values
        // behind is noticed.
        s().Init[1] = 1;
        s().T = 2.5;
        s().X1 = 0.75;
        act("Nullclines1")->trigger();
        act("AllEquilibria1")->trigger();
        QCOMPARE(s().T, 2.5);
        QCOMPARE(s().X1, 0.75);
        QCOMPARE(s().Init[1], 1.0);
        QVERIFY(!s().MathError && !s().TokenError && !s().FuncError);
    }
};

QTEST_MAIN(AnalysisMenuTest)
#include "analysis_menu_test.moc"

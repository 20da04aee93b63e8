// The graph window's "Analysis" menu, second part, driven as a user drives it: separatrices,
// the phase portrait, a limit cycle from a click, and Cancel Draw.
#include "app/app_windows.h"
#include "app/main_menu.h"
#include "base/problem_state.h"
#include "graph/graph_screen.h"
#include "graph/portrait_drawings.h"
#include "widgets/image_view.h"
#include "window/equilibrium_window.h"
#include "window/kivo_scrn1.h"

#include "common/analysis_fixture.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <cmath>

using namespace kivo;

class PortraitMenuTest : public QObject, protected kivo::test::AnalysisFixture {
    Q_OBJECT

private:
    // Scans the whole picture for exact matches. Whatever else has the colour is counted too, so
    // callers compare two counts rather than read one alone.
    long long count(Color c) {
        long long n = 0;
        const DrawingSurface& img = screen().Image1();
        for (int y = 0; y < img.Height(); ++y)
            for (int x = 0; x < img.Width(); ++x)
                n += img.Pixel(x, y) == c;
        return n;
    }

private slots:
    // Qt Test runs init before each test and cleanup after it, even a failed one, so no test
    // inherits another's problem, picture or pending click.
    void init() { startAnalysisDesktop(); }

    void cleanup() { finishDesktop(); }

    void theEntriesAreOfferedWithTwoEquations() {
        const char* const names[3] = {"Separatrices1", "PhasePortrait1", "FindLimitCycle1"};
        const char* const texts[3] = {"&Separatrices", "&Phase Portrait", "Find &Limit Cycle"};
        choose('2');
        for (int i = 0; i < 3; ++i) {
            QVERIFY2(act(names[i])->isVisible(), names[i]);
            QCOMPARE(act(names[i])->text(), QString::fromLatin1(texts[i]));
        }
        choose('3', 3);
        for (const char* name : names)
            QVERIFY2(!act(name)->isVisible(), name);
    }

    // The pendulum's saddles lie at odd multiples of pi on X2 = 0; between -7 and 7 these are
    // +-3.14 only, since the next are at +-9.42. Their separatrices keep X2^2/2 - cos(X1) = 1, so
    // at X1 = 0 they pass through X2 = +-2. Each leaves one saddle and enters the other, which is
    // why both colours are looked for at the same points.
    void separatricesJoinThePendulumsSaddles() {
        open('2', {"X2", "-SIN(X1)"}, -7, 7);
        act("Separatrices1")->trigger();
        QCOMPARE(graph().StatusBar1()->text(), QStringLiteral("Separatrices of 2 saddles"));
        for (const double y : {2.0, -2.0}) {
            QVERIFY(colourNear(0, y, kSeparatrixColors[1], 1));
            QVERIFY(colourNear(0, y, kSeparatrixColors[0], 2));
        }
        QVERIFY(!s().Drawing);
    }

    void aPortraitIsDrawnAndCancelKeepsWhatWasDrawn() {
        open('2', {"X2", "-SIN(X1)"}, -7, 7);
        // Pixels that have the orbit colour before any orbit is drawn, the base for both counts
        // below.
        const long long blank = count(s().DColor);
        act("PhasePortrait1")->trigger();
        QVERIFY(graph().StatusBar1()->text().endsWith(QStringLiteral(" orbits")));
        const long long whole = count(s().DColor);
        QVERIFY(whole > blank + 5000);

        open('2', {"X2", "-SIN(X1)"}, -7, 7);
        // Reset after open, so that only calls made during the portrait count towards the cancel.
        // The portrait must need more than 400 calls, or it would end whole and part < whole would
        // fail.
        m_pump.calls = 0;
        m_pump.cancelAt = 400;
        act("PhasePortrait1")->trigger();
        QVERIFY(m_pump.calls >= 400);
        const long long part = count(s().DColor);
        QVERIFY(part > blank);
        QVERIFY(part < whole);
        QVERIFY(!s().Drawing);
        QVERIFY(!graph().DrawBtn()->isVisible());
    }

    // The command only arms the search and the click starts it, so the order of the two matters.
    // With A = 1 the origin repels, and the orbit from (1, 0), inside the cycle, winds outwards
    // onto it. The status field shows the period to eight digits, 6.6632869, and the report to
    // ten, 6.663286859.
    void findLimitCycleSearchesFromTheNextLeftClick() {
        open('2', {"X2", "A*(1-X1^2)*X2-X1"}, -4, 4, 1);
        act("FindLimitCycle1")->trigger();
        QCOMPARE(graph().StatusBar1()->text(), QStringLiteral("Click near a limit cycle"));
        QCOMPARE(graph().Image1()->cursor().shape(), Qt::CrossCursor);
        clickGraphAt(1, 0);
        QCOMPARE(graph().StatusBar1()->text(), QStringLiteral("Period 6.6632869"));
        EquilibriumWindow* w = graph().equilibriumWindow();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->windowTitle(), QStringLiteral("Limit Cycle"));
        QCOMPARE(w->Label1()->text(), QStringLiteral("A stable limit cycle"));
        const QString report = w->Memo1()->toPlainText();
        QVERIFY2(report.startsWith(QStringLiteral("Period = 6.663286859\nX1 from -2.00861")),
                 qPrintable(report));
        QVERIFY(report.endsWith(QStringLiteral("stable (nearby orbits approach it)")));
        // The cycle is drawn: it crosses X2 = 0 at X1 = +-2.0086 (Van der Pol's amplitude).
        QVERIFY(colourNear(2.0086, 0, kCycleColor, 2));
        QVERIFY(colourNear(-2.0086, 0, kCycleColor, 2));
        QCOMPARE(graph().Image1()->cursor().shape(), Qt::ArrowCursor);
    }

    // Every orbit of X1' = X2, X2' = -X1 is a circle about the origin. The one through (1, 1)
    // closes, but so do its neighbours, so it is no limit cycle and the picture must stay as it
    // was.
    void aCentreHasNoLimitCycleAndSaysWhy() {
        open('2', {"X2", "-X1"}, -4, 4);
        const QImage before = screen().Image1().image();
        act("FindLimitCycle1")->trigger();
        clickGraphAt(1, 1);
        QCOMPARE(graph().StatusBar1()->text(), QStringLiteral("No limit cycle"));
        EquilibriumWindow* w = graph().equilibriumWindow();
        QCOMPARE(w->Label1()->text(), QStringLiteral("No limit cycle"));
        QVERIFY(w->Memo1()->toPlainText().startsWith(QStringLiteral("not isolated")));
        QVERIFY(screen().Image1().image() == before);

        // The click was used: the next one finds nothing.
        w->hide();
        // The window was hidden first because the first search left it open; that it stays hidden
        // shows that this click started no search.
        clickGraphAt(2, 1);
        QVERIFY(!w->isVisible());
    }

    void cancelDrawStopsTheSearchForACycle() {
        open('2', {"X2", "A*(1-X1^2)*X2-X1"}, -4, 4, 1);
        const QImage before = screen().Image1().image();
        m_pump.calls = 0;
        m_pump.cancelAt = 5;
        act("FindLimitCycle1")->trigger();
        clickGraphAt(1, 0);
        QVERIFY(m_pump.calls >= 5);
        // Unlike a cancelled portrait, which keeps the orbits drawn so far, a cancelled search
        // leaves the picture unchanged.
        QVERIFY(screen().Image1().image() == before);
        QVERIFY(!s().Drawing);
    }
};

QTEST_MAIN(PortraitMenuTest)
#include "portrait_menu_test.moc"

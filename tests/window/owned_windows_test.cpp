// The windows that the graph window opens: each is a window of the graph window, placed clear
// of the graphing rectangle, the menu bar, the speed slider and "Cancel Draw" on the screens a
// class meets, and closed on Exit and on a new mode so that none acts on a closed problem. The
// messages of a run wait until "Cancel Draw" has gone.
#include "app/app_windows.h"
#include "appearance/color_form.h"
#include "base/problem_state.h"
#include "dialogs/method_dlg.h"
#include "dialogs/z_form.h"
#include "widgets/clear_placement.h"
#include "window/equilibrium_window.h"
#include "window/kivo_scrn1.h"
#include "window/owned_windows.h"

#include "common/desktop_fixture.h"

#include <QAction>
#include <QDialog>
#include <QMessageBox>
#include <QMoveEvent>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include <algorithm>

using namespace kivo;

namespace {

/// The commands that open a window of their own in the two-equation mode.
const char* const kOpeners[] = {
    "Colors1", "KivoHelp1",           "Settings1",      "ListSolutionvalues1",
    "EditZ",   "ListFunctionValues1", "AllEquilibria1", "ParameterSliders1"};

QString describe(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class OwnedWindowsTest : public QObject, protected kivo::test::DesktopFixture<> {
    Q_OBJECT

private:
    /// The pendulum, whose equilibria fill the equilibrium window.
    void openPendulum(char mode = '2') {
        choose(mode);
        s().F1Str = "X2";
        s().F2Str = "-SIN(X1)";
    }

    void openEveryWindow() {
        for (const char* name : kOpeners)
            act(name)->trigger();
    }

    QList<QWidget*> shownWindows() {
        QList<QWidget*> shown;
        for (QWidget* w : graph().ownedWindows().Windows())
            if (w->isVisible()) shown << w;
        return shown;
    }

    /// Whether a window of `size` has a place in `screen` clear of every rectangle of `keep`
    /// (every place tried).
    static bool hasRoom(QSize size, const QRect& screen, const QList<QRect>& keep) {
        for (int x = screen.left(); x + size.width() - 1 <= screen.right(); ++x)
            for (int y = screen.top(); y + size.height() - 1 <= screen.bottom(); ++y) {
                const QRect r(QPoint(x, y), size);
                if (std::none_of(keep.begin(), keep.end(),
                                 [&](const QRect& k) { return k.intersects(r); }))
                    return true;
            }
        return false;
    }

    /// Each shown window lies on the screen the window is laid out for and covers none of
    /// what must stay in sight, its frame included (`frameOf`: the frame a window has, empty
    /// for the window system's own). A window that has no free place even at its least size
    /// (the Z editor, its sample drawing at a fixed size; a window inside a tall frame on a
    /// small screen) covers the graph, the first, but none of the controls.
    void verifyClearOfTheGraph(const QList<QWidget*>& windows,
                               const OwnedWindows::FrameOf& frameOf = {}) {
        const QList<QRect> keep = graph().KeepClearRects();
        QRect screen(QPoint(0, 0), ScreenSize());
        screen.moveCenter(graph().screen()->availableGeometry().center());
        for (QWidget* w : windows) {
            const QRect frame =
                frameOf ? w->geometry().marginsAdded(frameOf(w)) : w->frameGeometry();
            const QSize extra = frame.size() - w->size();
            const bool fixed = w->minimumSize() == w->maximumSize();
            const QSize least =
                (fixed ? w->size() : w->minimumSizeHint().expandedTo(QSize(320, 240))) + extra;
            const QList<QRect> mustClear =
                CoveredArea(frame, keep.mid(0, 1)) > 0 && !hasRoom(least, screen, keep)
                    ? keep.mid(1)
                    : keep;
            for (const QRect& k : mustClear)
                QVERIFY2(!frame.intersects(k), qPrintable(QStringLiteral("%1 at %2 covers %3")
                                                              .arg(w->metaObject()->className(),
                                                                   describe(frame), describe(k))));
            QVERIFY2(screen.contains(frame),
                     qPrintable(QStringLiteral("%1 at %2 is off the screen %3")
                                    .arg(w->metaObject()->className(), describe(frame),
                                         describe(screen))));
        }
    }

private slots:
    void init() {
        QFETCH_GLOBAL(QString, screen);
        qputenv("KIVO_SCREEN", screen.toLatin1());
        startDesktop();
    }

    void cleanup() {
        finishDesktop();
        qunsetenv("KIVO_SCREEN");
    }

    void initTestCase_data() {
        QTest::addColumn<QString>("screen");
        QTest::newRow("1280x720") << "1280x720";
        QTest::newRow("1366x768") << "1366x768";
    }

    void windowsAreOwnedAndPlacedClearOfTheGraph() {
        openPendulum();
        openEveryWindow();
        const QList<QWidget*> shown = shownWindows();
        QVERIFY2(shown.size() >= 6, qPrintable(QString::number(shown.size())));
        for (QWidget* w : shown) {
            QCOMPARE(w->parentWidget(), static_cast<QWidget*>(&graph()));
            QVERIFY(w->isWindow());
        }
        QVERIFY(m_app->ColorWindow().windowFlags().testFlag(Qt::Tool));
        verifyClearOfTheGraph(shown);
    }

    // A window manager frames a window only after it is shown, and the frame grows the window
    // (a title bar above it, borders around it). Each window is placed with the frame it is
    // expected to have, and once more when its own frame is known and differs, so that the
    // frame too stays clear.
    void framesOfAWindowManagerStayClearOfTheGraph() {
        struct Case {
            const char* name;
            QMargins owner, window; ///< the frames of the graph window and of the others
        };
        const Case cases[] = {
            {"the same frame as the graph window", QMargins(1, 20, 1, 5), QMargins(1, 20, 1, 5)},
            {"a taller frame than expected", QMargins(1, 20, 1, 5), QMargins(4, 30, 4, 4)},
            {"a frame where the graph window has none", QMargins(), QMargins(1, 20, 1, 5)},
        };
        for (const Case& c : cases) {
            openPendulum();
            QSet<const QWidget*> framed;
            const OwnedWindows::FrameOf frameOf = [&](const QWidget* w) {
                if (w == &graph()) return c.owner;
                return framed.contains(w) ? c.window : QMargins();
            };
            graph().ownedWindows().setFrameOf(frameOf);
            openEveryWindow();
            // Framed: the window manager moves each window into its frame.
            for (QWidget* w : shownWindows()) {
                framed.insert(w);
                QMoveEvent moved(w->pos(), w->pos());
                QCoreApplication::sendEvent(w, &moved);
            }
            const QList<QWidget*> shown = shownWindows();
            QVERIFY2(shown.size() >= 7, c.name);
            verifyClearOfTheGraph(shown, frameOf);
            if (QTest::currentTestFailed()) qWarning("with %s", c.name);
            graph().ownedWindows().setFrameOf({});
            act("Exit1")->trigger();
        }
    }

    void theMethodDialogIsPlacedClearOfTheGraphToo() {
        openPendulum();
        QRect frame;
        QList<QRect> keep;
        m_driver->onNextModal([&](QWidget* w) {
            frame = w->frameGeometry();
            keep = graph().KeepClearRects();
            qobject_cast<QDialog*>(w)->reject();
        });
        act("Method1")->trigger();
        QVERIFY(frame.isValid());
        for (const QRect& k : keep)
            QVERIFY2(!frame.intersects(k), qPrintable(describe(frame) + " covers " + describe(k)));
    }

    void exitClosesEveryWindow() {
        openPendulum();
        openEveryWindow();
        QVERIFY(!shownWindows().isEmpty());
        act("Exit1")->trigger();
        QVERIFY(!graph().isVisible());
        QCOMPARE(shownWindows(), QList<QWidget*>{});
    }

    void aNewModeClosesEveryWindow() {
        openPendulum();
        openEveryWindow();
        QVERIFY(!shownWindows().isEmpty());
        // Back to the main menu's buttons while the problem is open.
        choose('1');
        QCOMPARE(shownWindows(), QList<QWidget*>{});
        // And they open again for the new problem, placed for it.
        act("Colors1")->trigger();
        act("KivoHelp1")->trigger();
        QCOMPARE(shownWindows().size(), 2);
        verifyClearOfTheGraph(shownWindows());
    }

    void theCutMessageWaitsForCancelDrawToGo() {
        choose('1');
        s().F1Str = "-X1";
        s().DMaxT = 200;
        s().H = 0.001; // 200000 steps: the run is cut to the table
        bool cancelShown = true;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString text;
        m_driver->onNextModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box);
            cancelShown = graph().DrawBtn()->isVisible();
            icon = box->icon();
            text = box->text();
            box->accept();
        });
        graph().Draw2BtnClick();
        QVERIFY2(text.startsWith("The run was cut at 10000 points"), qPrintable(text));
        QVERIFY(!cancelShown);
        QCOMPARE(icon, QMessageBox::Warning);
    }

    void reopeningAProblemKeepsTheWindowWhereItIs() {
        openPendulum();
        const QPoint first = graph().pos();
        choose('2');
        QCOMPARE(graph().pos(), first);
    }
};

QTEST_MAIN(OwnedWindowsTest)
#include "owned_windows_test.moc"

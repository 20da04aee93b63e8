// The graph window's commands of the value lists and of Y(t) and Z(t), driven as a user
// drives them: from the menus, with the real dialogs and list windows.
#include "app/app_windows.h"
#include "app/main_menu.h"
#include "base/problem_state.h"
#include "dialogs/change1_dlg.h"
#include "dialogs/func_dlg.h"
#include "dialogs/num_dlg.h"
#include "dialogs/z_form.h"
#include "graph/graph_screen.h"
#include "graph/qt_color.h"
#include "solver/messages.h"
#include "tables/func_list.h"
#include "tables/soln_vals.h"
#include "widgets/image_view.h"
#include "window/kivo_scrn1.h"

#include "common/desktop_fixture.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include "common/widget_test_main.h"
#include <cmath>
#include <memory>

using namespace kivo;
using kivo::test::ModalDriver;

// Checks what the graph window shows, stores and refuses when Y and Z are edited or drawn and when
// the two value lists are filled. A test puts formulas into the shared problem state s(), directly
// or through an editor, triggers a menu action, then reads back the image, the state and the list
// windows. A command that opens a modal dialog or draws returns after that has ended, so dialog
// answers are queued on m_driver, and mid-run checks hung on m_pause.onPause, before the trigger.
// The hook is taken off after the run because it refers to locals of the test.
class FunctionCommandsTest : public QObject, protected kivo::test::DesktopFixture<> {
    Q_OBJECT

private:
    /// Chooses a mode on the main menu; mode 3 answers the number dialog.
    void choose(char mode, int m = 3) {
        DesktopFixture::choose(mode, m);
        // The slider is put at 3 for a known drawing speed; the first test then expects pauses of
        // 0 for Y.
        graph().TrackBar1()->setValue(3);
    }

    /// Types a formula of Y into its editor, opened from the Y(t) menu.
    void editY(const QString& formula) {
        // Queued before the trigger, since trigger() blocks in the dialog's own event loop. A
        // failed QVERIFY in here leaves just the lambda, with the dialog still open; the driver's
        // watchdog then closes it and reports it.
        m_driver->onNextModal([formula](QWidget* w) {
            auto* dlg = qobject_cast<Change1Dlg*>(w);
            QVERIFY(dlg);
            QCOMPARE(dlg->windowTitle(), QStringLiteral("Function Editor"));
            dlg->edit1()->setText(formula);
            QTest::mouseClick(dlg->okButton(), Qt::LeftButton);
        });
        act("Func1")->trigger();
    }

    /// Whether a pixel of `colour` lies within 3 pixels of the world point on Image1.
    bool drawnNear(double x, double y, Color colour) {
        const QImage& img = graph().graphScreen().Image1().image();
        // Shape turns world coordinates into a pixel of Image1. The 7 by 7 square around it allows
        // for rounding and for where the segments of the polyline run.
        const QPoint c = graph().graphScreen().Shape(x, y);
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                const QPoint p = c + QPoint(dx, dy);
                // Points near the border can fall outside the image, so the bounds are tested
                // before the pixel is read.
                if (img.rect().contains(p) && img.pixel(p) == ToQColor(colour).rgb()) return true;
            }
        return false;
    }

    // Turns lines of the problem state into a QStringList in the same order, so that QCOMPARE can
    // set them against a list window's Lines().
    QStringList listLines(const std::vector<std::string>& lines) {
        QStringList out;
        for (const auto& line : lines)
            out << QString::fromStdString(line);
        return out;
    }

private slots:
    // Qt Test runs init and cleanup around each test function and each data row, so the state a
    // test writes into s() is set up per test.
    void init() { startDesktop(); }

    void cleanup() { finishDesktop(); }

    void drawYFromItsMenuAndListItsValues() {
        choose('1');
        editY(QStringLiteral("3*sin(t)"));
        QVERIFY(s().NewFunc);

        // The flags start false, so a hook that never reaches the fifth pause fails the test. They
        // are checked after the run because a QVERIFY inside the hook would end the hook and not
        // the test.
        bool buttonShown = false, problemCommandsOff = false, listsOn = false;
        m_pause.onPause = [&](int count) {
            if (count != 5) return;
            buttonShown = graph().DrawBtn()->isVisible();
            problemCommandsOff = !act("DrawY")->isEnabled() && !act("Func1")->isEnabled() &&
                                 !act("DrawZ")->isEnabled() && !act("EditZ")->isEnabled() &&
                                 !act("PreviousFunctions1")->isEnabled();
            listsOn =
                act("ListFunctionValues1")->isEnabled() && act("ListSolutionvalues1")->isEnabled();
        };
        act("DrawY")->trigger();
        m_pause.onPause = nullptr;
        QVERIFY(buttonShown);
        QVERIFY(problemCommandsOff);
        QVERIFY(listsOn);
        QVERIFY(!graph().DrawBtn()->isVisible());
        QVERIFY(!s().Drawing);
        QVERIFY(s().FunctionCalled);
        // One pause per drawn step, 51 in number, each of 0 ms. The record is not emptied first,
        // so choosing the mode and editing Y must not have paused.
        QCOMPARE(m_pause.pauses, std::vector<int>(51, 0));
        for (double t : {0.5, 2.0, 4.5})
            QVERIFY2(drawnNear(t, 3 * std::sin(t), colors::Blue), qPrintable(QString::number(t)));
        QCOMPARE(s().FStr[1].Formula, std::string("3*sin(t)"));

        // The function list holds the drawing's lines, shown by its command.
        FuncList& list = m_app->FunctionList();
        QVERIFY(!list.isVisible());
        act("ListFunctionValues1")->trigger();
        QVERIFY(list.isVisible());
        QCOMPARE(list.Label1()->text(), QStringLiteral("           t             Y(t)"));
        QCOMPARE(list.Lines(), listLines(s().FunctionList));
        QCOMPARE(list.LineCount(), 52);
        // The last row is the end of the drawing: 3*sin(5) = 3*(-0.95892) = -2.8768.
        QCOMPARE(list.Lines().last(), QStringLiteral("     5.000        -2.8768"));

        // Saved from its window, the file holds exactly those lines.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("y.txt"));
        // The chooser stands in for the file dialog, so Save1 gets its path at once and no modal
        // window has to be answered.
        list.setFileChooser([&](const QString&) { return file; });
        list.Save1()->trigger();
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // As many newlines as lines means that the last line is ended by one too.
        QCOMPARE(saved.readAll().count('\n'), 52);
        QCOMPARE(list.windowTitle(), QStringLiteral(" Function Values  y.txt"));
    }

    void cancelDrawStopsYAndTheWindowWorksOn() {
        choose('1');
        s().SFunc = "t";
        m_pause.onPause = [&](int count) {
            // While a run is drawing, a click on DrawBtn cancels it. The click arrives from inside
            // the run, at its fifth pause.
            if (count == 5) QTest::mouseClick(graph().DrawBtn(), Qt::LeftButton);
        };
        act("DrawY")->trigger();
        m_pause.onPause = nullptr;
        // The run stops within the pause in which it was cancelled, so no sixth one follows. The
        // list keeps what was drawn so far, one line more than the pauses: 6 for 5 here, as 52 for
        // 51 in a full run.
        QCOMPARE(static_cast<int>(m_pause.pauses.size()), 5);
        QVERIFY(!s().Drawing);
        QVERIFY(!graph().DrawBtn()->isVisible());
        QCOMPARE(m_app->FunctionList().LineCount(), 6);
        // Y = t would pass through (4, 4) had it gone on. That this spot is still empty also lets
        // the check after the next run prove that the new curve was drawn.
        QVERIFY(!drawnNear(4, 4, colors::Blue));
        // The window is not left drawing: the Draw button and the mouse work again.
        QVERIFY(act("Equation1")->isEnabled());
        // With a slope of 1 the solution is a straight line through (4, 4), the point the
        // cancelled Y never reached.
        s().F1Str = "1";
        QTest::mouseClick(graph().Draw2Btn(), Qt::LeftButton);
        QVERIFY(drawnNear(4, 4, colors::Blue));
    }

    void anUnreadableYReopensItsEditor() {
        choose('1');
        // The bracket is left open, so the formula cannot be read. It is written straight into the
        // state, past the editor.
        s().SFunc = "2*(t";
        QString prompt, shown;
        m_driver->onNextModal([&](QWidget* w) {
            auto* dlg = qobject_cast<Change1Dlg*>(w);
            QVERIFY(dlg);
            prompt = dlg->label1()->text();
            shown = dlg->edit1()->text();
            dlg->edit1()->setText(QStringLiteral("2*t"));
            QTest::mouseClick(dlg->okButton(), Qt::LeftButton);
        });
        // A QImage copy keeps its pixels when the original is painted on later, so it serves as a
        // snapshot.
        const QImage before = graph().graphScreen().Image1().image();
        act("DrawY")->trigger();
        QCOMPARE(prompt, QStringLiteral("ERROR...Check your Function"));
        QCOMPARE(shown, QStringLiteral("2*(t"));
        // OK stores the corrected formula but does not go on to draw it; the user has to give the
        // command again.
        QCOMPARE(s().SFunc, std::string("2*t"));
        QCOMPARE(m_app->FunctionList().LineCount(), 0);
        QCOMPARE(graph().graphScreen().Image1().image(), before); // nothing is redrawn
        QCOMPARE(s().FStr[1].Formula, std::string("0"));          // nor recorded
    }

    void yAndZNeedTAcross_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("Y") << QStringLiteral("DrawY");
        QTest::newRow("Z") << QStringLiteral("DrawZ");
    }

    void yAndZNeedTAcross() {
        QFETCH(QString, command);
        choose('2');          // X2 against X1
        s().FuncError = true; // left by an earlier run of the equations: no business of Y
        const QImage before = graph().graphScreen().Image1().image();
        QString text;
        m_driver->readNextMessage(&text);
        act(qPrintable(command))->trigger();
        QCOMPARE(text, QStringLiteral("The Horizontal axis must be t"));
        // A refusal must leave nothing half started: the picture, the cancel button and the
        // Drawing flag are as they were before the command.
        QCOMPARE(graph().graphScreen().Image1().image(), before);
        QVERIFY(!graph().DrawBtn()->isVisible());
        QVERIFY(!s().Drawing);
    }

    void previousFunctionsKeepTheLastFiveInTheirColours() {
        choose('2');
        s().HorAns = 0; // t across, X1 up
        s().VerAns = 1;
        // Six formulas for five places: the first one, "t", has to drop out.
        const QStringList formulas = {"t", "t/2", "-t", "1", "2", "sin(t)"};
        const Color colours[6] = {colors::Blue, colors::Green, colors::Purple,
                                  colors::Red,  colors::Lime,  colors::Navy};
        for (int i = 0; i < 6; ++i) {
            editY(formulas[i]);
            // The colour is set before DrawY because the history keeps the formula together with
            // the colour it was drawn in.
            s().DColor = colours[i];
            act("DrawY")->trigger();
        }
        QStringList shown;
        QList<QColor> shownColours;
        m_driver->onNextModal([&](QWidget* w) {
            auto* dlg = qobject_cast<FuncDlg*>(w);
            QVERIFY(dlg);
            for (int k = 1; k <= 5; ++k) {
                shown << dlg->formulaLabel(k)->text();
                shownColours << dlg->formulaLabel(k)->palette().color(QPalette::WindowText);
            }
            QVERIFY(dlg->radioButton(1)->isChecked());
            QTest::mouseClick(dlg->radioButton(4), Qt::LeftButton);
            QTest::mouseClick(dlg->okButton(), Qt::LeftButton);
        });
        act("PreviousFunctions1")->trigger();
        QCOMPARE(shown, (QStringList{"sin(t)", "2", "1", "-t", "t/2"}));
        // The newest comes first, so the order is reversed: k = 0 is colours[5], Navy for sin(t),
        // and k = 4 is colours[1], Green for t/2.
        for (int k = 0; k < 5; ++k)
            QCOMPARE(shownColours[k], ToQColor(colours[5 - k]));
        // The fourth entry is Y again, in its colour, and the newest entry.
        QCOMPARE(s().SFunc, std::string("-t"));
        QCOMPARE(s().DColor, colors::Purple);
        QCOMPARE(s().FStr[1], (FuncRec{"-t", colors::Purple}));
        // Choosing "-t" puts it in front and moves the others down by one: "-t", "sin(t)", "2",
        // "1", "-t". So "1" goes from 3 to 4, the old "-t" from 4 to 5, and "t/2" drops out.
        QCOMPARE(s().FStr[4], (FuncRec{"1", colors::Red}));
        QCOMPARE(s().FStr[5], (FuncRec{"-t", colors::Purple})); // the old copy stays
        QCOMPARE(s().FBtn, 4);
    }

    void zEditorAndDrawing() {
        choose('1');
        ZForm& editor = m_app->ZEditor();
        act("EditZ")->trigger();
        QVERIFY(editor.isVisible());
        QVERIFY(QApplication::activeModalWidget() == nullptr); // the window stays usable
        QCOMPARE(editor.periodEdit()->text(), QStringLiteral(" 6.00000"));
        // The editor is not modal, so its fields are filled directly and nothing is queued on the
        // driver.
        editor.z1Edit()->setText(QStringLiteral("t/2"));
        editor.z2Edit()->setText(QStringLiteral("2"));
        editor.periodEdit()->setText(QStringLiteral("8"));
        editor.cutEdit()->setText(QStringLiteral("5"));
        QTest::mouseClick(editor.okButton(), Qt::LeftButton);
        QVERIFY(!editor.isVisible());
        QCOMPARE(s().Period, 8.0);
        QCOMPARE(s().Cut, 5.0);

        s().DrawSpeed = 80; // Z is drawn 1 ms a segment whatever the slider says
        act("DrawZ")->trigger();
        // Checked first because the next comparison, against as many ones as there are pauses,
        // would also hold for an empty record.
        QVERIFY(!m_pause.pauses.empty());
        QCOMPARE(m_pause.pauses, std::vector<int>(m_pause.pauses.size(), 1));
        QVERIFY(!s().SpeedUp);
        QVERIFY(!s().Drawing);
        // Both points lie before the cut at 5, where Z follows t/2: 2/2 = 1 and 4.5/2 = 2.25.
        QVERIFY(drawnNear(2, 1, colors::Blue));
        QVERIFY(drawnNear(4.5, 2.25, colors::Blue));
        QVERIFY(!graph().DrawBtn()->isVisible());

        // A piece that fails says so and stops.
        s().Z2Str = "ln(t-6)";
        QString text;
        m_driver->readNextMessage(&text);
        act("DrawZ")->trigger();
        QCOMPARE(text, QStringLiteral("ERROR..check Zn(t)"));
        QVERIFY(!s().Drawing);
    }

    void theSolutionListIsFedByEveryRun() {
        // The second argument answers the number dialog with 5, which gives five equations and
        // five X columns in the list.
        choose('3', 5);
        for (int i = 1; i <= 5; ++i)
            s().EquationText(i) = "-x" + std::to_string(i);
        for (int i = 1; i <= 5; ++i)
            s().Init[i] = i;
        SolnVals& list = m_app->SolutionList();
        // Before a run the list holds its heading line alone.
        QCOMPARE(list.Lines(), QStringList{QStringLiteral("Values")});
        QTest::mouseClick(graph().Draw2Btn(), Qt::LeftButton);
        QCOMPARE(list.Lines(), listLines(s().SolutionList));
        QCOMPARE(list.LineCount(), 51);

        act("ListSolutionvalues1")->trigger();
        QVERIFY(list.isVisible());
        // 470 wide as designed, or narrower where the screen has no room for it beside the
        // graph; the values fill it less a 50-pixel margin.
        QVERIFY(list.centralWidget()->width() <= 470);
        QCOMPARE(list.Values()->width(), std::min(420, list.centralWidget()->width() - 50));
        QCOMPARE(list.Label1()->text(),
                 QStringLiteral("       t            X1          X2          X3           X4    "
                                "      X5"));

        // A run from the mouse feeds it too.
        s().HorAns = 0;
        // With t across and X1 up, a right click in the rectangle starts a run from the clicked
        // point.
        s().VerAns = 1;
        QTest::mousePress(graph().Image1(), Qt::RightButton, {}, QPoint(200, 100));
        QTest::mouseRelease(graph().Image1(), Qt::RightButton, {}, QPoint(200, 100));
        QCOMPARE(list.Lines(), listLines(s().SolutionList));
        // A changed count shows that the list was really refilled; the comparison above would also
        // pass if neither side had moved.
        QVERIFY(list.LineCount() != 51);

        // Exit of the list hides it and keeps its lines.
        const int lines = list.LineCount();
        list.Exit1()->trigger();
        QVERIFY(!list.isVisible());
        QCOMPARE(list.LineCount(), lines);
    }

    void listsPrintAndSaveOnlyAfterADrawingInTheMode() {
        choose('1');
        SolnVals& list = m_app->SolutionList();
        int asked = 0;
        list.setFileChooser([&](const QString&) {
            // Counts how often a file name is asked for. The empty answer means cancelled, so the
            // test writes no file.
            ++asked;
            return QString();
        });
        list.Save1()->trigger();
        QCOMPARE(asked, 0);
        QTest::mouseClick(graph().Draw2Btn(), Qt::LeftButton);
        list.Save1()->trigger();
        QCOMPARE(asked, 1);
        // Leaving the graph window clears it again.
        act("Exit1")->trigger();
        list.SaveAs1()->trigger();
        QCOMPARE(asked, 1);
    }

    void yAndZAreDrawnAsRenderDrawsThem() {
        choose('1');
        // The formula has a pole at t = 2, so the comparison also covers how the break in the
        // curve is drawn.
        s().SFunc = "1/(t-2)";
        s().Z1Str = "3";
        s().Z2Str = "-1";
        // Y before Z, as in the arguments given to render: where curves cross, the later one
        // covers the earlier, and the images are compared pixel by pixel.
        act("DrawY")->trigger();
        act("DrawZ")->trigger();

        const QImage batch = renderedFullGraph(
            {"render", "--y", "1/(t-2)", "--z1", "3", "--z2", "-1", "--draw", "y", "--draw", "z"});
        // A failed rendering or a wrong size is caught here first, where the cause is plainer than
        // in a failed pixel comparison.
        QVERIFY(!batch.isNull());
        QCOMPARE(batch.size(), windowFullGraph().size());
        QVERIFY(batch == windowFullGraph());
    }
};

// The class has Q_OBJECT and is defined in a .cpp, so its moc output is included after it.
KIVO_WIDGET_TEST_MAIN_SCREEN(FunctionCommandsTest, "1440x900")

#include "function_commands_test.moc"

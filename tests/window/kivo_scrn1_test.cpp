// The desktop program's windows, driven as a user drives them: the main menu, the graph
// window with its menus, dialogs, the run and its cancellation, the mouse and the help.
#include "app/app_windows.h"
#include "app/main_menu.h"
#include "appearance/setting1.h"
#include "base/problem_state.h"
#include "dialogs/axes_dlg.h"
#include "dialogs/change1_dlg.h"
#include "dialogs/domain_dlg.h"
#include "dialogs/eqn_dlg.h"
#include "dialogs/init_dlg.h"
#include "dialogs/num_dlg.h"
#include "dialogs/param_dlg.h"
#include "graph/graph_screen.h"
#include "graph/qt_color.h"
#include "solver/messages.h"
#include "widgets/image_view.h"
#include "widgets/screen_size.h"
#include "window/help1_dlg.h"
#include "window/kivo_scrn1.h"

#include "common/desktop_fixture.h"

#include <QAction>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "common/widget_test_main.h"
#include <algorithm>
#include <cmath>
#include <memory>

using namespace kivo;
using kivo::test::ModalDriver;

namespace {

/// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    // Installing the filter takes no ownership of the widget. Qt drops a filter object when it is
    // destroyed, so a counter may be a local of a test and go before the widget it watches.
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int count = 0;

protected:
    // Returning false lets the event travel on to the widget, so counting changes nothing in what
    // is painted. Qt merges update requests that are still waiting, so the count is of paints
    // delivered, not of update() calls.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++count;
        return false;
    }
};

} // namespace

// QtTest runs the private slots without parameters: init() before and cleanup() after each of
// them, and once more for every row of a matching _data slot. Tests therefore share no problem
// state. The unqualified helpers such as graph(), s(), choose(), act(), m_driver, m_pause and
// m_pump come from the fixture base. QObject has to stay the first base class, as moc requires it.
class WindowTest : public QObject, protected kivo::test::DesktopFixture<> {
    Q_OBJECT

private:
    // The speed is set through the slider rather than by writing DrawSpeed: position 0 gives 80 ms
    // a segment and position 1 gives 40. Call it after choose(), because showing the window puts
    // the slider back at 1.
    void fastest() { graph().TrackBar1()->setValue(3); }

    /// A two-equation problem that draws at once: the damped oscillator from (1, 0).
    void setUpOscillator() {
        // choose() has to come first: opening a mode starts a fresh problem and resets the
        // equations, so texts written before it would be lost. Init counts from 1, so Init[1] is
        // the start of X1 and Init[2] that of X2.
        choose('2');
        s().F1Str = "x2";
        s().F2Str = "-x1-0.1*x2";
        s().Init[1] = 1;
        s().Init[2] = 0;
        fastest();
    }

    /// Whether a pixel of the curve colour lies within `radius` of the world point.
    bool drawnNear(double x, double y, int radius = 3) {
        // Works on the picture in memory, not on the display. Shape turns the world point into a
        // pixel, and the square around it is searched for the exact curve colour. With radius 3
        // that is 7 x 7 = 49 pixels, which absorbs rounding and the slant of a line.
        const QImage& img = graph().graphScreen().Image1().image();
        const QPoint c = graph().graphScreen().Shape(x, y);
        const QRgb curve = ToQColor(s().DColor).rgb();
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                const QPoint p = c + QPoint(dx, dy);
                // The bounds test comes first because QImage::pixel gives no usable colour outside
                // the image. A point wholly off the picture therefore counts as not drawn.
                if (img.rect().contains(p) && img.pixel(p) == curve) return true;
            }
        return false;
    }

    /// Whether row r of the solution table is drawn (the phase plane X1, X2).
    bool rowDrawn(int r) { return drawnNear(s().X[r][2], s().X[r][3], 2); }

    /// What the display shows of Image1 (null where the platform cannot read the screen).
    QImage image1OnScreen() {
        // Grabs the screen itself at the widget's global position, so the result is what a user
        // sees, including paints still outstanding. The conversion to RGB32 matters for the
        // comparisons with ==, since QImage treats pictures of different formats as unequal.
        ImageView* w = graph().Image1();
        const QPoint at = w->mapToGlobal(QPoint(0, 0));
        const QPixmap shot = w->screen()->grabWindow(0, at.x(), at.y(), w->width(), w->height());
        return shot.toImage().convertToFormat(QImage::Format_RGB32);
    }

    /// Whether the display shows the curve at row r of the solution table.
    bool rowShown(const QImage& shown, int r) {
        // Same search as drawnNear, but on a grabbed picture and with a fixed radius of 2. A null
        // grab has an empty rectangle that contains no point, so it gives false rather than
        // reading pixels.
        const QPoint c = graph().graphScreen().Shape(s().X[r][2], s().X[r][3]);
        const QRgb curve = ToQColor(s().DColor).rgb();
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (shown.rect().contains(c + QPoint(dx, dy)) &&
                    shown.pixel(c + QPoint(dx, dy)) == curve)
                    return true;
        return false;
    }

private slots:
    // The frame clock is tied to the fixture's pause clock, so when a frame falls due depends on
    // m_pause.now and not on how fast the machine is. Tests that need another clock install their
    // own after this.
    void init() {
        startDesktop();
        graph().setFrameClock([this] { return m_pause.now; });
    }

    // QtTest calls this after a failed test too, so the desktop is taken down even when a QVERIFY
    // has left the test early.
    void cleanup() { finishDesktop(); }

    void mainMenuLooksAsDesigned() {
        QCOMPARE(mainMenu().windowTitle(), QStringLiteral("Kivo Main Menu"));
        QCOMPARE(mainMenu().size(), QSize(766, 509));
        const char* const labels[5] = {
            "Solve One Fist Order D. E.", "Solve Two First Order D. E.'s",
            "Solve three to Five First Order D. E.'s", "Pursuit", "Quit"};
        for (int i = 1; i <= 5; ++i) {
            QCOMPARE(mainMenu().choiceButton(i)->text(), QString::number(i));
            // The labels are found by object name, lblChoice1 to lblChoice5, so renaming one
            // breaks the test. findChild gives null for an unknown name, hence the QVERIFY before
            // the text is read. The array counts from 0 and the choices from 1, hence labels[i -
            // 1].
            auto* label = mainMenu().findChild<QLabel*>(QStringLiteral("lblChoice%1").arg(i));
            QVERIFY(label);
            QCOMPARE(label->text(), QString::fromUtf8(labels[i - 1]));
        }
        QVERIFY(
            mainMenu().memo()->toPlainText().startsWith(QStringLiteral(" Version No. 2.0\n\n")));
        QCOMPARE(MainMenu::KivoPicture().size(), QSize(72, 72));
        QVERIFY(!graph().isVisible());
    }

    void everyModeOpensWithItsCaptionAndMenus_data() {
        QTest::addColumn<char>("mode");
        QTest::addColumn<int>("m");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("expectedM");
        // Visible: Samples, Direction Field, Z(t), Y(t), Settings, Blink, Speed Ratio, View3D
        QTest::addColumn<QString>("visible");
        // m is the number of equations to pick in the number dialog, and is 0 for the modes that
        // do not ask. The last column has one digit per menu in the order named above: "01111000"
        // hides Samples, shows Direction Field, Z(t), Y(t) and Settings, and hides Blink, Speed
        // Ratio and View3D.
        QTest::newRow("one") << '1' << 0 << "One Equation" << 1 << "11110000";
        QTest::newRow("two") << '2' << 0 << "        2  Equations" << 2 << "01111000";
        QTest::newRow("three") << '3' << 3 << "        3  Equations" << 3 << "00111001";
        QTest::newRow("five") << '3' << 5 << "        5  Equations" << 5 << "00111000";
        QTest::newRow("pursuit") << '4' << 0 << "        Pursuit Curves" << 4 << "00000110";
    }

    void everyModeOpensWithItsCaptionAndMenus() {
        QFETCH(char, mode);
        QFETCH(int, m);
        QFETCH(QString, caption);
        QFETCH(int, expectedM);
        QFETCH(QString, visible);
        choose(mode, m);
        QCOMPARE(graph().windowTitle(), caption);
        QCOMPARE(s().M, expectedM);
        // The order of this array must match the digits of the "visible" column, because the loop
        // pairs them by index. The menu name is passed as the failure message, since a bare
        // comparison would not tell which of the eight was wrong.
        const char* const menus[8] = {"Samples1",  "DirectionField1", "Zt1",    "Yt1",
                                      "Settings1", "Blink1",          "PSpeed", "View3D1"};
        for (int i = 0; i < 8; ++i)
            QVERIFY2(act(menus[i])->isVisible() == (visible[i] == '1'), menus[i]);
        // Showing puts the slider at 1: a pause of 40 ms per segment.
        QCOMPARE(graph().TrackBar1()->value(), 1);
        QCOMPARE(s().DrawSpeed, 40);
        // The two buttons take turns: Draw2Btn starts a run, and DrawBtn, which cancels one, is
        // visible only while a run is going on. A freshly opened window has no run.
        QVERIFY(!graph().DrawBtn()->isVisible());
        QVERIFY(graph().Draw2Btn()->isVisible());
    }

    void numberDialogCancelledOpensNothing() {
        // The answer to a dialog has to be registered before the click that opens it. The click
        // does not return until the modal dialog is closed, so code after it would come too late.
        m_driver->onNextModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
        QTest::mouseClick(mainMenu().choiceButton(3), Qt::LeftButton);
        // Choice '\0' and M 0 are the state before any problem was chosen. The dialog must be
        // accepted before the program stores the choice, resets the problem or opens the graph
        // window.
        QCOMPARE(s().Choice, '\0');
        QCOMPARE(s().M, 0);
        QVERIFY(!graph().isVisible());
        QCOMPARE(s().DMaxT, 0.0); // nothing was reset
    }

    void cancelledChoiceLeavesTheOpenProblemAlone() {
        choose('1');
        s().F1Str = "x1*(1-x1)";
        m_driver->onNextModal([](QWidget* w) {
            // A number is picked before the dialog is rejected, so the test also catches a dialog
            // that writes its number into the problem at the button press instead of on
            // acceptance.
            auto* dlg = qobject_cast<NumDlg*>(w);
            QTest::mouseClick(dlg->numberButton(3), Qt::LeftButton);
            dlg->reject();
        });
        QTest::mouseClick(mainMenu().choiceButton(3), Qt::LeftButton);
        QCOMPARE(s().Choice, '1');
        QCOMPARE(s().M, 1);
        QCOMPARE(s().F1Str, std::string("x1*(1-x1)"));
        // The equation dialog still has the one row of the open problem.
        bool oneRow = false;
        // The rows are noted in a local and checked after trigger() returns. Capturing by
        // reference is sound here because the dialog is over before trigger() comes back.
        m_driver->onNextModal([&](QWidget* w) {
            auto* dlg = qobject_cast<EqnDlg*>(w);
            oneRow = dlg->RowShown(1) && !dlg->RowShown(2) && !dlg->RowShown(3);
            dlg->reject();
        });
        act("Equation1")->trigger();
        QVERIFY(oneRow);
    }

    void layoutOnA1440x900Screen() {
        // The coordinates below hold for this screen size alone, so it is checked first. The
        // canvas takes 90% of the width and 80% of the height: 1440 * 0.9 = 1296 and 900 * 0.8 =
        // 720.
        QCOMPARE(ScreenSize(), QSize(1440, 900));
        choose('2');
        QCOMPARE(graph().canvas()->size(), QSize(1296, 720));
        QCOMPARE(graph().canvas()->y(), graph().menuBar()->height());
        QCOMPARE(graph().Image1()->geometry(), QRect(157, 73, 776, 466));
        QCOMPARE(graph().Image2()->geometry(), QRect(56, 92, 40, 458));
        QCOMPARE(graph().Panel2()->pos(), QPoint(157, 43));
        QCOMPARE(graph().Panel2()->width(), 776);
        QCOMPARE(graph().Panel9()->geometry(), QRect(157, 565, 776, 25));
        QCOMPARE(graph().Panel1()->y(), 580);
        QCOMPARE(graph().Panel3()->y(), 610);
        QCOMPARE(graph().Panel10()->pos(), QPoint(40, 650));
        QCOMPARE(graph().DrawBtn()->pos(), QPoint(959, 510));
        QCOMPARE(graph().StatusBar1()->pos(), QPoint(959, 551));
        QCOMPARE(graph().Panel8()->pos(), QPoint(959, 390));
        DrawingSurface& canvas = graph().graphScreen().Window();
        // The font size has to be set before TextWidth measures, as the width depends on it. The
        // status field is as wide as this sample text, which leaves room for longer numbers than
        // the usual two decimals.
        canvas.SetFontSize(s().FontSize);
        QCOMPARE(graph().StatusBar1()->width(), canvas.TextWidth("x=-1.2345, y=-1.2345      "));
        // The pictures shown are the graph's own.
        QCOMPARE(graph().graphScreen().Image1().image().size(), QSize(776, 466));
    }

    void theParameterRowStaysInTheWindowOnALowScreen() {
        // The layout takes the screen size from the environment when the mode opens. The old value
        // is put back at once, before any check, because a failing QCOMPARE leaves the function
        // and the variable would stay changed for the tests that follow.
        qputenv("KIVO_SCREEN", "1280x720");
        choose('2');
        qputenv("KIVO_SCREEN", "1440x900");
        QCOMPARE(graph().canvas()->size(), QSize(1152, 576));
        const QRect row = graph().Panel10()->geometry();
        // On the larger screen the row stands at y = 650, which would lie below this canvas of 576
        // (720 * 0.8). Here it must sit on the bottom edge instead. QRect::bottom() is the last
        // row inside the rectangle, so the expected value is 575.
        QCOMPARE(row.bottom(), graph().canvas()->height() - 1);
        QVERIFY(row.top() > graph().Panel3()->geometry().bottom());
    }

    void menuBarInMenuOrder() {
        // menuBar()->actions() also lists hidden entries, so the whole bar can be compared in one
        // mode, although three equations hide Samples, Direction Field, Speed Ratio and Blink. The
        // texts are compared with their & shortcut marks and leading blanks, and a separator
        // appears as an empty text.
        choose('3', 3);
        QStringList titles;
        for (QAction* a : graph().menuBar()->actions())
            titles << a->text();
        const QStringList expected = {
            " &File",          "Edit",   "&Equations", "&Initial Conds.", "Axes",      "View",
            "Direction Field", "View3D", "Samples",    "Se&ttings",       "Z(t)",      "Y(t)",
            "Speed Ratio",     "Blink",  "Calc",       "&Vert",           "&MathSite", "KivoHelp",
            "&Analysis"};
        QCOMPARE(titles, expected);

        QStringList file;
        for (QAction* a : menuNamed("File1")->actions())
            file << a->text();
        // The problem files follow the program's own commands, after a separator.
        QCOMPARE(file, QStringList({"&List Solution values", "Pre&vious Equations", "&Open Graph",
                                    "S&ave Graph", "P&rint Graph", "&Printer Set Up", "&Exit", "",
                                    "Open Problem...", "Save Problem..."}));
        QStringList edit;
        for (QAction* a : menuNamed("Edit1")->actions())
            edit << a->text();
        QCOMPARE(edit,
                 QStringList({"C&opy Graph", "&Paste Graph", "P&arameters", "Parameter Sliders",
                              "&Domain", "&Stepsize", "C&olors", "&Backward", "&Graph Title",
                              "&Clear Screen", "", "Method..."}));

        // Every command can be chosen.
        for (const char* name :
             {"PreviousEquations1", "PrinterSetUp1", "Exit1",       "Parameters1",  "Domain1",
              "Stepsize1",          "Backward1",     "GraphTitle1", "ClearScreen1", "Equation1",
              "Initial1",           "ChangeAxes1",   "DrawAxes1",   "LabelAxes1",   "Settings1",
              "DrawIn3D1",          "Calc1",         "Vert1",       "MathSite1",    "KivoHelp1"})
            QVERIFY2(act(name)->isEnabled(), name);
        for (const char* name :
             {"OpenGraph1", "SaveGraph1", "IncludeAxisLabels1", "Onlyinsiderectangle1",
              "PrintGraph1", "CopyGraph1", "PasteGraph1", "Colors1"})
            QVERIFY2(act(name)->isEnabled(), name);
        // The value lists, Y(t) and Z(t).
        for (const char* name : {"ListSolutionvalues1", "DrawZ", "EditZ", "DrawY", "Func1",
                                 "ListFunctionValues1", "PreviousFunctions1"})
            QVERIFY2(act(name)->isEnabled(), name);
        QVERIFY(!act("Backward1")->isChecked());
        // Speed Ratio and Blink are menus of the pursuit mode, so they are checked with that mode
        // open. Blinking is on in a new problem, and its mark has to say so.
        choose('4');
        QVERIFY(act("PSpeed")->isEnabled());
        QVERIFY(act("BlinkingOn1")->isEnabled());
        QVERIFY(act("BlinkingOn1")->isChecked());
        // The pictures of the behaviour where the window shows them.
        choose('1');
        QVERIFY(act("DirectionField1")->isEnabled() && act("Samples1")->isEnabled());
        choose('2');
        QVERIFY(act("DirectionField1")->isEnabled() && act("Settings1")->isEnabled());
    }

    void checkMarksFollowTheState() {
        choose('1');
        // Triggering a checkable command changes two things, the flag in the problem state and the
        // mark in the menu, which could drift apart. Backward is switched on and blinking off,
        // each away from its starting value, so that the last choose('4') has something to undo.
        act("Backward1")->trigger();
        QVERIFY(s().Backward);
        choose('4');
        act("BlinkingOn1")->trigger();
        QVERIFY(!s().BlinkingOn);
        // A new problem starts with the marks of a fresh one.
        choose('4');
        QVERIFY(!act("Backward1")->isChecked());
        QVERIFY(act("BlinkingOn1")->isChecked());
        QVERIFY(!s().Backward);
        QVERIFY(s().BlinkingOn);
    }

    void dialogsFromTheMenus() {
        choose('2');
        // Parameters: a = 2 shows in the parameter row.
        m_driver->onNextModal([](QWidget* w) {
            auto* dlg = qobject_cast<ParamDlg*>(w);
            // A failing QVERIFY inside this lambda returns from the lambda alone, though QtTest
            // records the failure. The cast guards the calls that follow, in case another kind of
            // dialog came up.
            QVERIFY(dlg);
            dlg->edit(1)->setText(QStringLiteral("2"));
            dlg->edit(3)->setText(QStringLiteral("0.0005"));
            QTest::mouseClick(dlg->okButton(), Qt::LeftButton);
        });
        act("Parameters1")->trigger();
        QCOMPARE(s().A, 2.0);
        // A value is written with three decimals in eight places, so 2 becomes "   2.000". 0.0005
        // would lose its digit that way and is written as 5.000E-04 instead. Parameter b was left
        // alone and its label stays empty.
        QCOMPARE(graph().ParameterLabel(1)->text(), QStringLiteral("a=   2.000"));
        QCOMPARE(graph().ParameterLabel(3)->text(), QStringLiteral("c=5.000E-04"));
        QCOMPARE(graph().ParameterLabel(2)->text(), QString());

        // Title, into the title panel.
        m_driver->onNextModal([](QWidget* w) {
            auto* dlg = qobject_cast<Change1Dlg*>(w);
            QVERIFY(dlg);
            QCOMPARE(dlg->windowTitle(), QStringLiteral("Graph Title"));
            dlg->edit1()->setText(QStringLiteral("Damped oscillator"));
            QTest::mouseClick(dlg->okButton(), Qt::LeftButton);
        });
        act("GraphTitle1")->trigger();
        QCOMPARE(graph().Panel2()->text(), QStringLiteral("Damped oscillator"));

        // Axis labels: the horizontal one in its panel, the vertical one in the strip.
        const QImage stripBefore = graph().graphScreen().Image2().image();
        m_driver->onNextModal([](QWidget* w) {
            auto* dlg = qobject_cast<DomainDlg*>(w);
            QVERIFY(dlg);
            // The same dialog class serves both the axis labels and the domain, so the cast alone
            // would accept the wrong one. The title tells them apart.
            QCOMPARE(dlg->windowTitle(), QStringLiteral("Axes Labels"));
            dlg->edit1()->setText(QStringLiteral("Position"));
            dlg->edit2()->setText(QStringLiteral("Velocity"));
            QTest::mouseClick(dlg->okButton(), Qt::LeftButton);
        });
        act("LabelAxes1")->trigger();
        QCOMPARE(graph().Panel9()->text(), QStringLiteral("Position"));
        QCOMPARE(s().VertStr, std::string("Velocity"));
        // The vertical label is painted into the strip as pixels and has no widget text to read.
        // The test therefore looks at the stored string and at whether the strip's picture changed
        // from the copy taken before the dialog.
        QVERIFY(graph().graphScreen().Image2().image() != stripBefore);
        QCOMPARE(graph().Image2()->geometry(), graph().graphScreen().Image2Rect().toQRect());

        // A cancelled dialog changes nothing.
        m_driver->onNextModal([](QWidget* w) {
            auto* dlg = qobject_cast<DomainDlg*>(w);
            QVERIFY(dlg);
            // The edit is changed before Cancel is pressed. DMinT staying at 0 then shows that the
            // dialog's text reaches the problem on OK and not while typing.
            dlg->edit1()->setText(QStringLiteral("99"));
            QTest::mouseClick(dlg->cancelButton(), Qt::LeftButton);
        });
        act("Domain1")->trigger();
        QCOMPARE(s().DMinT, 0.0);

        // Initial conditions, as formulas.
        m_driver->onNextModal([](QWidget* w) {
            auto* dlg = qobject_cast<InitDlg*>(w);
            QVERIFY(dlg);
            // The field takes an expression, not just a number: sqrt(4) is evaluated when the
            // dialog is accepted, and 2.0 is what lands in Init[1].
            dlg->edit(1)->setText(QStringLiteral("sqrt(4)"));
            QTest::mouseClick(dlg->okButton(), Qt::LeftButton);
        });
        act("Initial1")->trigger();
        QCOMPARE(s().Init[1], 2.0);
    }

    void changeAxesClearsOnlyWhenTheRangeChanged() {
        setUpOscillator();
        // The whole run takes place inside this click: the drawing loop lets events run in
        // between, and the click returns when the run has ended. That is why the result can be
        // checked on the next line.
        QTest::mouseClick(graph().Draw2Btn(), Qt::LeftButton);
        QVERIFY(rowDrawn(10));

        // Confirmed unchanged: the drawing stays, the axes are drawn over it.
        m_driver->onNextModal([](QWidget* w) { qobject_cast<QDialog*>(w)->accept(); });
        act("ChangeAxes1")->trigger();
        QVERIFY(rowDrawn(10));
        // AxesChanged is what separates the two cases. Confirming the dialog with the same numbers
        // leaves it false, and the curve survives.
        QVERIFY(!s().AxesChanged);

        // A new range clears the graph and lays it out again.
        m_driver->onNextModal([](QWidget* w) {
            auto* dlg = qobject_cast<AxesDlg*>(w);
            QVERIFY(dlg);
            dlg->edit(2)->setText(QStringLiteral("10"));
            QTest::mouseClick(dlg->okButton(), Qt::LeftButton);
        });
        act("ChangeAxes1")->trigger();
        QCOMPARE(s().MaxX, 10.0);
        // rowDrawn asks Shape anew, so it looks where row 10 would lie on the new scale. Finding
        // no curve there shows that the graph was cleared and the solution not redrawn by itself.
        QVERIFY(!rowDrawn(10));
    }

    void drawAndCancel() {
        setUpOscillator();
        s().DMaxT = 20;
        graph().TrackBar1()->setValue(0); // 80 ms per segment: about 16 s for the whole curve
        QCOMPARE(s().DrawSpeed, 80);

        // What is seen during the run is noted in these flags and checked afterwards. A QVERIFY
        // inside the pause callback would leave only the callback, and the run would go on without
        // being cancelled.
        bool buttonShown = false, problemCommandsOff = false, helpOn = false, choicesOff = false,
             secondRunIgnored = false;
        QImage shownWhileDrawing;
        constexpr int kSegments = 10;
        m_pause.onPause = [&](int count) {
            // The callback comes at every pause with the number of pauses so far. All the checks
            // and the cancel happen at the tenth, when part of the curve is drawn and most of it
            // is still to come.
            if (count != kSegments) return;
            // The display is grabbed before anything else in this pause, so the picture is that of
            // a run still going on and not of one being cancelled.
            shownWhileDrawing = image1OnScreen();
            buttonShown = graph().DrawBtn()->isVisible();
            // Commands that would change or close the problem have to be off, because the drawing
            // loop lets events run and a user could reach them while the solution table is in use.
            // Help, calculator and web page do not touch the problem and stay on.
            problemCommandsOff = !act("Equation1")->isEnabled() &&
                                 !act("ClearScreen1")->isEnabled() && !act("Exit1")->isEnabled();
            helpOn = act("KivoHelp1")->isEnabled() && act("Calc1")->isEnabled() &&
                     act("MathSite1")->isEnabled();
            choicesOff = !mainMenu().choiceButton(1)->isEnabled() &&
                         !m_app->Setting1Window().isEnabled() &&
                         !act("DirectionField1")->isEnabled();
            // "Draw" again inside the run: ignored, it returns at once.
            const int lines = static_cast<int>(s().SolutionList.size());
            // Calls the handler directly, so the guard against a second run is tested in the
            // handler itself, whatever state the button is in. Were it missing, a nested run would
            // start here and rebuild the solution list.
            graph().Draw2BtnClick();
            secondRunIgnored = s().Drawing && static_cast<int>(s().SolutionList.size()) == lines;
            QTest::mouseClick(graph().DrawBtn(), Qt::LeftButton);
        };
        QTest::mouseClick(graph().Draw2Btn(), Qt::LeftButton);
        // The callback refers to locals of this test. It is removed right after the run, before
        // the first check that could leave the function, so that no later pause can call it.
        m_pause.onPause = nullptr;

        QVERIFY(buttonShown);
        QVERIFY(problemCommandsOff);
        QVERIFY(helpOn);
        QVERIFY(choicesOff);
        QVERIFY(secondRunIgnored);
        QVERIFY(!s().Drawing);
        QVERIFY(!graph().DrawBtn()->isVisible());
        QVERIFY(act("Equation1")->isEnabled() && act("Exit1")->isEnabled());
        QVERIFY(mainMenu().choiceButton(1)->isEnabled());
        QVERIFY(m_app->Setting1Window().isEnabled());
        // A cancelled run still counts as a drawn solution, unlike one ended by closing the
        // window, where FunctionCalled is false afterwards.
        QVERIFY(s().FunctionCalled);
        // The pause before the tenth segment cancelled: that segment is drawn, no later one.
        QCOMPARE(static_cast<int>(m_pause.pauses.size()), kSegments);
        QCOMPARE(m_pause.pauses.front(), 80);
        // The solution table is complete although the drawing was cut short: cancelling stops the
        // drawing, not the computation. That is what lets the checks below ask for row 25, which
        // was computed but not drawn.
        QCOMPARE(s().NumOfIterations, 200);
        // Rows count from 1 and segment k runs from row k to row k + 1. The tenth segment
        // therefore ends at row 11.
        QVERIFY(rowDrawn(1 + kSegments));
        QVERIFY(!rowDrawn(25));
        QCOMPARE(graph().Label1()->text(), QStringLiteral("X1' = x2"));
        QCOMPARE(graph().Label3()->text(), QStringLiteral("X2' = -x1-0.1*x2"));

        // A new "Draw" runs cleanly to its end.
        fastest();
        QTest::mouseClick(graph().Draw2Btn(), Qt::LeftButton);
        QVERIFY(rowDrawn(25));
        QVERIFY(rowDrawn(199));
        // The display follows the drawing while it is drawn, and shows the whole picture after.
        if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
            // The display may lag behind the picture by up to a frame, so an early row is asked
            // for and not the newest one. Row 25 must be missing, as the grab was made at the
            // tenth segment.
            QVERIFY(rowShown(shownWhileDrawing, 2));
            QVERIFY(!rowShown(shownWhileDrawing, 25));
            // Repaints arrive through the event loop, so the display may need a moment to catch
            // up. QTRY_VERIFY keeps processing events and grabs the screen again until the
            // pictures agree or its time runs out.
            QTRY_VERIFY(image1OnScreen() == graph().graphScreen().Image1().image());
        }
        // The full graph and the inside copy follow the screen.
        QCOMPARE(graph().graphScreen().PicMap().image(), graph().graphScreen().Image1().image());
    }

    void fastDrawingRepaintsOncePerFrame() {
        setUpOscillator();
        s().DMaxT = 20;
        // Paints reach a window once it is exposed, and the opening itself causes some. Waiting
        // for the exposure and then for the display to agree with the picture keeps those paints
        // out of the count.
        QVERIFY(QTest::qWaitForWindowExposed(&graph()));
        QTRY_VERIFY(image1OnScreen() == graph().graphScreen().Image1().image());
        // One millisecond of drawing per point: a frame every 16 points.
        graph().setFrameClock([this] { return std::int64_t(m_pump.calls); });
        // A local class cannot carry Q_OBJECT, but overriding eventFilter needs none. It counts
        // all paints of the image and, separately, those whose rectangle is as large as the whole
        // widget.
        struct Paints : QObject {
            QSize whole;
            int all = 0, full = 0;
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() != QEvent::Paint) return false;
                ++all;
                if (static_cast<QPaintEvent*>(e)->rect().size() == whole) ++full;
                return false;
            }
        } paints;
        paints.whole = graph().Image1()->size();
        int pointsBeforeEnd = 0;
        // drawingChanged(false) marks the end of the run. The count is saved there, because the
        // final paint of the whole picture comes after it and would blur the frame count.
        connect(&graph(), &KivoScrn1::drawingChanged, this, [&](bool drawing) {
            if (!drawing) pointsBeforeEnd = paints.all;
        });
        graph().Image1()->installEventFilter(&paints);
        QTest::mouseClick(graph().Draw2Btn(), Qt::LeftButton);
        graph().Image1()->removeEventFilter(&paints);
        QCOMPARE(s().NumOfIterations, 200);
        // 200 points make 199 segments, and events must have a chance to run at least once for
        // each. Without those calls a long run would leave the window unresponsive.
        QVERIFY2(m_pump.calls >= 199, qPrintable(QString::number(m_pump.calls)));
        // At most one repaint a frame while the run drew, each of the part drawn since.
        QVERIFY2(pointsBeforeEnd <= m_pump.calls / 16 + 2,
                 qPrintable(QString::number(pointsBeforeEnd)));
        // With 199 calls, 199 / 16 is 12, so between 10 and 14 paints pass. The upper bound
        // catches a repaint for every point; this lower one catches a run that shows nothing until
        // its end.
        QVERIFY2(pointsBeforeEnd >= m_pump.calls / 16 - 2,
                 qPrintable(QString::number(pointsBeforeEnd)));
        // Whole pictures only when the run starts and when it ends.
        QVERIFY2(paints.full <= 2, qPrintable(QString::number(paints.full)));
        // Afterwards the window shows the composed picture.
        QTRY_VERIFY(image1OnScreen() == graph().graphScreen().Image1().image());
        QCOMPARE(graph().graphScreen().PicMap().image(), graph().graphScreen().Image1().image());
    }

    // A paced run takes its pauses and no more: the time spent computing, drawing and showing
    // a segment counts against its pause (on a clock of the test's: each turn of the event
    // loop takes 3 ms), and while it draws the window repaints only the part of the graph
    // just drawn, never the window canvas or the whole picture.
    void pacedDrawingKeepsToItsPausesAndRepaintsOnlyWhatItDrew() {
        // With a step of 0.1 and an end of 5 the run has about 50 points. That is enough for small
        // delays per segment to add up to a visible difference in the total.
        setUpOscillator();
        s().H = 0.1;
        s().DMaxT = 5;
        graph().TrackBar1()->setValue(1);
        QCOMPARE(s().DrawSpeed, 40);
        QVERIFY(QTest::qWaitForWindowExposed(&graph()));
        QTRY_VERIFY(image1OnScreen() == graph().graphScreen().Image1().image());

        // Stands between the drawing and the window's own pump. Each turn of the event loop costs
        // 3 ms on the test's clock, and the call is passed on so that real events, the paints
        // among them, are still delivered.
        struct SlowPump : EventPump {
            std::int64_t now = 5000;
            EventPump* next = nullptr;
            void ProcessEvents() override {
                now += 3;
                next->ProcessEvents();
            }
        } pump;
        pump.next = &graph().windowPump();
        // area adds up the bounding rectangles of the paints in pixels, in 64 bits. It shows
        // whether many small repaints together amount to more than the drawing needs, which a mere
        // count would not tell.
        struct Paints : QObject {
            QSize whole;
            int count = 0, full = 0;
            qint64 area = 0;
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() != QEvent::Paint) return false;
                const QRect r = static_cast<QPaintEvent*>(e)->rect();
                ++count;
                area += qint64(r.width()) * r.height();
                if (r.size() == whole) ++full;
                return false;
            }
        } canvas, image;
        canvas.whole = graph().canvas()->size();
        image.whole = graph().Image1()->size();
        // What was painted from the first pause to the last: the run's segments.
        std::vector<int> sleeps;
        // These two are used as plain records and are not installed as filters. In both of them
        // count is taken from the canvas, while area and full are taken from the image.
        Paints atFirst, atLast;
        graph().setFrameClock([&pump] { return pump.now; });
        graph().setClock(&pump, nullptr); // the window's own pause
        // Replaces the real sleep: the requested time is noted and the clock is moved on by it.
        // The test's time thus consists of 3 ms per turn of the event loop plus the pauses asked
        // for, and does not depend on the machine.
        graph().setPauseSleep([&](int ms) {
            // The first pause sets the base line, so the whole picture painted at the start of the
            // run is left out. The second record is overwritten at each pause and ends up holding
            // the last one, which leaves out the paints made when the run finishes.
            if (sleeps.empty())
                atFirst.count = canvas.count, atFirst.area = image.area, atFirst.full = image.full;
            atLast.count = canvas.count, atLast.area = image.area, atLast.full = image.full;
            sleeps.push_back(ms);
            pump.now += ms;
        });
        graph().canvas()->installEventFilter(&canvas);
        graph().Image1()->installEventFilter(&image);
        const std::int64_t start = pump.now;
        QTest::mouseClick(graph().Draw2Btn(), Qt::LeftButton);
        const std::int64_t took = pump.now - start;
        graph().canvas()->removeEventFilter(&canvas);
        graph().Image1()->removeEventFilter(&image);
        // The window still holds references to pump and sleeps, which are locals. The fixture's
        // pump and pause are put back before the first check that could leave the function. Keep
        // any new check below these lines.
        graph().setPauseSleep({});
        graph().setClock(&m_pump, &m_pause);
        graph().setFrameClock({});

        // One segment joins two neighbouring rows, so 50 rows give 49 segments. Each of them is to
        // have exactly one pause.
        const int segments = s().NumOfIterations - 1;
        QVERIFY2(segments >= 49, qPrintable(QString::number(segments)));
        QCOMPARE(int(sleeps.size()), segments);
        // The pauses and at most 1 ms a segment besides.
        QVERIFY2(took <= 41 * segments,
                 qPrintable(QStringLiteral("%1 ms for %2 segments").arg(took).arg(segments)));
        // For 49 segments the run may take from 1960 ms (40 each) to 2009 ms (41 each). If the 3
        // ms of the event loop came on top of each pause it would take at least 43 * 49 = 2107 ms
        // and fail the check above.
        QVERIFY(took >= 40 * segments);
        // The pause asked for is what remains of the 40 ms after the work of the segment. One turn
        // of the event loop, for example, leaves 37 ms. A full 40 would mean that the work was not
        // deducted.
        QVERIFY2(sleeps.back() < 40, qPrintable(QString::number(sleeps.back())));
        // Segment by segment, only the part just drawn is repainted.
        QCOMPARE(atLast.count - atFirst.count, 0);
        QCOMPARE(atLast.full - atFirst.full, 0);
        // The limit is the area of one picture, 776 * 466 = 361616 pixels, for all segments
        // together. Repainting the whole image at every segment would come to about 48 times that.
        const qint64 wholeArea = qint64(image.whole.width()) * image.whole.height();
        QVERIFY2(atLast.area - atFirst.area <= wholeArea,
                 qPrintable(QStringLiteral("%1 whole pictures' worth repainted")
                                .arg(double(atLast.area - atFirst.area) / wholeArea)));
        QTRY_VERIFY(image1OnScreen() == graph().graphScreen().Image1().image());
    }

    // While a drawing waits in a pause of a frame or longer, the screen shows all it drew,
    // also where the drawing pauses before it lets events run (the pursuit).
    void longPausesShowEverythingDrawn() {
        const struct {
            const char* what;
            std::function<void()> setUp;
            int slider;
        } cases[] = {
            {"a phase-plane run at 40 ms",
             [this] {
                 // Each case starts with choose(), directly or through this helper, so the second
                 // begins with a fresh problem and takes nothing over from the first.
                 setUpOscillator();
                 s().H = 0.1;
                 s().DMaxT = 3;
             },
             1},
            {"a pursuit with blinking marks at 80 ms",
             [this] {
                 choose('4');
                 // A pursuit has two formulas in t but four starting values, which is why M is 4
                 // in this mode.
                 s().F1Str = "cos(t)";
                 s().F2Str = "sin(t)";
                 s().Init[1] = 1;
                 s().Init[2] = 0;
                 s().Init[3] = -3;
                 s().Init[4] = -3;
                 s().BlinkingOn = true;
                 s().H = 0.2;
                 s().DMaxT = 1;
             },
             0},
        };
        for (const auto& c : cases) {
            c.setUp();
            // Has to follow setUp: opening the mode puts the slider at 1, and setUpOscillator
            // moves it to 3, so a value set earlier would be lost.
            graph().TrackBar1()->setValue(c.slider);
            QVERIFY(QTest::qWaitForWindowExposed(&graph()));
            // The pump shows no frame of its own: only the pauses put the drawing on screen.
            graph().setFrameClock([] { return std::int64_t{0}; });
            // A null pause makes the window use its own, which asks for the sleep replaced below.
            // The fixture's pause would take its place and the part under test would not run.
            graph().setClock(&m_pump, nullptr);
            int pauses = 0, stale = 0;
            graph().setPauseSleep([&](int) {
                ++pauses;
                // Compared at the moment the window is about to sleep. Anything drawn but not yet
                // painted would stay invisible for the whole pause, so even one stale grab is a
                // failure.
                if (image1OnScreen() != graph().graphScreen().Image1().image()) ++stale;
            });
            QTest::mouseClick(graph().Draw2Btn(), Qt::LeftButton);
            // The sleep refers to locals of this loop, and the next case opens its window before
            // installing its own. The fixture's clock is therefore restored before the checks.
            graph().setPauseSleep({});
            graph().setClock(&m_pump, &m_pause);
            graph().setFrameClock({});
            QVERIFY2(pauses >= 20, qPrintable(QStringLiteral("%1: %2 pauses, %3 points, speed %4")
                                                  .arg(QString::fromUtf8(c.what))
                                                  .arg(pauses)
                                                  .arg(s().NumOfIterations)
                                                  .arg(s().DrawSpeed)));
            QVERIFY2(stale == 0, qPrintable(QStringLiteral("%1: %2 of %3 pauses showed less")
                                                .arg(QString::fromUtf8(c.what))
                                                .arg(stale)
                                                .arg(pauses)));
        }
    }

    void badFormulaReopensTheEquations() {
        choose('2');
        fastest();
        m_driver->onNextModal([](QWidget* w) {
            auto* dlg = qobject_cast<EqnDlg*>(w);
            QVERIFY(dlg);
            QCOMPARE(dlg->header()->text(), QStringLiteral("Enter your Equations"));
            // The dialog accepts a broken formula without complaint, and the label shows it as
            // typed. It is parsed when "Draw" is pressed, which is why the error appears only
            // then.
            dlg->edit(1)->setText(QStringLiteral("x2+"));
            dlg->edit(2)->setText(QStringLiteral("-x1"));
            QTest::mouseClick(dlg->okButton(), Qt::LeftButton);
        });
        act("Equation1")->trigger();
        QCOMPARE(graph().Label1()->text(), QStringLiteral("X1' = x2+"));

        QString header, faulty, reason;
        bool reasonClear = false;
        // Registered before "Draw", because the run itself reopens the equation dialog on the
        // syntax error and waits in it. The values are copied out for checking once the click has
        // returned.
        m_driver->onNextModal([&](QWidget* w) {
            auto* dlg = qobject_cast<EqnDlg*>(w);
            QVERIFY(dlg);
            header = dlg->header()->text();
            faulty = dlg->edit(1)->text();
            // The reason stands under the header, above the rows, inside the dialog.
            if (dlg->reason()->isVisible()) reason = dlg->reason()->text();
            const QRect r = dlg->reason()->geometry();
            // Checked from top to bottom: header, reason, first row, and the OK button still
            // inside the dialog. QRect::bottom() is the last row inside the rectangle, hence the
            // strict comparisons against the row below and the height.
            reasonClear = r.top() >= dlg->header()->geometry().bottom() &&
                          r.bottom() < dlg->edit(1)->geometry().top() &&
                          dlg->okButton()->geometry().bottom() < dlg->height();
            // The dialog has to be left with a correct formula. Both the stored text and the label
            // beside the graph are expected to take it over.
            dlg->edit(1)->setText(QStringLiteral("x2"));
            QTest::mouseClick(dlg->okButton(), Qt::LeftButton);
        });
        QTest::mouseClick(graph().Draw2Btn(), Qt::LeftButton);
        QCOMPARE(header, QStringLiteral("ERROR...Check your Equations"));
        QCOMPARE(reason, QStringLiteral("Equation 1: syntax error, read as far as \"x2+\""));
        QVERIFY(reasonClear);
        QCOMPARE(faulty, QStringLiteral("x2+"));
        QCOMPARE(s().F1Str, std::string("x2"));
        QCOMPARE(graph().Label1()->text(), QStringLiteral("X1' = x2"));
    }

    void valuesOutOfRangeMessage() {
        choose('1');
        fastest();
        // X1 grows by 1000 for each unit of t, so the solution soon leaves the range of values the
        // program accepts. The run then ends with a message instead of a full curve.
        s().F1Str = "1000";
        QString text;
        m_driver->readNextMessage(&text);
        QTest::mouseClick(graph().Draw2Btn(), Qt::LeftButton);
        QCOMPARE(text, QStringLiteral("Values out of Range\nGraphing Terminated..\n"
                                      "Decrease StepSize or Domain"));
        // TolError remains set after the message, and the cancel button is gone, so an aborted run
        // also leaves the window ready for the next one.
        QVERIFY(s().TolError);
        QVERIFY(!graph().DrawBtn()->isVisible());
    }

    void statusText_data() {
        QTest::addColumn<char>("mode");
        QTest::addColumn<int>("hor");
        QTest::addColumn<int>("ver");
        QTest::addColumn<QString>("expected");
        // hor and ver are numbers of variables: 0 stands for t and k for Xk. The third row
        // therefore reads X1 across and X2 up.
        QTest::newRow("one equation") << '1' << 0 << 1 << "t= 1.50 , X1=-0.25";
        QTest::newRow("time axis") << '3' << 0 << 3 << "t= 1.50 , X3=-0.25";
        QTest::newRow("phase plane") << '2' << 1 << 2 << "X1= 1.50 , X2=-0.25";
        QTest::newRow("pursuit") << '4' << 1 << 2 << "X1= 1.50 , X2=-0.25";
    }

    void statusText() {
        QFETCH(char, mode);
        QFETCH(int, hor);
        QFETCH(int, ver);
        QFETCH(QString, expected);
        // StatusText is static and takes the state as an argument, so the fields can be filled in
        // directly and no graph window has to be opened.
        s().Choice = mode;
        s().HorAns = hor;
        s().VerAns = ver;
        QCOMPARE(KivoScrn1::StatusText(s(), 1.5, -0.25), expected);
        // Numbers take five places with two decimals: " 1.50" and "-0.25". 123.456 becomes
        // "123.46" with six characters, while 0 still fits in five as " 0.00". The text is
        // therefore exactly one character longer.
        QCOMPARE(KivoScrn1::StatusText(s(), 123.456, 0).length(),
                 expected.length() + 1); // a wider number is written in full
    }

    void mouseMoveShowsWorldCoordinates() {
        choose('2');
        // The point is the middle of the 776 x 466 image. No button is held, and Qt delivers such
        // moves only to widgets with mouse tracking, so this also shows that the image has it
        // switched on.
        QTest::mouseMove(graph().Image1(), QPoint(388, 233));
        const QPointF w = graph().graphScreen().Unshape(388, 233);
        QCOMPARE(graph().StatusBar1()->text(), KivoScrn1::StatusText(s(), w.x(), w.y()));
    }

    void rightDragDrawsFromTheReleasedPoint() {
        setUpOscillator();
        ImageView* image = graph().Image1();
        // A left click starts nothing.
        QTest::mouseClick(image, Qt::LeftButton, {}, QPoint(100, 100));
        QVERIFY(!s().FunctionCalled);
        QVERIFY(!s().DrawMouse);

        // Phase plane: the released point becomes X1 and X2; the start time stays.
        s().DMinT = 0.5;
        // The press only arms the drag by setting DrawMouse. Press and release are far apart so
        // that the test can tell which of the two points is used, and the run takes place inside
        // the release.
        QTest::mousePress(image, Qt::RightButton, {}, QPoint(300, 200));
        QVERIFY(s().DrawMouse);
        QTest::mouseRelease(image, Qt::RightButton, {}, QPoint(1, 1));
        QVERIFY(s().FunctionCalled);
        const QPointF corner = graph().graphScreen().Unshape(1, 1);
        // Pixels count downwards and X2 upwards, so the upper left corner is MinX and MaxY. The
        // graph spans -5 to 5: one pixel is 10 / 776, about 0.013, across and 10 / 466, about
        // 0.021, down. That gives -4.99 and 4.98, and the tolerances are a little more than one
        // pixel.
        QVERIFY(std::abs(corner.x() - s().MinX) < 0.02 && std::abs(corner.y() - s().MaxY) < 0.03);
        QCOMPARE(s().Init[1], corner.x());
        QCOMPARE(s().Init[2], corner.y());
        QCOMPARE(s().DMinT, 0.5);
        QVERIFY(!s().DrawMouse);
        QVERIFY(!s().Drawing);
        QCOMPARE(graph().StatusBar1()->text(), QStringLiteral("X1=-4.99 , X2= 4.98"));

        // One equation: the point is (t, X1); the start time is back afterwards.
        choose('1');
        fastest();
        s().F1Str = "-x1";
        // With time across, the run has to start at the t of the released point, although DMinT
        // belongs to the user's domain. It is remembered here to check that it has its old value
        // once the run is over.
        const double oldMin = s().DMinT;
        QTest::mousePress(graph().Image1(), Qt::RightButton, {}, QPoint(388, 100));
        QTest::mouseRelease(graph().Image1(), Qt::RightButton, {}, QPoint(388, 100));
        const QPointF w = graph().graphScreen().Unshape(388, 100);
        QCOMPARE(s().Init[1], w.y());
        QCOMPARE(s().DMinT, oldMin);
        // The solution of X1' = -X1 through (t0, y0) is y0 * exp(-(t - t0)). Half a unit to the
        // right the curve must pass at about 0.61 * y0, which confirms that it starts at the
        // released point.
        QVERIFY(drawnNear(w.x() + 0.5, w.y() * std::exp(-0.5), 3));
    }

    void rightPressDuringARunIsIgnored() {
        setUpOscillator();
        graph().TrackBar1()->setValue(0);
        s().DMaxT = 20;
        bool pressIgnored = false;
        m_pause.onPause = [&](int count) {
            // At the fifth pause the run is well under way. Press and release are both sent,
            // because a release alone could start a drag that an earlier press had armed.
            if (count != 5) return;
            const double init1 = s().Init[1];
            QTest::mousePress(graph().Image1(), Qt::RightButton, {}, QPoint(10, 10));
            QTest::mouseRelease(graph().Image1(), Qt::RightButton, {}, QPoint(10, 10));
            pressIgnored = !s().DrawMouse && s().Init[1] == init1;
            // Ends the run from inside the pause; with its 80 ms segments it would otherwise go on
            // through the whole domain.
            QTest::mouseClick(graph().DrawBtn(), Qt::LeftButton);
        };
        QTest::mouseClick(graph().Draw2Btn(), Qt::LeftButton);
        m_pause.onPause = nullptr;
        QVERIFY(pressIgnored);
        QCOMPARE(s().Init[1], 1.0);
    }

    void idleWindowDoesNotRepaintForEver() {
        choose('2');
        QVERIFY(QTest::qWaitForWindowExposed(&graph()));
        // The counters are installed after the window is exposed, so the paints of its opening are
        // mostly over. A few stragglers are allowed for in the limits below.
        PaintCounter canvas(graph().canvas());
        PaintCounter image(graph().Image1());
        graph().canvas()->update();
        // A paint that asked for the next one would be delivered anew at every pass.
        for (int pass = 0; pass < 50; ++pass) {
            // Posted events are sent first and the rest processed after, so a paint requested by
            // another paint would be delivered within these passes.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        // At least one paint shows that the update() did arrive. A paint handler that asks for the
        // next paint would reach a count near the 50 passes, well above the limit of 3.
        QVERIFY2(canvas.count >= 1 && canvas.count <= 3, qPrintable(QString::number(canvas.count)));
        QVERIFY2(image.count <= 3, qPrintable(QString::number(image.count)));
    }

    void exitThenChooseAgainGivesAnEmptyGraph() {
        setUpOscillator();
        const QImage blank = graph().graphScreen().Image1().image();
        m_driver->onNextModal([](QWidget* w) {
            auto* dlg = qobject_cast<ParamDlg*>(w);
            dlg->edit(2)->setText(QStringLiteral("3"));
            QTest::mouseClick(dlg->okButton(), Qt::LeftButton);
        });
        act("Parameters1")->trigger();
        QTest::mouseClick(graph().Draw2Btn(), Qt::LeftButton);
        // Comparing with the blank picture first proves that something was drawn. Without this the
        // later equality with the blank one would say nothing.
        QVERIFY(graph().graphScreen().Image1().image() != blank);
        m_driver->onNextModal([](QWidget* w) {
            auto* dlg = qobject_cast<Change1Dlg*>(w);
            dlg->edit()->setText(QStringLiteral("Damped oscillator"));
            QTest::mouseClick(dlg->okButton(), Qt::LeftButton);
        });
        act("GraphTitle1")->trigger();
        QCOMPARE(graph().Panel2()->text(), QStringLiteral("Damped oscillator"));
        QTest::mouseMove(graph().Image1(), QPoint(50, 50));
        QVERIFY(!graph().StatusBar1()->text().isEmpty());

        // The spy must exist before the command is triggered, since it records only signals sent
        // after its creation. Exactly one signal is expected, so leaving must not report itself
        // twice.
        QSignalSpy exited(&graph(), &KivoScrn1::exited);
        act("Exit1")->trigger();
        QCOMPARE(exited.count(), 1);
        QVERIFY(!graph().isVisible());
        QVERIFY(mainMenu().isVisible());
        QVERIFY(!s().FunctionCalled);

        choose('2');
        // Pixel equality covers everything that could be left behind in the picture: curve, axes
        // and labels. The texts around it are widgets of their own and are checked one by one
        // below.
        QCOMPARE(graph().graphScreen().Image1().image(), blank);
        // Nothing of the old problem's texts: title, pointer read-out, equations, parameters.
        QCOMPARE(graph().Panel2()->text(), QString());
        QCOMPARE(graph().StatusBar1()->text(), QString());
        QCOMPARE(graph().Label1()->text(), QString());
        QCOMPARE(graph().Label3()->text(), QString());
        QCOMPARE(graph().ParameterLabel(2)->text(), QString());
        QCOMPARE(graph().Panel9()->text(), QString());
    }

    void choosingAModeWhileOpenStartsAfresh() {
        setUpOscillator();
        const QImage blank = graph().graphScreen().Image1().image();
        QTest::mouseClick(graph().Draw2Btn(), Qt::LeftButton);
        QVERIFY(graph().graphScreen().Image1().image() != blank);
        choose('1');
        QCOMPARE(graph().windowTitle(), QStringLiteral("One Equation"));
        // "0" is the equation of a fresh problem, not an empty text. The label beside the graph
        // stays empty until an equation is entered.
        QCOMPARE(s().F1Str, std::string("0"));
        QCOMPARE(graph().Label1()->text(), QString());
        // Nothing of the old curve: the graph is what a cleared screen of the new mode is.
        const QImage shown = graph().graphScreen().Image1().image();
        // What was shown is copied before the screen is cleared, and the cleared graph then serves
        // as the reference. The blank picture of the two-equation mode cannot be used, as the new
        // mode is a different problem.
        act("ClearScreen1")->trigger();
        QCOMPARE(shown, graph().graphScreen().Image1().image());
    }

    void closingTheGraphDuringARunCancelsItFirst() {
        setUpOscillator();
        graph().TrackBar1()->setValue(0);
        s().DMaxT = 20;
        m_pause.onPause = [&](int count) {
            // The window is closed from within the drawing loop, while the run is still on the
            // call stack. The run has to stop first and the window be put away after, which is why
            // no sixth pause may follow.
            if (count == 5) graph().close();
        };
        QTest::mouseClick(graph().Draw2Btn(), Qt::LeftButton);
        m_pause.onPause = nullptr;
        QCOMPARE(static_cast<int>(m_pause.pauses.size()), 5);
        QVERIFY(!s().Drawing);
        QVERIFY(!graph().isVisible());
        // The table is still the full 200 rows, but FunctionCalled is false: closing leaves the
        // problem as "Exit" does, whereas cancelling with the button keeps the solution as drawn.
        QVERIFY(s().NumOfIterations == 200 && !s().FunctionCalled);
    }

    void parameterTextsShowWhole_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("value");
        // The index counts the parameters from a = 1 to f = 6. The rows take long numbers, a
        // negative one in the last place, and one so small that three decimals could not show it.
        QTest::newRow("e large") << 5 << QStringLiteral("1234567.5");
        QTest::newRow("f last, negative") << 6 << QStringLiteral("-7654321.25");
        QTest::newRow("a small") << 1 << QStringLiteral("0.000123");
    }

    void parameterTextsShowWhole() {
        QFETCH(int, index);
        QFETCH(QString, value);
        choose('2');
        m_driver->onNextModal([&](QWidget* w) {
            auto* dlg = qobject_cast<ParamDlg*>(w);
            dlg->edit(index)->setText(value);
            QTest::mouseClick(dlg->okButton(), Qt::LeftButton);
        });
        act("Parameters1")->trigger();
        QLabel* label = graph().ParameterLabel(index);
        QVERIFY(!label->text().isEmpty());
        // A label narrower than its text would cut it off without any error, so its width is
        // measured against the text in the label's own font.
        QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()),
                 qPrintable(label->text()));
        // Inside the parameter panel.
        QVERIFY(label->geometry().right() < graph().Panel10()->width());
    }

    void windowAndRenderGiveTheSamePixels_data() {
        QTest::addColumn<char>("mode");
        QTest::addColumn<QStringList>("equations");
        QTest::addColumn<QStringList>("inits");
        // Each row feeds the same texts to both sides: into the problem state for the window and
        // as options for the render command. The number of equations is also what choose() is
        // given.
        QTest::newRow("one equation") << '1' << QStringList{"x1*(1-x1)"} << QStringList{"0.1"};
        QTest::newRow("two equations")
            << '2' << QStringList{"x2", "-x1-0.1*x2"} << QStringList{"1", "0"};
        QTest::newRow("three equations")
            << '3' << QStringList{"x2", "-x1", "-0.5*x3"} << QStringList{"1", "0", "2"};
        QTest::newRow("pursuit") << '4' << QStringList{"cos(t)", "sin(t)"}
                                 << QStringList{"1", "0", "-2", "-3"};
    }

    void windowAndRenderGiveTheSamePixels() {
        QFETCH(char, mode);
        QFETCH(QStringList, equations);
        QFETCH(QStringList, inits);
        choose(mode, static_cast<int>(equations.size()));
        std::string* texts[5] = {&s().F1Str, &s().F2Str, &s().F3Str, &s().F4Str, &s().F5Str};
        QStringList args{QStringLiteral("render")};
        // Both sides are filled in the same loop, so they cannot get different input. The window's
        // Init counts from 1, hence Init[i + 1], and the order of the --init options corresponds
        // to it.
        for (int i = 0; i < equations.size(); ++i) {
            *texts[i] = equations[i].toStdString();
            args << QStringLiteral("--eq") << equations[i];
        }
        for (int i = 0; i < inits.size(); ++i) {
            s().Init[i + 1] = inits[i].toDouble();
            args << QStringLiteral("--init") << inits[i];
        }
        // Two formulas alone would also describe a two-equation system, so the render command has
        // to be told that a pursuit is meant.
        if (mode == '4') args << QStringLiteral("--pursuit");
        fastest();
        QTest::mouseClick(graph().Draw2Btn(), Qt::LeftButton);
        QVERIFY(s().FunctionCalled && !s().FuncError);

        const QImage batch = renderedFullGraph(args);
        // A null picture and a wrong size are reported on their own before the pixels are
        // compared, because the final comparison says only that the pictures differ. That one is
        // exact and allows no tolerance for any pixel.
        QVERIFY(!batch.isNull());
        QCOMPARE(batch.size(), windowFullGraph().size());
        QVERIFY(batch == windowFullGraph());
    }

    // The direction field and the samples over a drawn solution: the window's commands and
    // `kivo render --draw` give the same full graph.
    void fieldAndSamplesGiveTheSamePixelsAsRender_data() {
        QTest::addColumn<char>("mode");
        QTest::addColumn<QStringList>("equations");
        QTest::addColumn<QStringList>("inits");
        QTest::addColumn<QStringList>("drawings");
        // The order of the drawings is part of the test: later ones are painted over earlier ones,
        // so the same set in another order can give other pixels. The second row has no solution,
        // so field and samples must also work without one.
        QTest::newRow("one equation: solution, field, samples")
            << '1' << QStringList{"t-x1*x1"} << QStringList{"1"}
            << QStringList{"solution", "field", "samples"};
        QTest::newRow("one equation: samples, then field")
            << '1' << QStringList{"sin(t)*x1"} << QStringList{"1"}
            << QStringList{"samples", "field"};
        QTest::newRow("damped oscillator: solution, field")
            << '2' << QStringList{"x2", "-x1-0.1*x2"} << QStringList{"4", "0"}
            << QStringList{"solution", "field"};
    }

    void fieldAndSamplesGiveTheSamePixelsAsRender() {
        QFETCH(char, mode);
        QFETCH(QStringList, equations);
        QFETCH(QStringList, inits);
        QFETCH(QStringList, drawings);
        choose(mode);
        std::string* texts[2] = {&s().F1Str, &s().F2Str};
        // The end of the domain is given to both sides: 30 here and DMaxT = 30 for the window.
        // Change one only together with the other.
        QStringList args{QStringLiteral("render"), QStringLiteral("--end"), QStringLiteral("30")};
        for (int i = 0; i < equations.size(); ++i) {
            *texts[i] = equations[i].toStdString();
            args << QStringLiteral("--eq") << equations[i];
        }
        for (int i = 0; i < inits.size(); ++i) {
            s().Init[i + 1] = inits[i].toDouble();
            args << QStringLiteral("--init") << inits[i];
        }
        s().DMaxT = 30;
        fastest();
        for (const QString& d : drawings) {
            // Each drawing is added to the command line and carried out in the window in the same
            // step, which keeps the two sequences equal. A name other than "solution" and "field"
            // is taken for samples on the window's side.
            args << QStringLiteral("--draw") << d;
            if (d == QLatin1String("solution"))
                QTest::mouseClick(graph().Draw2Btn(), Qt::LeftButton);
            else
                act(d == QLatin1String("field") ? "DirectionField1" : "Samples1")->trigger();
        }
        QVERIFY(!s().Drawing);

        const QImage batch = renderedFullGraph(args);
        QVERIFY(!batch.isNull());
        QCOMPARE(batch.size(), windowFullGraph().size());
        QVERIFY(batch == windowFullGraph());
    }

    /// Opens "Se&ttings", steps the counters (h or v, + or -) and presses Close.
    void chooseVariables(const QStringList& steps) {
        // Although it stands among the test slots, QtTest does not run this one by itself, because
        // it takes a parameter. The settings window is not modal, so it is operated directly after
        // trigger() and needs no registered answer.
        act("Settings1")->trigger();
        Setting1& settings = m_app->Setting1Window();
        QVERIFY(settings.isVisible());
        for (const QString& step : steps) {
            // A step has two characters: the first picks the counter and the second its direction.
            // "h+" moves the horizontal variable up by one, "v-" the vertical one down by one.
            const bool up = step[1] == QLatin1Char('+');
            QTest::mouseClick(step[0] == QLatin1Char('h') ? settings.UpDown1Button(up)
                                                          : settings.UpDown2Button(up),
                              Qt::LeftButton);
        }
        QTest::mouseClick(settings.Close1(), Qt::LeftButton);
        QVERIFY(!settings.isVisible());
    }

    void twoEquationFieldRefusedWithX2Across() {
        setUpOscillator();
        // Two equations start with X1 across and X2 up, so one step each way swaps them: 1 becomes
        // 2 and 2 becomes 1. This is the case the direction field does not support.
        chooseVariables({"h+", "v-"}); // X2 across, X1 up
        QCOMPARE(s().HorAns, 2);
        QCOMPARE(s().VerAns, 1);
        const QImage before = graph().graphScreen().Image1().image();
        QString shown;
        // The message box is modal and opens inside trigger(), so its reader is registered first.
        // The graph has to be left exactly as it was, hence the comparison with the copy.
        m_driver->readNextMessage(&shown);
        act("DirectionField1")->trigger();
        QCOMPARE(shown, QStringLiteral("Direction Fields only apply to\nAutonomous systems with\n"
                                       "x1 as horizontal axis and\nx2 as vertical axis."));
        QCOMPARE(graph().graphScreen().Image1().image(), before);
    }

    void threeEquationsDrawnWithX3AcrossAndX1Up() {
        choose('3', 3);
        s().F1Str = "x2";
        s().F2Str = "-x1";
        // The third equation does not depend on the other two and starts at 4, away from X1, so a
        // curve drawn with the wrong variable across would miss the points checked below.
        s().F3Str = "-0.2*x3";
        s().Init[1] = 1;
        s().Init[2] = 0;
        s().Init[3] = 4;
        fastest();
        std::vector<std::string> names;
        // The observer reports each text painted into the image, which is the way to read axis
        // names that exist only as pixels. It is in place before the variables change, as that is
        // when the axes are redrawn, and is removed afterwards because it refers to a local.
        graph().graphScreen().Image1().setTextObserver(
            [&](const TextOutRecord& r) { names.push_back(r.Text); });
        chooseVariables({"h+", "h+", "v-"}); // x1 -> x2 -> x3 across; x2 -> x1 up
        graph().graphScreen().Image1().setTextObserver({});
        QCOMPARE(s().HorAns, 3);
        QCOMPARE(s().VerAns, 1);
        QVERIFY(std::find(names.begin(), names.end(), "X3") != names.end());
        QVERIFY(std::find(names.begin(), names.end(), "X1") != names.end());

        QTest::mouseClick(graph().Draw2Btn(), Qt::LeftButton);
        QVERIFY(s().NumOfIterations > 10);
        // Column 1 of the table is t and column k + 1 is Xk, so X3 is in column 4 and X1 in column
        // 2. Rows run from 1 to NumOfIterations inclusive, so the last one is tested too.
        for (int r : {2, 10, s().NumOfIterations})
            QVERIFY2(drawnNear(s().X[r][4], s().X[r][2], 2), qPrintable(QString::number(r)));
        // The counter-check: with t across, the same row would lie elsewhere. Without it, axes
        // that still ran over time could go unnoticed.
        QVERIFY2(!drawnNear(s().X[10][1], s().X[10][2], 2), "not drawn against t");
        QTest::mouseMove(graph().Image1(), QPoint(300, 100));
        const QPointF w = graph().graphScreen().Unshape(300, 100);
        QCOMPARE(graph().StatusBar1()->text(),
                 QString::asprintf("X3=%5.2f , X1=%5.2f", w.x(), w.y()));
    }

    void aNewProblemClosesTheChoiceOfVariables() {
        setUpOscillator();
        act("Settings1")->trigger();
        QVERIFY(m_app->Setting1Window().isVisible());
        // The settings window belongs to the problem that was open, and its choice of variables
        // would not fit one equation. It has to close by itself, and HorAns goes back to 0, which
        // is t.
        choose('1');
        QVERIFY(!m_app->Setting1Window().isVisible());
        QCOMPARE(s().HorAns, 0);
    }

    void calculatorAndWebPage() {
        choose('1');
        QString started;
        // The starter is replaced so that no program is launched. Its return value is the error
        // text: a non-empty one is shown to the user as it is, an empty one means that the program
        // started.
        graph().setProcessStarter([&](const QString& program) {
            started = program;
            return QStringLiteral("execve: No such file or directory");
        });
        QString shown;
        m_driver->readNextMessage(&shown);
        act("Calc1")->trigger();
        QCOMPARE(started, KivoScrn1::CalculatorPath());
        QCOMPARE(shown, QStringLiteral("execve: No such file or directory"));

        // A started calculator shows nothing.
        graph().setProcessStarter([](const QString&) { return QString(); });
        act("Calc1")->trigger();

        QString opened;
        graph().setUrlOpener([&](const QString& url) {
            opened = url;
            // Here false stands for failure, yet no message is expected, in contrast to the
            // calculator. No answer to a message box is registered for this call.
            return false; // a failure is not reported
        });
        act("MathSite1")->trigger();
        QCOMPARE(opened, KivoScrn1::MathSiteUrl());
        QVERIFY(opened.startsWith(QStringLiteral("https://")));
    }

    void helpWindow() {
        choose('1');
        act("KivoHelp1")->trigger();
        Help1Dlg& help = m_app->HelpWindow();
        QVERIFY(help.isVisible());
        QCOMPARE(help.windowTitle(), QStringLiteral("KivoHelp"));
        // Its designed size, or smaller where the screen has no room for it beside the graph.
        QVERIFY(help.width() <= Help1Dlg::kWidth && help.height() <= Help1Dlg::kHeight);
        // The size depends on the room beside the graph window, so the test checks limits instead
        // of one exact size.
        QVERIFY(help.width() >= Help1Dlg::kMinimumWidth &&
                help.height() >= Help1Dlg::kMinimumHeight);
        const QString text = help.FHelp1()->toPlainText();
        for (const char* section :
             {"1. ENTERING YOUR DIFFERENTIAL EQUATIONS", "2. OPTIONS FROM THE MAIN MENU",
              "OPENING GRAPHS", "SAVING GRAPHS", "Runge-Kutta", "Kivo", "PROBLEM FILES", "ANALYSIS",
              "THE 3-D VIEW", "LISTS OF VALUES", "COLOURS", "ZOOM AND PAN", "METHODS",
              "BATCH COMMANDS", "PURSUIT CURVES"})
            QVERIFY2(text.contains(QString::fromLatin1(section)), section);
        QVERIFY(help.FHelp1()->isReadOnly());
        // Lines wrap to the window: nothing to scroll sideways, and a paragraph is one line
        // of the text that the window breaks where it must.
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        QCOMPARE(help.FHelp1()->horizontalScrollBar()->maximum(), 0);
        QVERIFY(text.contains(QStringLiteral("Kivo solves systems of one to five first-order "
                                             "ordinary differential equations and draws their "
                                             "solutions.")));
        const QFontMetrics metrics(help.FHelp1()->font());
        const int widest = help.FHelp1()->viewport()->width();
        int tooWide = 0;
        // Lines that begin with a blank are left out, and the others are measured unwrapped. More
        // than 20 of them wider than the view show that paragraphs are kept as single lines and
        // not broken at a fixed width in the text.
        for (const QString& line : text.split(QLatin1Char('\n')))
            if (!line.startsWith(QLatin1Char(' ')) && metrics.horizontalAdvance(line) > widest)
                ++tooWide; // wrapped by the window
        QVERIFY(tooWide > 20);
        // Narrower, it still wraps: the window may be made smaller.
        help.resize(Help1Dlg::kMinimumWidth, Help1Dlg::kMinimumHeight);
        // The resize makes the view narrower than before. The text has to wrap anew, and a
        // sideways scroll bar would show that it did not.
        QCOMPARE(help.FHelp1()->horizontalScrollBar()->maximum(), 0);
        QTest::mouseClick(help.CloseBtn(), Qt::LeftButton);
        QVERIFY(!help.isVisible());
    }

    void quitClosesTheMainMenu() {
        choose('1');
        // The graph window is open at this point, so quitting has to take it along. The spy is set
        // up before the click and expects a single closed signal.
        QSignalSpy closed(&mainMenu(), &MainMenu::closed);
        QTest::mouseClick(mainMenu().choiceButton(5), Qt::LeftButton);
        QCOMPARE(s().Choice, '5');
        QCOMPARE(closed.count(), 1);
        QVERIFY(!mainMenu().isVisible());
        QVERIFY(!graph().isVisible());
    }

    void screenSizeFromTheEnvironment() {
        QCOMPARE(ParseScreenSize(QStringLiteral("1920x1080")), QSize(1920, 1080));
        // Blanks around the text and a capital X are accepted. Text without a size, and a null
        // string, give an invalid QSize, so callers can tell it apart with isValid().
        QCOMPARE(ParseScreenSize(QStringLiteral(" 800X600 ")), QSize(800, 600));
        QVERIFY(!ParseScreenSize(QStringLiteral("wide")).isValid());
        QVERIFY(!ParseScreenSize(QString()).isValid());
    }
};

// The screen size given here is the one the coordinates in the layout test were worked out for, so
// the two change together. The .moc file included below is needed because the class with Q_OBJECT
// is defined in a source file.
KIVO_WIDGET_TEST_MAIN_SCREEN(WindowTest, "1440x900")

#include "kivo_scrn1_test.moc"

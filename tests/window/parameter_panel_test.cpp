// The "Parameters" panel of sliders in the graph window: its rows, limits, redraws (each
// value drawn as the parameters dialog and Draw would draw it), the values it drops while a
// redraw is going, a value whose run fails, and the animation.
#include "base/problem_state.h"
#include "dialogs/param_dlg.h"
#include "graph/graph_screen.h"
#include "graph/scene_parameters.h"
#include "window/kivo_scrn1.h"
#include "window/parameter_panel.h"

#include "common/desktop_fixture.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <functional>
#include <utility>
#include <vector>

using namespace kivo;

class ParameterPanelTest : public QObject, protected kivo::test::DesktopFixture<> {
    Q_OBJECT

private:
    ParameterPanel* panel() { return graph().findChild<ParameterPanel*>(); }

    /// The damped oscillator X1' = X2, X2' = -X1 - a*X2 with a = 0.1 and three orbits.
    void drawDamped() {
        choose('2');
        s().F1Str = "X2";
        s().F2Str = "-X1 - a*X2";
        setParameterByDialog(0.1);
        graph().TrackBar1()->setValue(3);
        drawOrbits();
    }
    void drawOrbits() {
        const double starts[3][2] = {{3, 0}, {0, 3}, {-2, -2}};
        for (const auto& p : starts) {
            s().Init[1] = p[0];
            s().Init[2] = p[1];
            QTest::mouseClick(graph().Draw2Btn(), Qt::LeftButton);
        }
        QVERIFY(!s().Drawing);
    }
    void setParameterByDialog(double a) {
        m_driver->onNextModal([a](QWidget* w) {
            auto* dlg = qobject_cast<ParamDlg*>(w);
            QVERIFY(dlg);
            dlg->edit(1)->setText(QString::number(a, 'g', 17));
            QTest::mouseClick(dlg->okButton(), Qt::LeftButton);
        });
        act("Parameters1")->trigger();
    }
    void openPanel() {
        act("ParameterSliders1")->trigger();
        QVERIFY(panel());
        QVERIFY(panel()->isVisible());
    }

private slots:
    void init() { startDesktop(); }
    void cleanup() { finishDesktop(); }

    void theMenuCommandHasAShortcutNoOtherCommandUses() {
        choose('2');
        QAction* sliders = act("ParameterSliders1");
        QCOMPARE(sliders->text(), QStringLiteral("Parameter Sliders"));
        QVERIFY(menuNamed("Edit1")->actions().contains(sliders));
        QCOMPARE(sliders->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+P")));
        for (QAction* other : graph().findChildren<QAction*>())
            if (other != sliders && !other->shortcut().isEmpty())
                QVERIFY2(other->shortcut() != sliders->shortcut(), qPrintable(other->objectName()));
    }

    void rowsForTheParametersTheEquationsRead() {
        struct Case {
            const char* f1;
            const char* f2;
            std::vector<int> rows;
        };
        const Case cases[] = {
            {"X2", "-X1 - a*X2", {1}},
            {"b*X1 - c*X1*X2", "f*X1*X2 - X2", {2, 3, 6}},
            {"X2", "-X1", {1, 2, 3, 4, 5, 6}}, // none read: all six
        };
        choose('2');
        openPanel();
        for (const Case& c : cases) {
            s().F1Str = c.f1;
            s().F2Str = c.f2;
            panel()->Refresh();
            for (int i = 1; i <= 6; ++i) {
                const bool expected = std::find(c.rows.begin(), c.rows.end(), i) != c.rows.end();
                QVERIFY2(panel()->rowShown(i) == expected, c.f1);
                QCOMPARE(panel()->slider(i)->isVisible(), expected);
            }
        }
    }

    void limitsStartAroundTheValueAndAreCorrected() {
        QCOMPARE(DefaultLimits(0), (SliderLimits{-1, 1}));
        QCOMPARE(DefaultLimits(5), (SliderLimits{0, 10}));
        QCOMPARE(DefaultLimits(-0.5), (SliderLimits{-1.5, 0.5}));
        QCOMPARE(CorrectedLimits({2, 1}, true), (SliderLimits{2, 4}));
        QCOMPARE(CorrectedLimits({2, 1}, false), (SliderLimits{0, 1}));
        QCOMPARE(CorrectedLimits({-4, -4}, true), (SliderLimits{-4, 0}));
        QCOMPARE(CorrectedLimits({0, 1}, true), (SliderLimits{0, 1}));

        drawDamped();
        openPanel();
        QCOMPARE(panel()->limits(1), (SliderLimits{0.1 - 1, 0.1 + 1}));
        // A lower limit typed above the upper one moves the upper one; a formula is read.
        panel()->lowerEdit(1)->setText(QStringLiteral("2*3"));
        emit panel()->lowerEdit(1)->editingFinished();
        QCOMPARE(panel()->limits(1), (SliderLimits{6, 12}));
        QCOMPARE(panel()->upperEdit(1)->text(), QStringLiteral("12"));
        panel()->upperEdit(1)->setText(QStringLiteral("-1"));
        emit panel()->upperEdit(1)->editingFinished();
        QCOMPARE(panel()->limits(1), (SliderLimits{-2, -1}));
        // An unreadable limit keeps the one before.
        panel()->upperEdit(1)->setText(QStringLiteral("2*/"));
        emit panel()->upperEdit(1)->editingFinished();
        QCOMPARE(panel()->limits(1), (SliderLimits{-2, -1}));
        // A value typed outside the limits widens them to it; formulas read the parameters.
        panel()->valueEdit(1)->setText(QStringLiteral("a*10"));
        emit panel()->valueEdit(1)->editingFinished();
        QCOMPARE(s().Par[1], 1.0);
        QCOMPARE(s().A, 1.0);
        QCOMPARE(panel()->limits(1), (SliderLimits{-2, 1}));
        QCOMPARE(panel()->slider(1)->value(), kSliderSteps);
        QCOMPARE(s().Typed.Par[1], std::string("a*10"));
    }

    // A slider moved to a value gives the picture of that value set in the parameters dialog
    // with the same runs drawn again, pixel for pixel; the parameter text shows the value.
    void aSliderMoveEqualsTheDialogAndDrawingAgain() {
        drawDamped();
        const QImage atFirst = windowFullGraph();
        openPanel();
        panel()->slider(1)->setValue(700); // 0.1 - 1 + 0.7 * 2 = 0.5
        const double a = SliderValue(panel()->limits(1), 700);
        QCOMPARE(s().Par[1], a);
        QCOMPARE(s().A, a);
        QVERIFY(!s().Drawing);
        QVERIFY(graph().ParameterLabel(1)->text().contains(QStringLiteral("0.500")));
        const QImage moved = windowFullGraph();
        QVERIFY(moved != atFirst);

        act("ClearScreen1")->trigger();
        setParameterByDialog(a);
        drawOrbits();
        QVERIFY(windowFullGraph() == moved);
    }

    // Values that come while a redraw is going are not queued: the last one is drawn next,
    // the ones between are dropped.
    void valuesDuringARedrawAreDroppedButTheLast() {
        drawDamped();
        openPanel();
        // The clock held: the window's, which the panel shares.
        graph().setRunClock([] { return std::chrono::steady_clock::time_point{}; });
        std::vector<double> drawn;
        panel()->setBeforeRedraw([&](const ParValues& v) {
            drawn.push_back(v[1]);
            if (drawn.size() == 1) // the slider dragged on while the first value draws
                for (double a : {0.2, 0.3, 0.4, 0.45})
                    panel()->RequestValue(1, a);
        });
        panel()->RequestValue(1, 0.15);
        QCOMPARE(drawn, (std::vector<double>{0.15, 0.45}));
        QCOMPARE(s().Par[1], 0.45);
        QVERIFY(!s().Drawing);
        QVERIFY(!graph().DrawBtn()->isVisible());
    }

    // A value whose runs fail draws what they reached, says so in the status field without a
    // message box, and leaves the window usable.
    void aFailingValueSaysSoInTheStatusField() {
        choose('2');
        s().F1Str = "X2";
        s().F2Str = "a*X2";
        setParameterByDialog(-1);
        graph().TrackBar1()->setValue(3);
        s().Init[1] = 0;
        s().Init[2] = 0.5;
        QTest::mouseClick(graph().Draw2Btn(), Qt::LeftButton);
        openPanel();
        panel()->upperEdit(1)->setText(QStringLiteral("60"));
        emit panel()->upperEdit(1)->editingFinished();
        panel()->slider(1)->setValue(kSliderSteps); // a = 60: values out of range
        QVERIFY(graph().StatusBar1()->text().contains(QStringLiteral("Values out of Range")));
        QVERIFY(!s().Drawing);
        QVERIFY(act("Parameters1")->isEnabled());
        QVERIFY(graph().Draw2Btn()->isEnabled());
        panel()->slider(1)->setValue(0); // a = lower: the run whole again
        QVERIFY(graph().StatusBar1()->text().isEmpty());
    }

    void animateRunsTheValueUntilStopOrCancelDraw() {
        drawDamped();
        openPanel();
        QTest::mouseClick(panel()->animateButton(1), Qt::LeftButton);
        QCOMPARE(panel()->animated(), 1);
        // The frames below are the test's own: none of the animation's timer comes between
        // them on a busy machine.
        QTimer* frames = panel()->findChild<QTimer*>(QStringLiteral("AnimationTimer"));
        QVERIFY(frames && frames->isActive());
        frames->stop();
        QCOMPARE(panel()->animateButton(1)->text(), QStringLiteral("Stop"));
        QVERIFY(graph().DrawBtn()->isVisible()); // Cancel Draw shown while it animates
        const SliderLimits l = panel()->limits(1);
        const double step = (l.upper - l.lower) / kAnimationFrames;
        const double start = s().Par[1];
        panel()->AnimationTick();
        QVERIFY(qFuzzyCompare(s().Par[1], start + step));
        // At the upper limit it turns back.
        panel()->valueEdit(1)->setText(QString::number(l.upper - step / 2, 'g', 17));
        emit panel()->valueEdit(1)->editingFinished();
        panel()->AnimationTick();
        QCOMPARE(s().Par[1], l.upper);
        panel()->AnimationTick();
        QVERIFY(qFuzzyCompare(s().Par[1], l.upper - step));
        QTest::mouseClick(panel()->animateButton(1), Qt::LeftButton); // Stop
        QCOMPARE(panel()->animated(), 0);
        QVERIFY(!graph().DrawBtn()->isVisible());

        QTest::mouseClick(panel()->animateButton(1), Qt::LeftButton);
        QTest::mouseClick(graph().DrawBtn(), Qt::LeftButton); // Cancel Draw between frames
        QCOMPARE(panel()->animated(), 0);
        QVERIFY(!s().Drawing);
        QVERIFY(!graph().DrawBtn()->isVisible());
        QVERIFY(act("Parameters1")->isEnabled());
    }

    // The panel is one of the windows of the problem: leaving the problem (Exit, a new mode,
    // closing the graph window, which an animation leaves usable) closes it, and its
    // animation stops with it, leaving no drawing going.
    void leavingTheProblemClosesThePanelAndStopsItsAnimation() {
        struct Leave {
            const char* name;
            bool animating; ///< the commands that leave are usable while it animates
            std::function<void()> leave;
        };
        const Leave leaves[] = {
            {"Exit", false, [this] { act("Exit1")->trigger(); }},
            {"a new mode", false, [this] { choose('1'); }},
            {"closing the graph window", true, [this] { graph().close(); }},
        };
        for (const Leave& l : leaves) {
            drawDamped();
            openPanel();
            if (l.animating) {
                panel()->framesPerSecond()->setValue(1);
                QTest::mouseClick(panel()->animateButton(1), Qt::LeftButton);
                QCOMPARE(panel()->animated(), 1);
            }
            l.leave();
            QVERIFY2(!panel()->isVisible(), l.name);
            QVERIFY2(panel()->animated() == 0, l.name);
            QVERIFY2(!s().Drawing, l.name);
            QVERIFY2(!graph().DrawBtn()->isVisible(), l.name);
        }
    }
};

QTEST_MAIN(ParameterPanelTest)
#include "parameter_panel_test.moc"

// "Edit" > "Method..." driven as a user drives it: the dialog shows the problem's method and
// tolerances, OK takes the choice (a tolerance out of range brought into it) and Cancel
// leaves it, the read-out tells what the last run did inside, pursuit curves are said to keep
// their stepping, and a fixed-step run that fails where the stiff method gets through says so.
#include "app/app_windows.h"
#include "base/problem_state.h"
#include "dialogs/method_dlg.h"
#include "solver/messages.h"
#include "solver/stiff_hint.h"
#include "window/kivo_scrn1.h"

#include "common/desktop_fixture.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include <functional>

using namespace kivo;

namespace {

/// What the dialog showed when it was answered.
struct MethodSeen {
    SolveMethod method = SolveMethod::RungeKutta4;
    QString rtol, atol, readOut, note;
    bool tolerancesEnabled = false;
};

} // namespace

class MethodMenuTest : public QObject, protected kivo::test::DesktopFixture<> {
    Q_OBJECT

private:
    void openRobertson(double h) {
        choose('3', 3);
        s().F1Str = "-0.04*X1 + 1E4*X2*X3";
        s().F2Str = "0.04*X1 - 1E4*X2*X3 - 3E7*X2^2";
        s().F3Str = "3E7*X2^2";
        s().Init[1] = 1;
        s().Init[2] = s().Init[3] = 0;
        s().DMinT = 0;
        s().DMaxT = 40;
        s().H = h;
        graph().TrackBar1()->setValue(3); // the fastest drawing
    }

    /// Opens the dialog from the menu, records what it shows, lets `answer` act on it and
    /// ends it with OK or Cancel.
    MethodSeen useDialog(const std::function<void(MethodDlg&)>& answer, bool ok) {
        MethodSeen seen;
        m_driver->onNextModal([&](QWidget* w) {
            auto* dlg = qobject_cast<MethodDlg*>(w);
            QVERIFY(dlg);
            seen.method = dlg->Method();
            seen.rtol = dlg->rtolEdit()->text();
            seen.atol = dlg->atolEdit()->text();
            seen.readOut = dlg->readOut()->text();
            seen.note = dlg->note()->text();
            answer(*dlg);
            seen.tolerancesEnabled = dlg->rtolEdit()->isEnabled() && dlg->atolEdit()->isEnabled();
            if (ok)
                QTest::mouseClick(dlg->okButton(), Qt::LeftButton);
            else
                dlg->reject();
        });
        act("Method1")->trigger();
        return seen;
    }

private slots:
    void init() { startDesktop(); }
    void cleanup() { finishDesktop(); }

    void choosesTheMethodAndShowsTheLastRun() {
        openRobertson(1);
        // The fixed step at first: its tolerances greyed until another method is chosen.
        bool greyedAtFirst = false;
        MethodSeen seen = useDialog(
            [&](MethodDlg& d) {
                greyedAtFirst = !d.rtolEdit()->isEnabled();
                QTest::mouseClick(d.methodButton(SolveMethod::Rosenbrock4), Qt::LeftButton);
                d.rtolEdit()->setText("1e-8");
                d.atolEdit()->setText("1e-20");
            },
            true);
        QCOMPARE(seen.method, SolveMethod::RungeKutta4);
        QCOMPARE(seen.rtol, QStringLiteral("1e-06")); // the fewest digits that read back
        QCOMPARE(seen.atol, QStringLiteral("1e-09"));
        QVERIFY(greyedAtFirst);
        QVERIFY(seen.tolerancesEnabled);
        QCOMPARE(seen.readOut, QStringLiteral("Last run: no adaptive or stiff run yet."));
        QCOMPARE(s().Method, SolveMethod::Rosenbrock4);
        QCOMPARE(s().RTol, 1e-8);
        QCOMPARE(s().ATol, 1e-13); // brought into 1e-13 .. 0.1

        QTest::mouseClick(graph().Draw2Btn(), Qt::LeftButton);
        QVERIFY(!s().TolError && !s().FuncError);
        QCOMPARE(s().TableRows, 41);
        QVERIFY(s().LastRunStats.Steps > 0);

        // The read-out of that run; Cancel leaves the choice as it was.
        seen = useDialog(
            [](MethodDlg& d) {
                QTest::mouseClick(d.methodButton(SolveMethod::DormandPrince5), Qt::LeftButton);
                d.rtolEdit()->setText("0.01");
            },
            false);
        QCOMPARE(seen.method, SolveMethod::Rosenbrock4);
        QCOMPARE(seen.readOut, MethodDlg::ReadOutText(s().LastRunStats));
        QVERIFY(seen.readOut.startsWith(
            QStringLiteral("Last run: %1 steps, ").arg(s().LastRunStats.Steps)));
        QCOMPARE(s().Method, SolveMethod::Rosenbrock4);
        QCOMPARE(s().RTol, 1e-8);
    }

    void pursuitCurvesKeepTheirStepping() {
        choose('4');
        const MethodSeen seen = useDialog([](MethodDlg&) {}, false);
        QVERIFY2(seen.note.startsWith(QStringLiteral("Pursuit curves keep their own fixed")),
                 qPrintable(seen.note));
    }

    void aFailedFixedStepRunSuggestsTheStiffMethod() {
        openRobertson(0.01);
        QString outOfRange, hint;
        m_driver->readNextMessage(&outOfRange);
        m_driver->readNextMessage(&hint);
        QTest::mouseClick(graph().Draw2Btn(), Qt::LeftButton);
        QVERIFY(s().TolError);
        QCOMPARE(outOfRange, QString::fromUtf8(kValuesOutOfRangeMessage));
        QCOMPARE(hint, QString::fromUtf8(kTryStiffMessage));
        QCOMPARE(s().Method, SolveMethod::RungeKutta4); // said, not switched

        // A solution that truly leaves the range: only the run's own message.
        choose('1');
        s().F1Str = "X1^2";
        s().Init[1] = 1;
        m_driver->readNextMessage(&outOfRange);
        QTest::mouseClick(graph().Draw2Btn(), Qt::LeftButton);
        QVERIFY(s().TolError);
        QCOMPARE(outOfRange, QString::fromUtf8(kValuesOutOfRangeMessage));
    }
};

QTEST_MAIN(MethodMenuTest)
#include "method_menu_test.moc"

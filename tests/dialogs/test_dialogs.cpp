// GUI tests of the problem dialogs: each command is run with its real modal dialog, which a
// timer fills and ends the way a user would (OK, Return, Escape, Cancel, closing).
#include "base/problem_state.h"
#include "common/dialog_ending.h"
#include "common/fresh_problem.h"
#include "common/modal_driver.h"
#include "dialogs/axes_dlg.h"
#include "dialogs/change1_dlg.h"
#include "dialogs/domain_dlg.h"
#include "dialogs/eqn_dlg.h"
#include "dialogs/init_dlg.h"
#include "dialogs/label_texts.h"
#include "dialogs/num_dlg.h"
#include "dialogs/param_dlg.h"
#include "dialogs/problem_dialogs.h"
#include "solver/integrator.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "common/widget_test_main.h"
#include <cmath>
#include <memory>
#include <numbers>

using namespace kivo;
using namespace kivo::test;

namespace {

using kivo::test::freshProblem;

/// What a one-value dialog showed when it was answered.
struct OneValueSeen {
    QString caption, prompt, shown;
};

/// Answers the next one-value dialog: records what it shows, types `text` and ends it by `how`.
ModalDriver::DialogAction answerOneValue(Change1Dlg& dlg, OneValueSeen& seen, QString text,
                                         End how) {
    // What the dialog shows is recorded before setText replaces it. dlg and seen are captured by
    // reference and must live as long as the driver that holds the action; text and how are
    // copied.
    return [&dlg, &seen, text, how](QDialog& d) {
        seen = {d.windowTitle(), dlg.label1()->text(), dlg.edit1()->text()};
        dlg.edit1()->setText(text);
        finish(d, how, dlg.edit1());
    };
}

/// What a two-value dialog showed when it was answered.
struct TwoValueSeen {
    QString caption, heading, prompt1, prompt2, shown1, shown2;
    // The size while the dialog is open, as set by the command that runs it.
    QSize size;
};

/// Answers the next two-value dialog: records what it shows, types `text1` and `text2` and
/// ends it by `how`.
ModalDriver::DialogAction answerTwoValues(DomainDlg& dlg, TwoValueSeen& seen, QString text1,
                                          QString text2, End how) {
    return [&dlg, &seen, text1, text2, how](QDialog& d) {
        seen = {d.windowTitle(),
                dlg.label3()->text(),
                dlg.label1()->text(),
                dlg.label2()->text(),
                dlg.edit1()->text(),
                dlg.edit2()->text(),
                d.size()};
        dlg.edit1()->setText(text1);
        dlg.edit2()->setText(text2);
        finish(d, how, dlg.edit1());
    };
}

// Adds one row for each of the five endings, for a data slot whose single column is an End. That
// column has to be added before this is called; the prefix becomes the start of the row names.
void addEndRows(const char* prefix) {
    QTest::newRow(QByteArray(prefix).append(" OK").constData()) << End::OkClick;
    QTest::newRow(QByteArray(prefix).append(" Return").constData()) << End::Return;
    QTest::newRow(QByteArray(prefix).append(" Escape").constData()) << End::Escape;
    QTest::newRow(QByteArray(prefix).append(" Cancel").constData()) << End::CancelClick;
    QTest::newRow(QByteArray(prefix).append(" close").constData()) << End::Close;
}

// Has to expand inside the test slot, because a failing QVERIFY2 returns from the function around
// it. Used right after a command, it reports a dialog that did not appear or did not end before
// the recorded values are compared.
#define EXPECT_DRIVEN(driver)                                                                      \
    do {                                                                                           \
        QVERIFY2((driver).acted(), "no modal dialog was shown");                                   \
        QVERIFY2(!(driver).timedOut(), "the dialog was left open");                                \
    } while (0)

} // namespace

// Qt Test finds the tests by their slots: a slot ending in _data fills the table for the slot with
// the same name without that ending. The dialogs are local to each test, so one test leaves
// nothing in a dialog for the next.
class TestDialogs : public QObject {
    Q_OBJECT

private slots:
    // Equations
    void equationRowsFollowTheMode_data();
    void equationRowsFollowTheMode();
    void equationsStoreTheRowsInUse();
    void equationsEndedWithoutOkChangeNothing_data();
    void equationsEndedWithoutOkChangeNothing();
    void errorFormKeepsLayoutAndHeaderReturnsToNormal();
    void errorFormPutsTheCursorInTheEquationThatFailed();
    void equationLineTexts();

    // Number of equations
    void numberDialogKeepsTheLastNumber_data();
    void numberDialogKeepsTheLastNumber();
    void numberDialogAsksForANumberFirst();

    // Initial conditions
    void initialRowsFollowTheMode_data();
    void initialRowsFollowTheMode();
    void initialValuesAreReadRowByRow();
    void initialValuesRoundTripThroughTheDisplay();
    void initialsIsFalseOnlyWhileTheDialogIsOpen_data();
    void initialsIsFalseOnlyWhileTheDialogIsOpen();

    // Domain, step, axes, parameters, title
    void domain_data();
    void domain();
    void stepSize_data();
    void stepSize();
    void axesLabelsFollowThePlottedVariables_data();
    void axesLabelsFollowThePlottedVariables();
    void axesCorrections_data();
    void axesCorrections();
    void parameterLabelTexts_data();
    void parameterLabelTexts();
    void parametersRewriteChangedLabelsAndAlwaysA();
    void parametersCopyToFormulaValuesEvenOnCancel();
    void parameterFieldsReadTheValuesFromBeforeTheDialog();
    void titleIsCutToFiftyCharacters();

    // The shared one- and two-value dialogs
    void axisLabelsAreTakenAsTyped();
    void verticalLinePosition_data();
    void verticalLinePosition();
    void speedRatio_data();
    void speedRatio();
    void fieldSelectsItsTextWhenFocused();
    void oneValueDialogIsCleanedUpBetweenUses();
};

// ---------------------------------------------------------------------------------------
// Equations

void TestDialogs::equationRowsFollowTheMode_data() {
    QTest::addColumn<char>("choice");
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("buttonTop");
    QTest::newRow("one equation") << '1' << 1 << 1 << 180 << 120;
    QTest::newRow("two equations") << '2' << 2 << 2 << 180 << 120;
    // The pursuit mode has M = 4 but offers just two equations for editing, in the low layout; its
    // initial conditions, by contrast, use four rows.
    QTest::newRow("pursuit") << '4' << 4 << 2 << 180 << 120;
    QTest::newRow("three") << '3' << 3 << 3 << 280 << 230;
    QTest::newRow("four") << '3' << 4 << 4 << 280 << 230;
    QTest::newRow("five") << '3' << 5 << 5 << 280 << 230;
    // In mode '3' with no number chosen yet, M is 0 and three rows are shown.
    QTest::newRow("three-to-five without a number") << '3' << 0 << 3 << 280 << 230;
}

void TestDialogs::equationRowsFollowTheMode() {
    QFETCH(char, choice);
    QFETCH(int, m);
    QFETCH(int, rows);
    QFETCH(int, height);
    QFETCH(int, buttonTop);
    auto s = freshProblem(choice, m);
    s->F1Str = "x2";
    s->F2Str = "-x1";
    EqnDlg dlg;
    // Open it once in the other layout first: the command must set its own.
    dlg.SetTallLayout(height == 180);
    // The row count is made wrong on purpose too: the one-equation case starts with five rows
    // showing, the others with one, so hiding and showing are both exercised.
    dlg.ShowRows(rows == 1 ? 5 : 1);

    int seenHeight = 0, seenOkTop = 0, seenCancelTop = 0;
    QList<bool> seenRows;
    QString seenEdit1;
    // The rows have to be looked at while the dialog is open, because isVisible() is false for a
    // child of a hidden window. The recorded values are compared after the command has returned.
    ModalDriver driver([&](QDialog& d) {
        seenHeight = d.height();
        seenOkTop = dlg.okButton()->y();
        seenCancelTop = dlg.cancelButton()->y();
        for (int i = 1; i <= 5; ++i)
            seenRows << (dlg.edit(i)->isVisible() && dlg.rowLabel(i)->isVisible());
        seenEdit1 = dlg.edit(1)->text();
        finish(d, End::CancelClick, dlg.edit(1));
    });
    ChangeEqns(*s, dlg);
    EXPECT_DRIVEN(driver);
    QCOMPARE(seenHeight, height);
    QCOMPARE(dlg.width(), EqnDlg::kWidth);
    QCOMPARE(seenOkTop, buttonTop);
    QCOMPARE(seenCancelTop, buttonTop);
    for (int i = 1; i <= 5; ++i)
        QCOMPARE(seenRows.at(i - 1), i <= rows);
    QCOMPARE(seenEdit1, QStringLiteral("x2"));
}

// With M = 4 the fifth row is hidden. It is given a text all the same, to show that a hidden row
// does not overwrite its formula.
void TestDialogs::equationsStoreTheRowsInUse() {
    auto s = freshProblem('3', 4);
    s->F5Str = "x5 stays";
    EqnDlg dlg;
    QString header;
    ModalDriver driver([&](QDialog& d) {
        header = dlg.header()->text();
        dlg.edit(1)->setText("x2");
        dlg.edit(2)->clear();
        dlg.edit(3)->setText(" a*x1 ");
        dlg.edit(4)->setText("sin(t");
        dlg.edit(5)->setText("ignored: row 5 is hidden");
        finish(d, End::Return, dlg.edit(1));
    });
    const EquationsResult r = ChangeEqns(*s, dlg);
    EXPECT_DRIVEN(driver);
    QCOMPARE(header, QStringLiteral("Enter your Equations"));
    QVERIFY(r.accepted);
    QCOMPARE(s->F1Str, std::string("x2"));
    QCOMPARE(s->F2Str, std::string("0"));        // an emptied row
    QCOMPARE(s->F3Str, std::string(" a*x1 "));   // as typed, not trimmed
    QCOMPARE(s->F4Str, std::string("sin(t"));    // not checked here
    QCOMPARE(s->F5Str, std::string("x5 stays")); // not in use
    QVERIFY(r.rewriteLines);
    QCOMPARE(r.lines.label1, std::string("X1' = x2"));
    QVERIFY(r.lines.showLabel3);
    // The lines beside the graph carry the first two equations, though four were entered, and they
    // already show the "0" that replaced the emptied row.
    QCOMPARE(r.lines.label3, std::string("X2' = 0"));
}

void TestDialogs::equationsEndedWithoutOkChangeNothing_data() {
    QTest::addColumn<End>("how");
    QTest::newRow("Escape") << End::Escape;
    QTest::newRow("Cancel") << End::CancelClick;
    QTest::newRow("close") << End::Close;
}

void TestDialogs::equationsEndedWithoutOkChangeNothing() {
    QFETCH(End, how);
    auto s = freshProblem('2');
    s->F1Str = "x2";
    s->F2Str = "-x1";
    EqnDlg dlg;
    ModalDriver driver([&](QDialog& d) {
        dlg.edit(1)->setText("changed");
        dlg.edit(2)->clear();
        finish(d, how, dlg.edit(1));
    });
    // The result tells two things apart: accepted says how the dialog ended, rewriteLines whether
    // the caller has to write the equation lines, and here they differ.
    const EquationsResult r = ChangeEqns(*s, dlg);
    EXPECT_DRIVEN(driver);
    QVERIFY(!r.accepted);
    QCOMPARE(s->F1Str, std::string("x2"));
    QCOMPARE(s->F2Str, std::string("-x1"));
    // "Enter Equations" rewrites the lines from the unchanged formulas.
    QVERIFY(r.rewriteLines);
    QCOMPARE(r.lines.label1, std::string("X1' = x2"));
    QCOMPARE(r.lines.label3, std::string("X2' = -x1"));
}

void TestDialogs::errorFormPutsTheCursorInTheEquationThatFailed() {
    // Three formulas and the number, counted from 1, of the one that has to fail.
    struct Case {
        const char* f1;
        const char* f2;
        const char* f3;
        int failed;
    };
    // Three equations, each failing at the first stage (X1 = X2 = X3 = 0).
    for (const Case& c : {Case{"x2", "1/x1", "0", 2}, Case{"ln(x1)", "x1", "0", 1},
                          Case{"1", "x1", "x2 +* 1", 3}}) {
        // With every X at 0, "1/x1" divides by zero in the second equation and "ln(x1)" has no
        // value in the first, while "x2 +* 1" in the third cannot be read at all. Errors of value
        // and of spelling must lead to the right row alike.
        auto s = freshProblem('3', 3);
        s->F1Str = c.f1;
        s->F2Str = c.f2;
        s->F3Str = c.f3;
        // This call evaluates the formulas and leaves FuncError and FuncErrorEquation in the
        // problem; FixTheEquations is given nothing but the problem and the dialog, so it depends
        // on them.
        Rung(*s, 0, 1, 0, 0, 0, 0, 0);
        QVERIFY(s->FuncError);
        QCOMPARE(s->FuncErrorEquation, c.failed);
        EqnDlg dlg;
        QWidget* focused = nullptr;
        ModalDriver error([&](QDialog& d) {
            // QApplication::focusWidget() is null as long as no window of the program is active,
            // so the test waits for the dialog to become active before it reads the focus.
            QVERIFY(QTest::qWaitForWindowActive(&d));
            focused = QApplication::focusWidget();
            finish(d, End::Escape, dlg.edit(1));
        });
        FixTheEquations(*s, dlg);
        EXPECT_DRIVEN(error);
        // The cast gives both sides the type QWidget*, because QCOMPARE wants two arguments of the
        // same type.
        QCOMPARE(focused, static_cast<QWidget*>(dlg.edit(c.failed)));
    }
}

// Uses one EqnDlg four times in a row: for entering, for a corrected error, for a cancelled error
// and for entering again. The order matters, since each run checks what the one before left in the
// dialog.
void TestDialogs::errorFormKeepsLayoutAndHeaderReturnsToNormal() {
    auto s = freshProblem('1');
    EqnDlg dlg;
    ModalDriver first([&](QDialog& d) { finish(d, End::CancelClick, dlg.edit(1)); });
    ChangeEqns(*s, dlg); // lays the dialog out for one equation
    EXPECT_DRIVEN(first);

    // A two-equation problem whose formula failed: the error form shows the faulty text and
    // keeps the size the last "Enter Equations" left.
    s->Choice = '2';
    s->M = 2;
    s->F1Str = "x2 +* 1";
    QString header, faulty;
    int height = 0;
    bool row2 = false;
    ModalDriver error([&](QDialog& d) {
        header = dlg.header()->text();
        faulty = dlg.edit(1)->text();
        height = d.height();
        // The second row has to appear although the last layout was for one equation: the rows
        // follow the problem as it is now, the size does not.
        row2 = dlg.edit(2)->isVisible();
        dlg.edit(1)->setText("x2 + 1");
        finish(d, End::OkClick, dlg.edit(1));
    });
    EquationsResult r = FixTheEquations(*s, dlg);
    EXPECT_DRIVEN(error);
    QCOMPARE(header, QStringLiteral("ERROR...Check your Equations"));
    QCOMPARE(faulty, QStringLiteral("x2 +* 1"));
    QCOMPARE(height, 180);
    QVERIFY(row2);
    QVERIFY(r.accepted);
    QVERIFY(r.rewriteLines);
    QCOMPARE(s->F1Str, std::string("x2 + 1"));
    QCOMPARE(r.lines.label1, std::string("X1' = x2 + 1"));

    // Cancelled, the error form leaves the equation lines alone.
    ModalDriver cancelled([&](QDialog& d) { finish(d, End::Escape, dlg.edit(1)); });
    r = FixTheEquations(*s, dlg);
    EXPECT_DRIVEN(cancelled);
    QVERIFY(!r.accepted);
    QVERIFY(!r.rewriteLines);

    // The next "Enter Equations" shows the normal header again.
    ModalDriver normal([&](QDialog& d) {
        // header still holds the error text at this point, so the comparison below succeeds only
        // if this action reads the normal header.
        header = dlg.header()->text();
        finish(d, End::CancelClick, dlg.edit(1));
    });
    ChangeEqns(*s, dlg);
    EXPECT_DRIVEN(normal);
    QCOMPARE(header, QStringLiteral("Enter your Equations"));
}

// Calls EquationLinesOf without a dialog. The second formula is set in the one-equation mode as
// well, to show that the mode decides about the second line, not whether there is a text for it.
void TestDialogs::equationLineTexts() {
    auto s = freshProblem('1');
    s->F1Str = "-x1";
    s->F2Str = "never shown";
    EquationLines lines = EquationLinesOf(*s);
    QCOMPARE(lines.label1, std::string("X1' = -x1"));
    QVERIFY(!lines.showLabel3);

    s = freshProblem('3', 5);
    s->F1Str = "x2";
    s->F2Str = "x3";
    s->F3Str = "x1";
    lines = EquationLinesOf(*s);
    QCOMPARE(lines.label1, std::string("X1' = x2"));
    QVERIFY(lines.showLabel3);
    QCOMPARE(lines.label3, std::string("X2' = x3"));
}

// ---------------------------------------------------------------------------------------
// Number of equations

void TestDialogs::numberDialogKeepsTheLastNumber_data() {
    // presses lists the number buttons to click, one digit each; startM is the M before the dialog
    // and expectedM the one after it.
    QTest::addColumn<int>("startM");
    QTest::addColumn<QString>("presses");
    QTest::addColumn<End>("how");
    QTest::addColumn<int>("expectedM");
    QTest::addColumn<bool>("hideView3D");
    // The last number wins. The 5 clicked first asks for the 3D view to be hidden, but the result
    // says no, because the number finally chosen is 3.
    QTest::newRow("5 then 3") << 0 << "53" << End::OkClick << 3 << false;
    QTest::newRow("3 then 5, Return") << 0 << "35" << End::Return << 5 << true;
    QTest::newRow("4") << 1 << "4" << End::OkClick << 4 << true;
    // Without a click M stays 5 and hideView3D is false: the result speaks of a number chosen in
    // this run, not of the M that was there.
    QTest::newRow("no number, M already 5") << 5 << "" << End::OkClick << 5 << false;
    // Cancel brings back M = 3 and asks for nothing, although the 5 had been clicked.
    QTest::newRow("5 then Cancel") << 3 << "5" << End::CancelClick << 3 << false;
    QTest::newRow("4 then Escape") << 3 << "4" << End::Escape << 3 << false;
    QTest::newRow("4 then close") << 2 << "4" << End::Close << 2 << false;
}

void TestDialogs::numberDialogKeepsTheLastNumber() {
    QFETCH(int, startM);
    QFETCH(QString, presses);
    QFETCH(End, how);
    QFETCH(int, expectedM);
    QFETCH(bool, hideView3D);
    // The problem is made bare, without freshProblem, as the dialog is tested with the mode and M
    // alone.
    auto s = std::make_unique<ProblemState>();
    s->Choice = '3';
    s->M = startM;
    NumDlg dlg;
    int hideSignals = 0;
    // Counts the requests that the dialog sends while it is still open, to compare them with the
    // final answer in the result.
    connect(&dlg, &NumDlg::view3DHideRequested, this, [&] { ++hideSignals; });
    ModalDriver driver([&](QDialog& d) {
        for (QChar c : presses)
            QTest::mouseClick(dlg.numberButton(c.digitValue()), Qt::LeftButton);
        finish(d, how, dlg.numberButton(3));
    });
    const NumberResult r = AskNumberOfEquations(*s, dlg);
    EXPECT_DRIVEN(driver);
    QCOMPARE(r.accepted, confirms(how));
    QCOMPARE(s->M, expectedM);
    QCOMPARE(r.hideView3D, hideView3D);
    // The signal goes out at each click on 4 or 5, whatever comes later: "53" gives one signal
    // though hideView3D is false, and "5" followed by Cancel gives one as well.
    QCOMPARE(hideSignals, int(presses.count('4') + presses.count('5')));
}

void TestDialogs::numberDialogAsksForANumberFirst() {
    auto s = std::make_unique<ProblemState>();
    s->Choice = '3'; // M is 0: no problem was opened before
    NumDlg dlg;
    // The flags start with the value that makes the test fail, so an action that did not get that
    // far cannot pass for a success.
    bool okEnabledAtFirst = true, stillOpenAfterReturn = false, okEnabledAfterNumber = false;
    ModalDriver driver([&](QDialog& d) {
        okEnabledAtFirst = dlg.okButton()->isEnabled();
        // Tries both ways of confirming before a number is chosen. OK is disabled, so neither the
        // key nor the click may close the dialog.
        QTest::keyClick(&d, Qt::Key_Return);
        QTest::mouseClick(dlg.okButton(), Qt::LeftButton);
        stillOpenAfterReturn = d.isVisible();
        QTest::mouseClick(dlg.numberButton(4), Qt::LeftButton);
        okEnabledAfterNumber = dlg.okButton()->isEnabled();
        // Return after clicking a number confirms the dialog, it does not press the number.
        QTest::keyClick(dlg.numberButton(4), Qt::Key_Return);
    });
    const NumberResult r = AskNumberOfEquations(*s, dlg);
    EXPECT_DRIVEN(driver);
    QVERIFY(!okEnabledAtFirst);
    QVERIFY(stillOpenAfterReturn);
    QVERIFY(okEnabledAfterNumber);
    QVERIFY(r.accepted);
    QCOMPARE(s->M, 4);
}

// ---------------------------------------------------------------------------------------
// Initial conditions

void TestDialogs::initialRowsFollowTheMode_data() {
    QTest::addColumn<char>("choice");
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("rows");
    QTest::newRow("one equation") << '1' << 1 << 1;
    QTest::newRow("two equations") << '2' << 2 << 2;
    QTest::newRow("three") << '3' << 3 << 3;
    QTest::newRow("four") << '3' << 4 << 4;
    QTest::newRow("five") << '3' << 5 << 5;
    // The pursuit has four initial values here, against two rows in the equations dialog.
    QTest::newRow("pursuit") << '4' << 4 << 4;
}

void TestDialogs::initialRowsFollowTheMode() {
    QFETCH(char, choice);
    QFETCH(int, m);
    QFETCH(int, rows);
    auto s = freshProblem(choice, m);
    InitDlg dlg;
    // The 7 marks each field beforehand. A row in use has it replaced by the stored value; a
    // hidden row still holds it, and since OK is used, a hidden row that was read would put 7 into
    // Init.
    for (int i = 1; i <= 5; ++i)
        dlg.edit(i)->setText("7");
    QList<bool> shown;
    QStringList texts;
    ModalDriver driver([&](QDialog& d) {
        for (int i = 1; i <= 5; ++i) {
            shown << (dlg.edit(i)->isVisible() && dlg.rowLabel(i)->isVisible());
            texts << dlg.edit(i)->text();
        }
        finish(d, End::OkClick, dlg.edit(1));
    });
    QVERIFY(InitConds(*s, dlg));
    EXPECT_DRIVEN(driver);
    for (int i = 1; i <= 5; ++i) {
        QCOMPARE(shown.at(i - 1), i <= rows);
        // The rows in use show 0 from the fresh problem; a hidden row is neither filled nor read.
        QCOMPARE(texts.at(i - 1), i <= rows ? QStringLiteral(" 0.00000") : QStringLiteral("7"));
        QCOMPARE(s->Init[i], 0.0);
    }
    QCOMPARE(dlg.rowLabel(1)->text(), QStringLiteral("X1 ="));
}

void TestDialogs::initialValuesAreReadRowByRow() {
    auto s = freshProblem('4');
    // Five different start values, so that a row that was kept, skipped or stored in the wrong
    // place can be told from the others.
    s->Init[1] = 1;
    s->Init[2] = 2;
    s->Init[3] = 3;
    s->Init[4] = 4;
    s->Init[5] = 5;
    InitDlg dlg;
    ModalDriver driver([&](QDialog& d) {
        dlg.edit(1)->setText("sqrt(2)");
        dlg.edit(2)->setText("2*b"); // b is 0
        // Clearing the field is not an error and does not mean 0: the row keeps its 3.
        dlg.edit(3)->clear();        // empty
        // The letter p is read as pi, so this gives about -3.14159.
        dlg.edit(4)->setText("-p");
        dlg.edit(5)->setText("99"); // hidden in the pursuit mode
        finish(d, End::Return, dlg.edit(1));
    });
    QVERIFY(InitConds(*s, dlg));
    EXPECT_DRIVEN(driver);
    // For doubles QCOMPARE allows a tiny relative difference, so a result need not match the
    // expression to the last bit.
    QCOMPARE(s->Init[1], std::sqrt(2.0));
    QCOMPARE(s->Init[2], 0.0);
    QCOMPARE(s->Init[3], 3.0);
    QCOMPARE(s->Init[4], -std::numbers::pi);
    QCOMPARE(s->Init[5], 5.0);
}

// Confirms without typing. The field shows five decimals and is read back, so 12345.678901 is
// stored as 12345.6789. The difference of 0.000001 is well above what QCOMPARE tolerates, so the
// rounding is really seen.
void TestDialogs::initialValuesRoundTripThroughTheDisplay() {
    auto s = freshProblem('2');
    s->Init[1] = 12345.678901;
    s->Init[2] = -1.5;
    InitDlg dlg;
    QString shown1, shown2;
    ModalDriver driver([&](QDialog& d) {
        shown1 = dlg.edit(1)->text();
        shown2 = dlg.edit(2)->text();
        finish(d, End::OkClick, dlg.edit(1));
    });
    QVERIFY(InitConds(*s, dlg));
    EXPECT_DRIVEN(driver);
    QCOMPARE(shown1, QStringLiteral("12345.67890"));
    QCOMPARE(shown2, QStringLiteral("-1.50000"));
    QCOMPARE(s->Init[1], 12345.6789);
    QCOMPARE(s->Init[2], -1.5);
}

void TestDialogs::initialsIsFalseOnlyWhileTheDialogIsOpen_data() {
    QTest::addColumn<End>("how");
    addEndRows("ended with");
}

void TestDialogs::initialsIsFalseOnlyWhileTheDialogIsOpen() {
    QFETCH(End, how);
    auto s = freshProblem('1');
    s->Init[1] = 0.5;
    InitDlg dlg;
    // Starts as true, so the check for false below needs the action to have read the flag.
    bool initialsWhileOpen = true;
    ModalDriver driver([&](QDialog& d) {
        initialsWhileOpen = s->Initials;
        dlg.edit(1)->setText("2*p");
        finish(d, how, dlg.edit(1));
    });
    // The return value, the restored flag and the stored value are checked for the same ending:
    // 2*p is taken with OK or Return, and 0.5 stays otherwise, but Initials is true again in each
    // case.
    QCOMPARE(InitConds(*s, dlg), confirms(how));
    EXPECT_DRIVEN(driver);
    QVERIFY(!initialsWhileOpen);
    QVERIFY(s->Initials);
    QCOMPARE(s->Init[1], confirms(how) ? 2 * std::numbers::pi : 0.5);
}

// ---------------------------------------------------------------------------------------
// Domain, step size, axes, parameters, title

void TestDialogs::domain_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<End>("how");
    QTest::addColumn<double>("dMinT");
    QTest::addColumn<double>("dMaxT");
    // Steps of 0.1 over 2000 would be 20000, more than the 10000 allowed, so the end is cut.
    QTest::newRow("end 2000 is cut to 990") << "0"
                                            << "2000" << End::OkClick << 0.0 << 990.0;
    QTest::newRow("formulas") << "-1"
                              << "3*p" << End::Return << -1.0 << 3 * std::numbers::pi;
    QTest::newRow("empty keeps") << ""
                                 << "" << End::OkClick << 0.0 << 5.0;
    // A range of length zero is accepted; the end is not moved away from the start.
    QTest::newRow("end equal to start") << "4"
                                        << "4" << End::OkClick << 4.0 << 4.0;
    QTest::newRow("cancel") << "1"
                            << "2" << End::CancelClick << 0.0 << 5.0;
}

void TestDialogs::domain() {
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(End, how);
    QFETCH(double, dMinT);
    QFETCH(double, dMaxT);
    auto s = freshProblem('1');
    DomainDlg dlg;
    TwoValueSeen seen;
    ModalDriver driver(answerTwoValues(dlg, seen, start, end, how));
    QCOMPARE(ChangeDomain(*s, dlg), confirms(how));
    EXPECT_DRIVEN(driver);
    QCOMPARE(seen.caption, QStringLiteral(" Domain"));
    QCOMPARE(seen.heading, QString());
    QCOMPARE(seen.prompt1, QStringLiteral("Start t at"));
    QCOMPARE(seen.prompt2, QStringLiteral(" End t at "));
    // Five decimals in eight characters, hence the space before a one-digit positive number.
    QCOMPARE(seen.shown1, QStringLiteral(" 0.00000"));
    QCOMPARE(seen.shown2, QStringLiteral(" 5.00000"));
    QCOMPARE(s->DMinT, dMinT);
    QCOMPARE(s->DMaxT, dMaxT);
}

void TestDialogs::stepSize_data() {
    QTest::addColumn<double>("h");
    QTest::addColumn<double>("dMaxT");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("text");
    QTest::addColumn<End>("how");
    QTest::addColumn<double>("expectedH");
    QTest::addColumn<double>("expectedDMaxT");
    QTest::newRow("0 becomes 0.1") << 0.2 << 5.0 << "0.20000"
                                   << "0" << End::OkClick << 0.1 << 5.0;
    // The sign is dropped, while 0, which has no usable size, is replaced by 0.1.
    QTest::newRow("-0.05 becomes 0.05") << 0.2 << 5.0 << "0.20000"
                                        << "-0.05" << End::Return << 0.05 << 5.0;
    QTest::newRow("empty keeps") << 0.2 << 5.0 << "0.20000"
                                 << "" << End::OkClick << 0.2 << 5.0;
    QTest::newRow("formula") << 0.2 << 5.0 << "0.20000"
                             << "p/100" << End::OkClick << std::numbers::pi / 100 << 5.0;
    // The domain is looked at again when the step is asked for: 1500 at a plotting step of 0.1 is
    // 15000 steps, and DMaxT becomes 7990.
    QTest::newRow("long domain capped to 7990") << 0.1 << 1500.0 << "0.10000"
                                                << "0.01" << End::OkClick << 0.01 << 7990.0;
    // Cancel drops the typed 3 but not the correction: the stored -0.2 still becomes 0.2. The next
    // row shows the same for the length of the domain.
    QTest::newRow("cancel still makes H positive") << -0.2 << 5.0 << "-0.20000"
                                                   << "3" << End::CancelClick << 0.2 << 5.0;
    QTest::newRow("cancel still caps") << 0.1 << 1500.0 << "0.10000"
                                       << "3" << End::Escape << 0.1 << 7990.0;
    // The width is a minimum: a number that needs more characters is shown whole, not cut.
    QTest::newRow("wide value shown in full") << 1234.5 << 5.0 << "1234.50000"
                                              << "" << End::OkClick << 1234.5 << 5.0;
}

void TestDialogs::stepSize() {
    QFETCH(double, h);
    QFETCH(double, dMaxT);
    QFETCH(QString, shown);
    QFETCH(QString, text);
    QFETCH(End, how);
    QFETCH(double, expectedH);
    QFETCH(double, expectedDMaxT);
    auto s = freshProblem('1');
    s->H = h;
    s->DMaxT = dMaxT; // Step is 0.1: 1500 / 0.1 = 15000 plotting steps
    Change1Dlg dlg;
    OneValueSeen seen;
    ModalDriver driver(answerOneValue(dlg, seen, text, how));
    // The shown text is the value before any correction, so a negative H appears with its sign,
    // "-0.20000".
    QCOMPARE(ChangeStep(*s, dlg), confirms(how));
    EXPECT_DRIVEN(driver);
    QCOMPARE(seen.caption, QStringLiteral(" Stepsize"));
    QCOMPARE(seen.prompt, QStringLiteral("Reduce stepsize to compute more values"));
    QCOMPARE(seen.shown, shown);
    QCOMPARE(s->H, expectedH);
    QCOMPARE(s->DMaxT, expectedDMaxT);
}

void TestDialogs::axesLabelsFollowThePlottedVariables_data() {
    // horAns and verAns tell which variable is plotted across and upwards: 0 stands for t, 1 to 5
    // for X1 to X5.
    QTest::addColumn<char>("choice");
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("horAns");
    QTest::addColumn<int>("verAns");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("one equation") << '1' << 1 << 0 << 1
                                  << QStringList{"Min t=", "Max t=", "Min X1=", "Max X1="};
    QTest::newRow("two, X1 across")
        << '2' << 2 << 1 << 2 << QStringList{"Min X1=", "Max X1=", "Min X2=", "Max X2="};
    QTest::newRow("two, X2 across")
        << '2' << 2 << 2 << 1 << QStringList{"Min X2=", "Max X2=", "Min X1=", "Max X1="};
    QTest::newRow("five, t across")
        << '3' << 5 << 0 << 3 << QStringList{"Min t=", "Max t=", "Min X3=", "Max X3="};
    // In the pursuit mode HorAns and VerAns are not used for the labels: 1 across still reads "Min
    // t =", with the space before the sign that the other labels lack.
    QTest::newRow("pursuit keeps the designed labels")
        << '4' << 4 << 1 << 2 << QStringList{"Min t =", "Max t =", "Min X1 =", "Max X1 ="};
}

void TestDialogs::axesLabelsFollowThePlottedVariables() {
    QFETCH(char, choice);
    QFETCH(int, m);
    QFETCH(int, horAns);
    QFETCH(int, verAns);
    QFETCH(QStringList, labels);
    auto s = freshProblem(choice, m);
    s->HorAns = horAns;
    s->VerAns = verAns;
    AxesDlg dlg;
    QStringList seen, fields;
    ModalDriver driver([&](QDialog& d) {
        for (int i = 1; i <= 4; ++i) {
            seen << dlg.label(i)->text();
            fields << dlg.edit(i)->text();
        }
        finish(d, End::CancelClick, dlg.edit(1));
    });
    ChangeAxes(*s, dlg);
    EXPECT_DRIVEN(driver);
    QCOMPARE(seen, labels);
    // The outer parentheses keep the commas between the braces from being taken for separate macro
    // arguments.
    QCOMPARE(fields, (QStringList{"-5.00000", " 5.00000", "-5.00000", " 5.00000"}));
}

void TestDialogs::axesCorrections_data() {
    QTest::addColumn<char>("choice");
    QTest::addColumn<double>("step");
    QTest::addColumn<QList<double>>("before"); // MinX, MaxX, MinY, MaxY
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<End>("how");
    QTest::addColumn<QList<double>>("after");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<double>("expectedStep");
    using L = QList<double>;
    const L start{-5, 5, -5, 5};
    // The maximum becomes 3 + 1 = 4. The horizontal range is then 1 long, and the new step is a
    // hundredth of it, 0.01.
    QTest::newRow("min 3 max 3") << '2' << 0.1 << start << QStringList{"3", "3", "", ""}
                                 << End::OkClick << L{3, 4, -5, 5} << true << 0.01;
    // A hundredth of 100 would be 1, so the upper limit of 0.125 applies.
    QTest::newRow("0 to 100: step capped") << '2' << 0.1 << start << QStringList{"0", "100", "", ""}
                                           << End::Return << L{0, 100, -5, 5} << true << 0.125;
    // Just the vertical range changes, 2 and 1 becoming 2 and 3. The step comes from the
    // horizontal range, still 10 long, and stays 0.1.
    QTest::newRow("vertical repaired") << '2' << 0.1 << start << QStringList{"", "", "2", "1"}
                                       << End::OkClick << L{-5, 5, 2, 3} << true << 0.1;
    // Without a change the step is not worked out anew, which would give 10 / 100 = 0.1; the old
    // 0.2 is merely brought down to the limit.
    QTest::newRow("no change keeps step but caps it")
        << '2' << 0.2 << start << QStringList{"", "", "", ""} << End::OkClick << start << false
        << 0.125;
    // What counts is the value, not the text: "10/2" equals the old maximum of 5, so nothing has
    // changed.
    QTest::newRow("same value typed is no change")
        << '3' << 0.1 << start << QStringList{"-5", "10/2", "", ""} << End::OkClick << start
        << false << 0.1;
    QTest::newRow("one equation") << '1' << 0.1 << start << QStringList{"0", "8", "", ""}
                                  << End::OkClick << L{0, 8, -5, 5} << true << 0.08;
    QTest::newRow("one equation cancelled") << '1' << 0.1 << start << QStringList{"0", "8", "", ""}
                                            << End::CancelClick << start << false << 0.1;
    // Cancel leaves the problem wholly alone here, without the corrections that the step and speed
    // ratio dialogs make even then.
    QTest::newRow("cancelled: nothing changes, not even an inverted range")
        << '2' << 0.2 << L{7, 2, 1, 1} << QStringList{"0", "9", "", ""} << End::Escape
        << L{7, 2, 1, 1} << false << 0.2;
}

void TestDialogs::axesCorrections() {
    QFETCH(char, choice);
    QFETCH(double, step);
    QFETCH(QList<double>, before);
    QFETCH(QStringList, texts);
    QFETCH(End, how);
    QFETCH(QList<double>, after);
    QFETCH(bool, changed);
    QFETCH(double, expectedStep);
    auto s = freshProblem(choice, choice == '3' ? 3 : 2);
    s->Step = step;
    s->MinX = before[0];
    s->MaxX = before[1];
    s->MinY = before[2];
    s->MaxY = before[3];
    s->DMaxT = 2; // in the one-equation mode it follows MaxX when the dialog is confirmed
    AxesDlg dlg;
    ModalDriver driver([&](QDialog& d) {
        // An empty text in the table empties the field, which means that the old limit is kept;
        // the field is not left with the number it was showing.
        for (int i = 1; i <= 4; ++i)
            if (!texts.at(i - 1).isEmpty())
                dlg.edit(i)->setText(texts.at(i - 1));
            else
                dlg.edit(i)->clear();
        finish(d, how, dlg.edit(1));
    });
    s->AxesChanged = true; // a change of an earlier use must not count
    const AxesResult r = ChangeAxes(*s, dlg);
    EXPECT_DRIVEN(driver);
    QCOMPARE(r.accepted, confirms(how));
    QCOMPARE((QList<double>{s->MinX, s->MaxX, s->MinY, s->MaxY}), after);
    QCOMPARE(s->AxesChanged, changed);
    QCOMPARE(r.axesChanged, changed);
    QCOMPARE(s->Step, expectedStep);
    // In the one-equation mode the horizontal axis is t, so a confirmed maximum becomes the end of
    // the domain too: 8 in that row. Elsewhere the 2 set above stays.
    QCOMPARE(s->DMaxT, choice == '1' && confirms(how) ? s->MaxX : 2.0);
}

void TestDialogs::parameterLabelTexts_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // The value has three decimals in eight characters. Zero keeps this form, though it is below
    // the limit for small numbers.
    QTest::newRow("a = 0") << 1 << 0.0 << "a=   0.000";
    // A value other than zero whose size is below 0.001 is written with an exponent, so that it
    // does not appear as 0.001 or 0.000.
    QTest::newRow("b = 0.0005") << 2 << 0.0005 << "b=5.000E-04";
    QTest::newRow("c = 12345678") << 3 << 12345678.0 << "c=1.235E+07";
    QTest::newRow("d = 2.5") << 4 << 2.5 << "d=   2.500";
    // With three decimals this is 1234567.500, eleven characters; the value is cut to ten and
    // loses its last digit.
    QTest::newRow("e = 1234567.5, cut to 10") << 5 << 1234567.5 << "e=1234567.50";
    QTest::newRow("f has a space") << 6 << -1.0 << "f =  -1.000";
    // The limits themselves belong to the plain form: 0.001 and 10000000 are written without an
    // exponent, the values just beyond them with one.
    QTest::newRow("0.001 is not small") << 1 << 0.001 << "a=   0.001";
    QTest::newRow("just below 0.001") << 1 << 0.00099 << "a=9.900E-04";
    QTest::newRow("-0.0005") << 2 << -0.0005 << "b=-5.000E-04";
    QTest::newRow("10000000 is not large") << 3 << 10000000.0 << "c=10000000.0";
    QTest::newRow("just above 10000000") << 3 << 10000001.0 << "c=1.000E+07";
}

void TestDialogs::parameterLabelTexts() {
    QFETCH(int, index);
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(ParameterLabelText(index, value)), text);
}

// Confirms the same dialog three times on one problem, since whether a label is rewritten depends
// on what the previous run stored. The label of a is the special case: it is rewritten when it
// changed and also while a is 0.
void TestDialogs::parametersRewriteChangedLabelsAndAlwaysA() {
    auto s = freshProblem('2');
    ParamDlg dlg;
    QStringList shown;
    ModalDriver driver([&](QDialog& d) {
        for (int i = 1; i <= 6; ++i)
            shown << dlg.edit(i)->text();
        dlg.edit(1)->setText("0");
        dlg.edit(2)->setText("0.0005");
        dlg.edit(3)->setText("12345678");
        dlg.edit(4)->setText("2.5");
        dlg.edit(5)->setText("1234567.5");
        dlg.edit(6)->clear(); // empty: keeps 0, label untouched
        finish(d, End::OkClick, dlg.edit(1));
    });
    ParametersResult r = ChangeParameters(*s, dlg);
    EXPECT_DRIVEN(driver);
    QCOMPARE(shown, QStringList(6, QStringLiteral(" 0.00000")));
    QVERIFY(r.accepted);
    QVERIFY(r.invalidate);
    // A null entry stands for a label that must not be rewritten. The array and r.labels count
    // from 0, the fields and Par from 1, so expected[2] belongs to edit(3) and Par[3].
    const char* expected[6] = {"a=   0.000", "b=5.000E-04",  "c=1.235E+07",
                               "d=   2.500", "e=1234567.50", nullptr};
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(r.labels[i].rewrite, expected[i] != nullptr);
        if (expected[i]) QCOMPARE(r.labels[i].text, std::string(expected[i]));
    }
    QCOMPARE(s->Par[3], 12345678.0);
    // The confirmed table is also copied to the single values A to F that the formulas read.
    QCOMPARE(s->C, 12345678.0);

    // Confirmed again without a change: only a's label (still 0) is written again.
    ModalDriver again([&](QDialog& d) { finish(d, End::Return, dlg.edit(1)); });
    r = ChangeParameters(*s, dlg);
    EXPECT_DRIVEN(again);
    QVERIFY(r.labels[0].rewrite);
    QCOMPARE(r.labels[0].text, std::string("a=   0.000"));
    for (int i = 1; i < 6; ++i)
        QVERIFY(!r.labels[i].rewrite);
    QCOMPARE(s->Par[2], 0.0005); // the display 0.00050 reads back exactly

    // A non-zero a that stays is not rewritten; a changed f gets the "f =" prefix.
    s->Par[1] = 2;
    ModalDriver third([&](QDialog& d) {
        dlg.edit(6)->setText("-3");
        finish(d, End::OkClick, dlg.edit(1));
    });
    r = ChangeParameters(*s, dlg);
    EXPECT_DRIVEN(third);
    QVERIFY(!r.labels[0].rewrite);
    QVERIFY(r.labels[5].rewrite);
    QCOMPARE(r.labels[5].text, std::string("f =  -3.000"));
}

// The table Par and the values A to F can differ when the dialog opens. Cancel ignores the typed 7
// but still copies Par over A to F, so the 99s disappear and invalidate is set.
void TestDialogs::parametersCopyToFormulaValuesEvenOnCancel() {
    auto s = freshProblem('1');
    s->Par[1] = 1.5;
    s->Par[6] = -2;
    s->A = 99; // left from a previous problem
    s->F = 99;
    ParamDlg dlg;
    ModalDriver driver([&](QDialog& d) {
        dlg.edit(1)->setText("7");
        finish(d, End::Escape, dlg.edit(1));
    });
    const ParametersResult r = ChangeParameters(*s, dlg);
    EXPECT_DRIVEN(driver);
    QVERIFY(!r.accepted);
    QVERIFY(r.invalidate);
    for (const auto& label : r.labels)
        QVERIFY(!label.rewrite);
    QCOMPARE(s->Par[1], 1.5);
    QCOMPARE(s->A, 1.5);
    QCOMPARE(s->F, -2.0);
}

void TestDialogs::parameterFieldsReadTheValuesFromBeforeTheDialog() {
    // The formulas read A .. F, which take the new table only once every field was read: a
    // field that names another parameter sees its value from before the dialog.
    auto s = freshProblem('1');
    s->Par[1] = 1;
    s->A = 1;
    // B is 10 while Par[2] is left alone, which shows that the fields read A to F and not the
    // table: "b+a" gives 10 + 1 = 11. With the newly typed values it would be 2 + 3 = 5.
    s->B = 10;
    ParamDlg dlg;
    ModalDriver driver([&](QDialog& d) {
        dlg.edit(1)->setText("3");
        dlg.edit(2)->setText("a*2");
        dlg.edit(3)->setText("b+a");
        finish(d, End::OkClick, dlg.edit(1));
    });
    const ParametersResult r = ChangeParameters(*s, dlg);
    EXPECT_DRIVEN(driver);
    QVERIFY(r.accepted);
    QCOMPARE(s->Par[1], 3.0);
    QCOMPARE(s->Par[2], 2.0);  // a was still 1
    QCOMPARE(s->Par[3], 11.0); // b was still 10
    QCOMPARE(s->A, 3.0);
    QCOMPARE(s->B, 2.0);
    QCOMPARE(s->C, 11.0);
    QCOMPARE(r.labels[1].text, std::string("b=   2.000"));
}

void TestDialogs::titleIsCutToFiftyCharacters() {
    auto s = freshProblem('1');
    s->Title = "Old";
    Change1Dlg dlg;
    const QString longTitle =
        QStringLiteral("Damped oscillator x'' + 0.2 x' + x = 0, a = 2.5, b = 7");
    // Guards the test itself: a title of 50 characters or fewer would pass without being cut.
    QVERIFY(longTitle.size() > 50);
    OneValueSeen seen;
    ModalDriver driver(answerOneValue(dlg, seen, longTitle, End::Return));
    QVERIFY(ChangeTitle(*s, dlg));
    EXPECT_DRIVEN(driver);
    QCOMPARE(seen.caption, QStringLiteral("Graph Title"));
    QCOMPARE(seen.prompt, QStringLiteral("Enter a Title"));
    QCOMPARE(seen.shown, QStringLiteral("Old"));
    QCOMPARE(QString::fromStdString(s->Title), longTitle.left(50));

    ModalDriver cancelled([&](QDialog& d) {
        dlg.edit1()->setText("New");
        finish(d, End::CancelClick, dlg.edit1());
    });
    // The title still is the shortened one from the first run, so both a stored "New" and a lost
    // title would be noticed.
    QVERIFY(!ChangeTitle(*s, dlg));
    EXPECT_DRIVEN(cancelled);
    QCOMPARE(QString::fromStdString(s->Title), longTitle.left(50));

    // Letters beyond ASCII take two bytes each in the stored text, and count one each.
    const QString accented = QString(47, QChar(u'x')) + QStringLiteral("\u00e4\u00f6\u00fc\u00e9");
    // The text has 47 + 4 = 51 characters but 47 + 8 = 55 bytes in UTF-8. Keeping 50 characters
    // leaves 53 bytes; a cut at 50 bytes would keep the first accented letter and split the second
    // in two.
    ModalDriver wide([&](QDialog& d) {
        dlg.edit1()->setText(accented);
        finish(d, End::OkClick, dlg.edit1());
    });
    QVERIFY(ChangeTitle(*s, dlg));
    EXPECT_DRIVEN(wide);
    QCOMPARE(QString::fromUtf8(s->Title.data(), qsizetype(s->Title.size())), accented.left(50));
}

// ---------------------------------------------------------------------------------------
// The shared one- and two-value dialogs

void TestDialogs::axisLabelsAreTakenAsTyped() {
    auto s = freshProblem('1');
    s->HorStr = "time";
    s->VertStr = "x";
    DomainDlg dlg;
    dlg.SetClientSize(200, 100); // a previous use left another size
    TwoValueSeen seen;
    // The first text has spaces at both ends and the second is empty, to show that labels are
    // neither trimmed nor kept when emptied, unlike the number fields, where an empty text keeps
    // the old value.
    ModalDriver driver(answerTwoValues(dlg, seen, " t in s ", QString(), End::OkClick));
    QVERIFY(LabelTheAxes(*s, dlg));
    EXPECT_DRIVEN(driver);
    QCOMPARE(seen.caption, QStringLiteral("Axes Labels"));
    QCOMPARE(seen.heading, QStringLiteral("Place labels on the Axes"));
    QCOMPARE(seen.prompt1, QStringLiteral("Horizontal"));
    QCOMPARE(seen.prompt2, QStringLiteral(" Vertical "));
    QCOMPARE(seen.shown1, QStringLiteral("time"));
    QCOMPARE(seen.shown2, QStringLiteral("x"));
    // The command sets its own size, whatever the dialog had before.
    QCOMPARE(seen.size, QSize(347, 221));
    QCOMPARE(s->HorStr, std::string(" t in s "));
    QCOMPARE(s->VertStr, std::string());

    ModalDriver cancelled([&](QDialog& d) {
        dlg.edit1()->setText("other");
        finish(d, End::Close, dlg.edit1());
    });
    QVERIFY(!LabelTheAxes(*s, dlg));
    EXPECT_DRIVEN(cancelled);
    QCOMPARE(s->HorStr, std::string(" t in s "));
}

void TestDialogs::verticalLinePosition_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<End>("how");
    QTest::addColumn<double>("xVert");
    QTest::newRow("number") << "1.5" << End::OkClick << 1.5;
    QTest::newRow("formula") << "2*p" << End::Return << 2 * std::numbers::pi;
    // The start value -0.25 is set in the test below; it stays for an emptied field, even with OK,
    // and for Cancel.
    QTest::newRow("empty keeps") << "" << End::OkClick << -0.25;
    QTest::newRow("cancel") << "3" << End::CancelClick << -0.25;
}

void TestDialogs::verticalLinePosition() {
    QFETCH(QString, text);
    QFETCH(End, how);
    QFETCH(double, xVert);
    auto s = freshProblem('1');
    s->XVert = -0.25;
    Change1Dlg dlg;
    OneValueSeen seen;
    ModalDriver driver(answerOneValue(dlg, seen, text, how));
    QCOMPARE(AskVerticalLine(*s, dlg), confirms(how));
    EXPECT_DRIVEN(driver);
    QCOMPARE(seen.caption, QStringLiteral("Vertical Line"));
    QCOMPARE(seen.prompt, QStringLiteral("Draw a Vertical Line at X="));
    // This command shows two decimals in six characters, hence the one space before the minus
    // sign.
    QCOMPARE(seen.shown, QStringLiteral(" -0.25"));
    QCOMPARE(s->XVert, xVert);
}

void TestDialogs::speedRatio_data() {
    QTest::addColumn<double>("start");
    QTest::addColumn<QString>("text");
    QTest::addColumn<End>("how");
    QTest::addColumn<double>("purSpeed");
    QTest::newRow("number") << 1.0 << "1.2" << End::OkClick << 1.2;
    QTest::newRow("negative made positive") << 1.0 << "-2" << End::Return << 2.0;
    // As with the step size, the sign is corrected even on Escape: the stored -3 becomes 3 and the
    // typed 5 is ignored.
    QTest::newRow("cancel still makes it positive") << -3.0 << "5" << End::Escape << 3.0;
}

void TestDialogs::speedRatio() {
    QFETCH(double, start);
    QFETCH(QString, text);
    QFETCH(End, how);
    QFETCH(double, purSpeed);
    auto s = freshProblem('4');
    s->PurSpeed = start;
    Change1Dlg dlg;
    OneValueSeen seen;
    ModalDriver driver(answerOneValue(dlg, seen, text, how));
    QCOMPARE(AskSpeedRatio(*s, dlg), confirms(how));
    EXPECT_DRIVEN(driver);
    QCOMPARE(seen.caption, QStringLiteral(" Speed Ratio"));
    QCOMPARE(seen.prompt, QStringLiteral("Ratio of Pursuer's speed to Pursued's speed"));
    // The field shows the ratio as stored, before it is made positive, with two decimals in five
    // characters.
    QCOMPARE(seen.shown, start < 0 ? QStringLiteral("-3.00") : QStringLiteral(" 1.00"));
    QCOMPARE(s->PurSpeed, purSpeed);
}

void TestDialogs::fieldSelectsItsTextWhenFocused() {
    auto s = freshProblem('1');
    s->XVert = 1;
    Change1Dlg dlg;
    bool focused = false, selectedOnShow = false, selectedAfterClick = false;
    ModalDriver driver([&](QDialog& d) {
        // Focus and the selection that comes with it exist only once the window is active, so the
        // first two flags are read after this wait.
        QVERIFY(QTest::qWaitForWindowActive(&d));
        focused = QApplication::focusWidget() == dlg.edit1();
        selectedOnShow = dlg.edit1()->selectedText() == QStringLiteral("  1.00");
        // Focus elsewhere, then click into the field: the whole text is selected again.
        dlg.okButton()->setFocus();
        QTest::mouseClick(dlg.edit1(), Qt::LeftButton, {}, QPoint(10, 10));
        // The selection may come after the click has been handled, so the check is repeated for a
        // while. If it fails, the lambda is left here and selectedAfterClick stays false.
        QTRY_VERIFY(dlg.edit1()->selectedText() == QStringLiteral("  1.00"));
        selectedAfterClick = true;
        // Typing replaces the selected text.
        QTest::keyClicks(dlg.edit1(), "4");
        finish(d, End::Return, dlg.edit1());
    });
    QVERIFY(AskVerticalLine(*s, dlg));
    EXPECT_DRIVEN(driver);
    QVERIFY(focused);
    QVERIFY(selectedOnShow);
    QVERIFY(selectedAfterClick);
    // The typed 4 alone is the result: had the text not been selected, the 4 would have been added
    // to the digits of "  1.00".
    QCOMPARE(s->XVert, 4.0);
}

void TestDialogs::oneValueDialogIsCleanedUpBetweenUses() {
    auto s = freshProblem('1');
    Change1Dlg dlg;
    // Another command (the Y editor) gave the small label a text and disabled the field.
    dlg.SetLabel2(QStringLiteral("Y="));
    dlg.edit1()->setEnabled(false);
    QString label2;
    bool enabled = false;
    // label2 starts out empty, which is also the expected result, so EXPECT_DRIVEN below matters:
    // it shows that the label was really read.
    ModalDriver driver([&](QDialog& d) {
        label2 = dlg.label2()->text();
        enabled = dlg.edit1()->isEnabled();
        dlg.edit1()->setText("0.05");
        finish(d, End::Return, dlg.edit1());
    });
    QVERIFY(ChangeStep(*s, dlg));
    EXPECT_DRIVEN(driver);
    QCOMPARE(label2, QString());
    QVERIFY(enabled);
    QCOMPARE(s->H, 0.05);
}

KIVO_WIDGET_TEST_MAIN(TestDialogs)

#include "test_dialogs.moc"

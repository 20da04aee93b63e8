// GUI tests of the editors of Y(t) and Z(t) and of the previous-functions dialog, driven as
// a user drives them.
#include "base/problem_state.h"
#include "common/dialog_ending.h"
#include "common/fresh_problem.h"
#include "common/modal_driver.h"
#include "dialogs/change1_dlg.h"
#include "dialogs/func_dlg.h"
#include "dialogs/problem_dialogs.h"
#include "dialogs/z_form.h"
#include "graph/function_commands.h"
#include "graph/qt_color.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QtTest>

#include <memory>
#include <numbers>

using namespace kivo;
using namespace kivo::test;

namespace {

using kivo::test::freshProblem;

/// What the Y editor showed when it was answered.
struct EditorSeen {
    QString caption, prompt, label2, shown;
    QSize size;
    QPoint pos;
    int fieldWidth = 0;
};

// Builds the action for a ModalDriver: it copies what the dialog shows into seen, then types text
// and ends the dialog by how. The copy comes first because setText replaces the formula that the
// command put into the field. dlg and seen are held by reference and have to outlive the driver;
// text and how are held by value.
ModalDriver::DialogAction answerEditor(Change1Dlg& dlg, EditorSeen& seen, QString text, End how) {
    return [&dlg, &seen, text, how](QDialog& d) {
        seen = {d.windowTitle(),
                dlg.label1()->text(),
                dlg.label2()->text(),
                dlg.edit1()->text(),
                d.size(),
                d.pos(),
                dlg.edit1()->width()};
        dlg.edit1()->setText(text);
        finish(d, how, dlg.edit1(), dlg.okButton(), dlg.cancelButton());
    };
}

// A macro and not a function, because a failing QVERIFY2 returns from the function it stands in,
// which here is the test slot itself. It goes before the checks of recorded values, which would
// otherwise fail on empty strings and hide the cause.
#define EXPECT_DRIVEN(driver)                                                                      \
    do {                                                                                           \
        QVERIFY2((driver).acted(), "no modal dialog was shown");                                   \
        QVERIFY2(!(driver).timedOut(), "the dialog was left open");                                \
    } while (0)

} // namespace

// Qt Test runs the private slots as tests and pairs a slot with the one of the same name plus
// _data, which supplies its rows. Renaming one of a pair without the other separates the test from
// its data.
class TestFunctionDialogs : public QObject {
    Q_OBJECT

private slots:
    void yEditor_data();
    void yEditor();
    void yEditorAfterAnErrorIsResizedForGood();
    void oneValueDialogHasNoEmptyBandAndYStandsClear();
    void previousFunctions_data();
    void previousFunctions();
    void previousFunctionsOutsideTheEquationModes();
    void zEditorShowsTheProblemWithoutBlocking();
    void zEditorLayout();
    void zEditorReadsItsFields_data();
    void zEditorReadsItsFields();
    void zEditorEndedWithoutOkChangesNothing_data();
    void zEditorEndedWithoutOkChangesNothing();
};

// ---------------------------------------------------------------------------------------
// The Y editor

void TestFunctionDialogs::oneValueDialogHasNoEmptyBandAndYStandsClear() {
    Change1Dlg dlg;
    dlg.SetLabel2(QStringLiteral("Y="));
    // 321 is the width that FixTheFunction leaves behind, as yEditorAfterAnErrorIsResizedForGood
    // checks, so the layout is tested as designed and as widened.
    for (int width : {Change1Dlg::kDesignedWidth, 321}) {
        dlg.SetClientSize(width, dlg.height());
        // The buttons end the dialog, with a margin but no empty band below them.
        const int below = dlg.height() - dlg.okButton()->geometry().bottom() - 1;
        // QRect::bottom() is the last row inside the button, hence the extra 1 taken off above. A
        // button on rows 100 to 121 of a dialog 132 high leaves 132 - 121 - 1 = 10 free rows,
        // which passes.
        QVERIFY2(below >= 8 && below <= 16, qPrintable(QString::number(below)));
        // "Y=" stands left of its field with a gap, on the field's line.
        const QRect y = dlg.label2()->geometry(), field = dlg.edit1()->geometry();
        QVERIFY(y.width() > 1);
        // At least four clear columns are asked for: with the label ending in column 20, the field
        // may start at 25 but not at 24.
        QVERIFY2(y.right() + 4 < field.left(), qPrintable(QString::number(y.right())));
        QVERIFY(y.left() >= 0);
        QVERIFY(y.top() >= field.top() && y.bottom() <= field.bottom());
    }
}

// The columns formula and newFunc are what the problem has to hold afterwards; yEditor starts from
// "t+1" with NewFunc set.
void TestFunctionDialogs::yEditor_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<End>("how");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<bool>("newFunc");
    QTest::newRow("a new formula, OK") << "t*t" << End::OkClick << "t*t" << true;
    QTest::newRow("a new formula, Return") << "sin(t)" << End::Return << "sin(t)" << true;
    // Confirming an unchanged text is not a new function: NewFunc is cleared on opening and stays
    // false.
    QTest::newRow("the same formula") << "t+1" << End::OkClick << "t+1" << false;
    QTest::newRow("only a letter case changed") << "T+1" << End::OkClick << "T+1" << true;
    // An emptied field is stored as "0", which differs from "t+1" and so counts as new.
    QTest::newRow("an empty field") << "" << End::OkClick << "0" << true;
    QTest::newRow("an unreadable formula, unchecked") << "t+" << End::OkClick << "t+" << true;
    // In the three rows ended without OK the typed text is dropped, yet NewFunc still ends false,
    // because it was cleared before the answer was known.
    QTest::newRow("Escape") << "t*t" << End::Escape << "t+1" << false;
    QTest::newRow("Cancel") << "t*t" << End::CancelClick << "t+1" << false;
    QTest::newRow("closed") << "t*t" << End::Close << "t+1" << false;
}

void TestFunctionDialogs::yEditor() {
    QFETCH(QString, typed);
    QFETCH(End, how);
    QFETCH(QString, formula);
    QFETCH(bool, newFunc);
    auto s = freshProblem('1');
    s->SFunc = "t+1";
    s->NewFunc = true; // opening the editor clears it
    Change1Dlg dlg;
    EditorSeen seen;
    // The driver has to exist before ChangeFunc is called, since that call does not return until
    // the dialog has been ended.
    ModalDriver driver([&](QDialog& d) { answerEditor(dlg, seen, typed, how)(d); });
    const bool accepted = ChangeFunc(*s, dlg);
    EXPECT_DRIVEN(driver);
    QCOMPARE(accepted, confirms(how));
    QCOMPARE(seen.caption, QStringLiteral("Function Editor"));
    QCOMPARE(seen.prompt, QStringLiteral("Edit your function of t"));
    QCOMPARE(seen.label2, QStringLiteral("Y="));
    QCOMPARE(seen.shown, QStringLiteral("t+1"));
    QCOMPARE(QString::fromStdString(s->SFunc), formula);
    QCOMPARE(s->NewFunc, newFunc);
}

// Runs the error form and then an ordinary command on the same Change1Dlg, to tell what the error
// form leaves behind (the width) from what the next command sets anew (label and position). The
// inner scope destroys the first driver before the second one is made.
void TestFunctionDialogs::yEditorAfterAnErrorIsResizedForGood() {
    auto s = freshProblem('1');
    s->SFunc = "2*(t";
    Change1Dlg dlg;
    EditorSeen seen;
    {
        ModalDriver driver(
            [&](QDialog& d) { answerEditor(dlg, seen, QStringLiteral("2*t"), End::OkClick)(d); });
        QVERIFY(FixTheFunction(*s, dlg));
        EXPECT_DRIVEN(driver);
    }
    QCOMPARE(seen.prompt, QStringLiteral("ERROR...Check your Function"));
    QCOMPARE(seen.caption, QStringLiteral("Function Editor"));
    QCOMPARE(seen.label2, QStringLiteral("Y="));
    QCOMPARE(seen.shown, QStringLiteral("2*(t"));
    QCOMPARE(seen.size, QSize(321, Change1Dlg::kClientHeight));
    QCOMPARE(seen.fieldWidth, 273);
    // The error form opens at a fixed place instead of the centre.
    QCOMPARE(seen.pos, QPoint(74, 321));
    QCOMPARE(s->SFunc, std::string("2*t"));
    QVERIFY(s->NewFunc);

    // The next use of the dialog keeps the size, loses the "Y=", and is centred again.
    ModalDriver driver([&](QDialog& d) { answerEditor(dlg, seen, "0.05", End::OkClick)(d); });
    ChangeStep(*s, dlg);
    EXPECT_DRIVEN(driver);
    QCOMPARE(seen.size.width(), 321);
    QCOMPARE(seen.fieldWidth, 273);
    QCOMPARE(seen.label2, QString());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Compares the dialog's horizontal middle with that of the screen, within 40 pixels. On a
    // screen with columns 0 to 799 the middle is 399; a dialog still at x = 74 would have its
    // middle at 74 + 160 = 234 and fail.
    QVERIFY(std::abs(seen.pos.x() + seen.size.width() / 2 - screen.center().x()) <= 40);
}

// ---------------------------------------------------------------------------------------
// Previous functions

void TestFunctionDialogs::previousFunctions_data() {
    QTest::addColumn<char>("mode");
    QTest::addColumn<int>("row");
    QTest::addColumn<End>("how");
    QTest::addColumn<bool>("takesTheRow");
    // Row 1 confirmed counts as no choice: formula, colour and list stay as they were.
    QTest::newRow("first row, OK") << '1' << 1 << End::OkClick << false;
    QTest::newRow("third row, OK") << '1' << 3 << End::OkClick << true;
    QTest::newRow("fifth row, Return") << '2' << 5 << End::Return << true;
    QTest::newRow("second row, three to five") << '3' << 2 << End::OkClick << true;
    QTest::newRow("fourth row, Cancel") << '2' << 4 << End::CancelClick << false;
    QTest::newRow("fourth row, Escape") << '2' << 4 << End::Escape << false;
}

void TestFunctionDialogs::previousFunctions() {
    QFETCH(char, mode);
    QFETCH(int, row);
    QFETCH(End, how);
    QFETCH(bool, takesTheRow);
    auto s = freshProblem(mode);
    const Color colours[5] = {colors::Blue, colors::Green, colors::Purple, colors::Red,
                              colors::Lime};
    for (int k = 1; k <= 5; ++k)
        s->FStr[k] = FuncRec{"f" + std::to_string(k) + "(t)", colours[k - 1]};
    s->SFunc = "now";
    s->DColor = colors::Navy;
    s->NewFunc = true;
    s->FBtn = 1;
    const FuncArray before = s->FStr;

    FuncDlg dlg;
    // With button 4 checked beforehand, firstChecked can come out true only if the command itself
    // selects row 1 again.
    dlg.radioButton(4)->setChecked(true); // left from an earlier showing
    QStringList texts;
    QList<QColor> shownColours;
    bool firstChecked = false;
    QString caption;
    ModalDriver driver([&](QDialog& d) {
        caption = d.windowTitle();
        firstChecked = dlg.radioButton(1)->isChecked();
        for (int k = 1; k <= 5; ++k) {
            texts << dlg.formulaLabel(k)->text();
            shownColours << dlg.formulaLabel(k)->palette().color(QPalette::WindowText);
            // A failing QVERIFY in here leaves just the lambda, before finish() is reached, so the
            // dialog is still open at that moment.
            QVERIFY(dlg.secondLabel(k)->text().isEmpty());
        }
        QTest::mouseClick(dlg.radioButton(row), Qt::LeftButton);
        finish(d, how, dlg.radioButton(row), dlg.okButton(), dlg.cancelButton());
    });
    DisplayFuncs(*s, dlg);
    EXPECT_DRIVEN(driver);

    QCOMPARE(caption, QStringLiteral("  Previous Functions"));
    QVERIFY(firstChecked);
    for (int k = 1; k <= 5; ++k) {
        QCOMPARE(texts[k - 1], QString::fromStdString(before[k].Formula));
        QCOMPARE(shownColours[k - 1], ToQColor(before[k].Color));
    }
    // FBtn follows the click even when the dialog is cancelled, and NewFunc is cleared in every
    // row of the table.
    QCOMPARE(s->FBtn, row);
    QVERIFY(!s->NewFunc);
    if (takesTheRow) {
        QCOMPARE(s->SFunc, before[row].Formula);
        QCOMPARE(s->DColor, before[row].Color);
        QCOMPARE(s->FStr[1], before[row]);
        // The chosen entry is put in front and the former entries move down one place, the fifth
        // dropping out. Choosing row 3 of f1 to f5 gives f3, f1, f2, f3, f4: the entry is copied
        // to the front, not removed from its old place in the order.
        for (int k = 2; k <= 5; ++k)
            QCOMPARE(s->FStr[k], before[k - 1]);
    } else {
        QCOMPARE(s->SFunc, std::string("now"));
        QCOMPARE(s->DColor, colors::Navy);
        QVERIFY(s->FStr == before);
    }
}

// In mode '4' the stored list is not offered. The labels are filled by hand first, so an empty
// third label proves that the command blanked it, and "kept" must reach neither SFunc nor the
// first slot although row 3 is confirmed.
void TestFunctionDialogs::previousFunctionsOutsideTheEquationModes() {
    auto s = freshProblem('4');
    s->FStr[3] = FuncRec{"kept", colors::Red};
    FuncDlg dlg;
    dlg.ShowEntries(s->FStr); // an earlier showing
    QString third;
    ModalDriver driver([&](QDialog& d) {
        third = dlg.formulaLabel(3)->text();
        QTest::mouseClick(dlg.radioButton(3), Qt::LeftButton);
        QTest::mouseClick(dlg.okButton(), Qt::LeftButton);
        (void)d;
    });
    DisplayFuncs(*s, dlg);
    EXPECT_DRIVEN(driver);
    QVERIFY(third.isEmpty());
    QCOMPARE(s->SFunc, std::string("0"));
    QCOMPARE(s->FStr[1].Formula, std::string("0"));
}

// ---------------------------------------------------------------------------------------
// The Z editor

void TestFunctionDialogs::zEditorShowsTheProblemWithoutBlocking() {
    auto s = freshProblem('2');
    s->Z1Str = "sin(t)";
    s->Z2Str = "(t-2)/3";
    s->Period = 100;
    s->Cut = -1.5; // shown as it is, whatever it is
    ZForm form(*s);
    QVERIFY(!form.isVisible());
    // ChangeZ returns with the form still open and not modal, so the Z tests need no ModalDriver
    // and work on the form directly.
    form.ChangeZ();
    QVERIFY(form.isVisible());
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QCOMPARE(form.windowTitle(), QStringLiteral("Editor For Z(t)..with  2 Samples"));
    QCOMPARE(form.z1Edit()->text(), QStringLiteral("sin(t)"));
    QCOMPARE(form.z2Edit()->text(), QStringLiteral("(t-2)/3"));
    // Numbers are shown with five decimals in at least eight characters: 6 gives " 6.00000" with a
    // leading space, while 100 needs nine characters and is shown whole.
    QCOMPARE(form.periodEdit()->text(), QStringLiteral("100.00000"));
    QCOMPARE(form.cutEdit()->text(), QStringLiteral("-1.50000"));
    // Focus arrives with window activation, through the event loop, so the check is repeated for a
    // while instead of made once.
    QTRY_VERIFY(form.z1Edit()->hasFocus());
    QCOMPARE(form.z1Edit()->selectedText(), QStringLiteral("sin(t)"));

    // The pictures hold the two sample sketches.
    DrawingSurface left, right;
    DrawZSamples(left, right);
    // Both images are brought to one format first, because QImage also compares formats and the
    // pixmap may store its pixels differently.
    QCOMPARE(form.leftPicture()->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
             left.image().convertToFormat(QImage::Format_RGB32));
    QCOMPARE(form.rightPicture()->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
             right.image().convertToFormat(QImage::Format_RGB32));
    form.hide();
}

void TestFunctionDialogs::zEditorLayout() {
    auto s = freshProblem('1');
    ZForm form(*s);
    form.ChangeZ();
    QCOMPARE(form.size(), QSize(517, 332));
    QCOMPARE(form.leftPicture()->geometry(), QRect(24, 8, 178, 90));
    QCOMPARE(form.rightPicture()->geometry(), QRect(272, 8, 178, 90));
    QCOMPARE(form.panel()->geometry(), QRect(8, 176, 489, 89));
    // geometry() is relative to the parent widget. The fields sit in the panel at (8, 176), so
    // (54, 14) here is (62, 190) in the window.
    QCOMPARE(form.z1Edit()->geometry(), QRect(54, 14, 161, 22));
    QCOMPARE(form.z2Edit()->geometry(), QRect(54, 46, 161, 22));
    QCOMPARE(form.periodEdit()->geometry(), QRect(302, 14, 89, 22));
    QCOMPARE(form.cutEdit()->geometry(), QRect(302, 46, 89, 22));
    QCOMPARE(form.okButton()->geometry(), QRect(112, 272, 75, 22));
    QCOMPARE(form.cancelButton()->geometry(), QRect(224, 272, 75, 22));
    QCOMPARE(form.note()->pos(), QPoint(24, 152));
    // The note and every caption are readable whole inside the window, above the panel.
    QVERIFY(form.note()->geometry().right() < 517);
    for (QLabel* label : form.findChildren<QLabel*>()) {
        if (label->text().isEmpty()) continue;
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                 qPrintable(label->text()));
        // The parent decides which coordinates apply: a label of the form has to end above the
        // panel's top edge at 176, while one in the panel has to end before 302, the left edge of
        // the period and cut fields.
        if (label->parentWidget() == &form)
            QVERIFY2(label->geometry().bottom() < 176, qPrintable(label->text()));
        else // in the panel, left of its field
            QVERIFY2(label->geometry().left() >= 0 && label->geometry().right() < 302,
                     qPrintable(label->text()));
    }
    QStringList captions;
    // The sketch captions are recognised by their blue text. The list is compared in order, so it
    // also depends on the order in which findChildren meets the labels.
    for (QLabel* label : form.findChildren<QLabel*>())
        if (label->palette().color(QPalette::WindowText) == QColor(0, 0, 255))
            captions << label->text();
    QCOMPARE(captions, (QStringList{"Z1(t) = t/2", "Z2(t) = 2", "Cut=5", "Period = 8", "Z1(t) = -2",
                                    "Z2(t) = (t-2)/3", "Cut = 2", "Period = 8"}));
    form.hide();
}

// The columns newPeriod and newCut are the expected stored values. The fresh problem has Period 6
// and Cut 0.5, so these two numbers mean that the field was not taken.
void TestFunctionDialogs::zEditorReadsItsFields_data() {
    QTest::addColumn<QString>("z1");
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("cut");
    QTest::addColumn<double>("newPeriod");
    QTest::addColumn<double>("newCut");
    QTest::newRow("both good") << "t/2"
                               << "8"
                               << "5" << 8.0 << 5.0;
    QTest::newRow("formulas") << "t/2"
                              << "2*p"
                              << "p" << 2 * std::numbers::pi << std::numbers::pi;
    QTest::newRow("cut equal to the period") << "2"
                                             << "8"
                                             << "8" << 8.0 << 8.0;
    QTest::newRow("cut zero") << "2"
                              << "8"
                              << "0" << 8.0 << 0.0;
    // The fields are judged one by one: the period 0 is refused and stays 6, while the cut 0.25 in
    // the same form is taken.
    QTest::newRow("period zero refused") << "2"
                                         << "0"
                                         << "0.25" << 6.0 << 0.25;
    QTest::newRow("period negative refused") << "2"
                                             << "-3"
                                             << "1" << 6.0 << 1.0;
    QTest::newRow("cut past the period refused") << "2"
                                                 << "6"
                                                 << "7" << 6.0 << 0.5;
    QTest::newRow("cut negative refused") << "2"
                                          << "6"
                                          << "-1" << 6.0 << 0.5;
    // The period is taken before the cut is judged. The cut 5 would fit the old period 6 but
    // exceeds the new 4, so it stays 0.5.
    QTest::newRow("cut against the new period") << "2"
                                                << "4"
                                                << "5" << 4.0 << 0.5;
    QTest::newRow("unreadable numbers kept") << "2"
                                             << "abc"
                                             << "" << 6.0 << 0.5;
    QTest::newRow("an unreadable piece, unchecked") << "2*("
                                                    << "6"
                                                    << "0.5" << 6.0 << 0.5;
}

void TestFunctionDialogs::zEditorReadsItsFields() {
    QFETCH(QString, z1);
    QFETCH(QString, period);
    QFETCH(QString, cut);
    QFETCH(double, newPeriod);
    QFETCH(double, newCut);
    auto s = freshProblem('1');
    ZForm form(*s);
    form.ChangeZ();
    form.z1Edit()->setText(z1);
    form.z2Edit()->setText(QStringLiteral("(t-2)/3"));
    form.periodEdit()->setText(period);
    form.cutEdit()->setText(cut);
    QTest::mouseClick(form.okButton(), Qt::LeftButton);
    // The form closes on OK even in the rows where a number was refused; it does not ask again.
    QVERIFY(!form.isVisible());
    QCOMPARE(QString::fromStdString(s->Z1Str), z1);
    QCOMPARE(s->Z2Str, std::string("(t-2)/3"));
    QCOMPARE(s->Period, newPeriod);
    QCOMPARE(s->Cut, newCut);
}

void TestFunctionDialogs::zEditorEndedWithoutOkChangesNothing_data() {
    QTest::addColumn<End>("how");
    QTest::newRow("Cancel") << End::CancelClick;
    QTest::newRow("Escape") << End::Escape;
    QTest::newRow("closed") << End::Close;
}

void TestFunctionDialogs::zEditorEndedWithoutOkChangesNothing() {
    QFETCH(End, how);
    auto s = freshProblem('1');
    ZForm form(*s);
    form.ChangeZ();
    form.z1Edit()->setText(QStringLiteral("t*t"));
    form.periodEdit()->setText(QStringLiteral("9"));
    finish(form, how, form.z1Edit(), form.okButton(), form.cancelButton());
    QVERIFY(!form.isVisible());
    QCOMPARE(s->Z1Str, std::string("2"));
    QCOMPARE(s->Period, 6.0);
    // Opened again, it shows the problem, not what was typed.
    form.ChangeZ();
    QCOMPARE(form.z1Edit()->text(), QStringLiteral("2"));
    QCOMPARE(form.periodEdit()->text(), QStringLiteral(" 6.00000"));
    form.hide();
}

// QTEST_MAIN makes the QApplication that the widgets need before it runs the slots. The moc output
// is included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestFunctionDialogs)
#include "function_dialogs_test.moc"

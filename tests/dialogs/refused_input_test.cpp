// What the problem dialogs say about their input: a field that cannot be read is marked,
// named in a message, and the dialog stays open for the correction; a value that a command
// corrects is named in a note for the graph window's status field.
#include "base/problem_state.h"
#include "common/dialog_ending.h"
#include "common/fresh_problem.h"
#include "common/modal_driver.h"
#include "dialogs/axes_dlg.h"
#include "dialogs/change1_dlg.h"
#include "dialogs/domain_dlg.h"
#include "dialogs/eqn_dlg.h"
#include "dialogs/init_dlg.h"
#include "dialogs/param_dlg.h"
#include "dialogs/problem_dialogs.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QtTest>

#include "common/widget_test_main.h"

using namespace kivo;
using namespace kivo::test;

namespace {

/// The dialogs whose fields are read as numbers.
enum class Command { Initial, Domain, Step, Axes, Parameters, VerticalLine, SpeedRatio };

/// One use of a command: its dialog, run modally by `run`, and field `field` of it.
struct Use {
    // Points to a dialog that is a local variable of the test; Use does not own it.
    KivoDialog* dialog = nullptr;
    // Takes the number of a field, counted from 1. The commands with a single field ignore the
    // number.
    std::function<QLineEdit*(int)> field;
    // Runs the command to its end and gives true if the dialog was confirmed.
    std::function<bool()> run;
    std::function<double()> stored; ///< the value the corrected field gives
};

} // namespace

// Lets Command be a column type of the test data. The macro specialises a Qt template and
// therefore stands outside the unnamed namespace.
Q_DECLARE_METATYPE(Command)

class TestRefusedInput : public QObject {
    Q_OBJECT

private slots:
    void refusedFieldKeepsTheDialogOpen_data();
    void refusedFieldKeepsTheDialogOpen();
    void cancelAfterARefusalChangesNothing();
    void correctionsAreNamed_data();
    void correctionsAreNamed();
    void formulasLongerThanWhatIsReadAreNamed();
};

// The columns in turn: the command, the field to spoil, the bad text, the start of the message
// expected, the corrected text and the value it has to store.
void TestRefusedInput::refusedFieldKeepsTheDialogOpen_data() {
    QTest::addColumn<Command>("command");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QString>("fix");
    QTest::addColumn<double>("fixed");
    QTest::newRow("initial 1,5") << Command::Initial << 2 << "1,5"
                                 << "X2 = \"1,5\" cannot be read: syntax error"
                                 << "1.5" << 1.5;
    // A product needs its sign: "2a" is refused, whereas "2*a" gives 0 because the parameter a is
    // 0 in a fresh problem.
    QTest::newRow("initial 2a") << Command::Initial << 1 << "2a"
                                << "X1 = \"2a\" cannot be read: syntax error"
                                << "2*a" << 0.0;
    // This text is well formed and fails when it is evaluated, so the message gives the arithmetic
    // reason and not a syntax error.
    QTest::newRow("initial sqrt(-1)")
        << Command::Initial << 2 << "sqrt(-1)"
        << "X2 = \"sqrt(-1)\" cannot be read: square root of a negative number"
        << "1" << 1.0;
    QTest::newRow("domain end unreadable") << Command::Domain << 2 << "abc"
                                           << "End t at \"abc\" cannot be read"
                                           << "8" << 8.0;
    // A readable value can be refused as well: -3 lies before the start, which is still the 0 of
    // the fresh problem.
    QTest::newRow("domain ends before its start") << Command::Domain << 2 << "-3"
                                                  << "End t at -3 is before Start t at 0"
                                                  << "3" << 3.0;
    // The real message goes on after these words; the test compares its beginning.
    QTest::newRow("step 1/") << Command::Step << 1 << "1/"
                             << "Stepsize \"1/\" cannot be read: syntax error, read as far as"
                             << "0.05" << 0.05;
    QTest::newRow("axes max x") << Command::Axes << 2 << "x"
                                << "Max X1 \"x\" cannot be read"
                                << "7" << 7.0;
    QTest::newRow("parameter c 1/0") << Command::Parameters << 3 << "1/0"
                                     << "c = \"1/0\" cannot be read: division by zero"
                                     << "2" << 2.0;
    QTest::newRow("vertical line") << Command::VerticalLine << 1 << "x"
                                   << "X = \"x\" cannot be read"
                                   << "1.25" << 1.25;
    QTest::newRow("speed ratio 2*") << Command::SpeedRatio << 1 << "2*"
                                    << "Speed ratio \"2*\" cannot be read"
                                    << "1.5" << 1.5;
}

// Runs one command through three modal windows: the dialog with the bad text, the message box, and
// the same dialog again with the corrected text. The switch reduces the commands to one Use, so
// the steps are written once for all of them.
void TestRefusedInput::refusedFieldKeepsTheDialogOpen() {
    QFETCH(Command, command);
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, said);
    QFETCH(QString, fix);
    QFETCH(double, fixed);
    // The speed ratio is tested in mode '4', the other commands in mode '2'.
    auto s = freshProblem(command == Command::SpeedRatio ? '4' : '2');
    InitDlg init;
    DomainDlg domain;
    Change1Dlg one;
    AxesDlg axes;
    ParamDlg params;
    Use use;
    switch (command) {
    case Command::Initial:
        // The lambdas refer to local variables, so use must not outlive this function.
        use = {&init, [&](int i) { return init.edit(i); }, [&] { return InitConds(*s, init); },
               [&] { return s->Init[field]; }};
        break;
    case Command::Domain:
        // The stored value is DMaxT, so a Domain row of the table has to name field 2, the end.
        use = {&domain, [&](int i) { return domain.edit(i); },
               [&] { return ChangeDomain(*s, domain); }, [&] { return s->DMaxT; }};
        break;
    case Command::Step:
        use = {&one, [&](int) { return one.edit1(); }, [&] { return ChangeStep(*s, one); },
               [&] { return s->H; }};
        break;
    case Command::Axes:
        // Here too the table has to name field 2, since MaxX is what gets compared.
        use = {&axes, [&](int i) { return axes.edit(i); },
               [&] { return ChangeAxes(*s, axes).accepted; }, [&] { return s->MaxX; }};
        break;
    case Command::Parameters:
        use = {&params, [&](int i) { return params.edit(i); },
               [&] { return ChangeParameters(*s, params).accepted; },
               [&] { return s->Par[field]; }};
        break;
    case Command::VerticalLine:
        use = {&one, [&](int) { return one.edit1(); }, [&] { return AskVerticalLine(*s, one); },
               [&] { return s->XVert; }};
        break;
    case Command::SpeedRatio:
        use = {&one, [&](int) { return one.edit1(); }, [&] { return AskSpeedRatio(*s, one); },
               [&] { return s->PurSpeed; }};
        break;
    }

    ModalDriver driver;
    QString message;
    bool markedAfter = false, stillOpen = false, focusedOnIt = false, unmarkedByTyping = false;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The three actions are queued before the command starts and are used up in this order, one
    // for each modal window that appears.
    driver.onNextModal([&](QWidget* w) {
        use.field(field)->setText(text);
        finish(*qobject_cast<QDialog*>(w), End::OkClick, use.field(field));
    });
    driver.onNextModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        QVERIFY(box);
        message = box->text();
        icon = box->icon();
        box->accept();
    });
    driver.onNextModal([&](QWidget* w) {
        // The window must be the very same dialog, not a second one opened for the correction.
        stillOpen = w == use.dialog && w->isVisible();
        markedAfter = KivoDialog::IsMarkedRefused(use.field(field));
        // The dialog is asked for its own focus widget, which is known whether or not the window
        // system has made the window active.
        focusedOnIt = use.dialog->focusWidget() == use.field(field);
        // End drops a selection and puts the cursor last, so Backspace deletes one character:
        // "1,5" becomes "1,". The mark has to go because of the edit alone, not because the text
        // became readable.
        QTest::keyClick(use.field(field), Qt::Key_End);
        QTest::keyClick(use.field(field), Qt::Key_Backspace);
        unmarkedByTyping = !KivoDialog::IsMarkedRefused(use.field(field));
        use.field(field)->setText(fix);
        finish(*use.dialog, End::Return, use.field(field));
    });
    // All three actions run inside this call; what they recorded can be checked only after it.
    QVERIFY(use.run());
    QVERIFY2(driver.problems().isEmpty(), qPrintable(driver.problems().join("; ")));
    // No action may be left over: a command that closed its dialog at the first OK would leave the
    // later ones waiting.
    QCOMPARE(driver.pending(), 0);
    QVERIFY2(message.startsWith(said), qPrintable(message));
    QCOMPARE(icon, QMessageBox::Warning);
    QVERIFY(stillOpen);
    QVERIFY(markedAfter);
    QVERIFY(focusedOnIt);
    QVERIFY(unmarkedByTyping);
    QCOMPARE(use.stored(), fixed);
    QVERIFY(!KivoDialog::IsMarkedRefused(use.field(field)));
}

void TestRefusedInput::cancelAfterARefusalChangesNothing() {
    auto s = freshProblem('2');
    s->Init[1] = 0.25;
    s->Init[2] = 0.5;
    InitDlg dlg;
    ModalDriver driver;
    QString message;
    driver.onNextModal([&](QWidget* w) {
        // Row 1 is readable and row 2 is not, so the message has to name X2 alone, and after
        // Cancel neither value may have been stored.
        dlg.edit(1)->setText("3");
        dlg.edit(2)->setText("2a");
        finish(*qobject_cast<QDialog*>(w), End::OkClick, dlg.edit(1));
    });
    driver.readNextMessage(&message);
    driver.onNextModal([&](QWidget*) { finish(dlg, End::CancelClick, dlg.edit(1)); });
    QVERIFY(!InitConds(*s, dlg));
    QVERIFY(driver.problems().isEmpty());
    QVERIFY(message.contains("X2 = \"2a\""));
    QVERIFY(!message.contains("X1"));
    // Not even the readable row is taken.
    QCOMPARE(s->Init[1], 0.25);
    QCOMPARE(s->Init[2], 0.5);
    QVERIFY(s->Initials);
}

// texts fill the fields from the first one on; an empty note means that nothing was corrected.
void TestRefusedInput::correctionsAreNamed_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("note");
    // With a step of 0.1, a range of 2000 takes 20000 steps and is cut to 990, that is 9900 steps.
    // The 900 of the next row takes 9000 and stays.
    QTest::newRow("domain cut") << "domain" << QStringList{"0", "2000"}
                                << QString::fromUtf8("Domain cut to 0 \u2026 990: more than "
                                                     "10000 steps of 0.1");
    QTest::newRow("domain not cut") << "domain" << QStringList{"0", "900"} << QString();
    QTest::newRow("step 0") << "step" << QStringList{"0"} << "Stepsize 0 made 0.1: it cannot be 0";
    QTest::newRow("step negative")
        << "step" << QStringList{"-0.05"} << "Stepsize -0.05 made 0.05: it is taken positive";
    QTest::newRow("step kept") << "step" << QStringList{"0.02"} << QString();
    // A maximum that is not above its minimum becomes the minimum plus 1: 3 and 3 give 4. The next
    // row shows two such notes joined by a semicolon, the horizontal one first.
    QTest::newRow("axes empty range")
        << "axes" << QStringList{"3", "3", "-5", "5"} << "Max X1 made 4: not above Min X1 3";
    QTest::newRow("axes both inverted")
        << "axes" << QStringList{"3", "1", "2", "-2"}
        << "Max X1 made 4: not above Min X1 3; Max X2 made 3: not above Min X2 2";
    QTest::newRow("title cut") << "title" << QStringList{QString(60, QChar('t'))}
                               << "Title cut to its first 50 characters";
    // Exactly 50 characters is still within the limit, so no note is given.
    QTest::newRow("title of 50") << "title" << QStringList{QString(50, QChar('t'))} << QString();
    QTest::newRow("ratio negative")
        << "ratio" << QStringList{"-2"} << "Speed ratio -2 made 2: it is taken positive";
}

void TestRefusedInput::correctionsAreNamed() {
    QFETCH(QString, command);
    QFETCH(QStringList, texts);
    QFETCH(QString, note);
    auto s = freshProblem(command == "ratio" ? '4' : '2');
    // The step is set here because the note about the domain quotes it and the cut depends on it.
    s->Step = 0.1;
    DomainDlg domain;
    Change1Dlg one;
    AxesDlg axes;
    std::string said;
    // The texts are counted from 0 and the fields from 1. The dialog is ended after the last field
    // is filled, because the command reads its fields together.
    auto fill = [&](QDialog& d, const std::function<QLineEdit*(int)>& field) {
        for (int i = 0; i < texts.size(); ++i)
            field(i + 1)->setText(texts[i]);
        finish(d, End::OkClick, field(1));
    };
    if (command == "domain") {
        ModalDriver driver([&](QDialog& d) { fill(d, [&](int i) { return domain.edit(i); }); });
        QVERIFY(ChangeDomain(*s, domain, &said));
    } else if (command == "axes") {
        ModalDriver driver([&](QDialog& d) { fill(d, [&](int i) { return axes.edit(i); }); });
        said = ChangeAxes(*s, axes).note;
    } else {
        // One driver serves three commands, as they share the one-value dialog; just one of the
        // conditions below holds in a run.
        ModalDriver driver([&](QDialog& d) { fill(d, [&](int) { return one.edit1(); }); });
        if (command == "step") QVERIFY(ChangeStep(*s, one, &said));
        if (command == "title") QVERIFY(ChangeTitle(*s, one, &said));
        if (command == "ratio") QVERIFY(AskSpeedRatio(*s, one, &said));
    }
    QCOMPARE(QString::fromStdString(said), note);
}

void TestRefusedInput::formulasLongerThanWhatIsReadAreNamed() {
    auto s = freshProblem('2');
    EqnDlg dlg;
    // Each "-x1" is spelt "+(-1)*X1" to the reader (up to the length of the text): its 254
    // characters are reached before the 300 typed ones.
    QString longFormula = QStringLiteral("x2");
    // Starts with 2 characters and adds 3 at a time, ending at 302 after 100 rounds.
    while (longFormula.size() < 300)
        longFormula += QStringLiteral("-x1");
    ModalDriver driver([&](QDialog& d) {
        dlg.edit(1)->setText(QStringLiteral("x2 "));
        dlg.edit(2)->setText(longFormula);
        finish(d, End::OkClick, dlg.edit(1));
    });
    const EquationsResult r = ChangeEqns(*s, dlg);
    QVERIFY(r.accepted);
    // The formula is stored whole; only the note says how far it is read.
    QCOMPARE(QString::fromStdString(s->F2Str), longFormula);
    // Just the beginning is compared, so the exact character position in the note is left open.
    QVERIFY2(QString::fromStdString(r.note).startsWith("X2' is read only as far as character "),
             r.note.c_str());
    QVERIFY(!QString::fromStdString(r.note).contains("X1'"));
}

KIVO_WIDGET_TEST_MAIN(TestRefusedInput)

#include "refused_input_test.moc"

/*
 * Carries values between the problem state and the dialogs. The usual path is to fill the fields
 * from the state, install an OK check where they hold numbers, run the dialog modally, and hand
 * the texts to an Apply function. Where such a function may correct a value, the value asked for
 * is read beforehand and compared with the stored one, and a difference becomes a note for the
 * caller. Dialogs are passed in and can be used again, so titles, labels and texts are set anew.
 * Some functions write to the state after Cancel too.
 */
#include "dialogs/problem_dialogs.h"

#include "base/number_format.h"
#include "base/problem_state.h"
#include "dialogs/axes_dlg.h"
#include "dialogs/change1_dlg.h"
#include "dialogs/domain_dlg.h"
#include "dialogs/eqn_dlg.h"
#include "dialogs/func_dlg.h"
#include "dialogs/init_dlg.h"
#include "dialogs/num_dlg.h"
#include "dialogs/param_dlg.h"
#include "expr/parser.h"
#include "problem/field_check.h"
#include "problem/problem_edits.h"
#include "solver/messages.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

namespace kivo {

namespace {

QString numberText(double v, int width, int decimals) {
    return QString::fromStdString(FixedWD(v, width, decimals));
}

std::string textOf(const QLineEdit* edit) {
    return edit->text().toStdString();
}

bool run(QDialog& dlg) {
    return dlg.exec() == QDialog::Accepted;
}

// A field's text for the core's corrections: nothing when the dialog was cancelled.
std::optional<std::string_view> given(bool accepted, const std::string& text) {
    // The view points into `text`, so callers keep the string in a local until the Apply call is
    // over. A confirmed empty field still gives a value, an empty view, which differs from
    // nullopt.
    return accepted ? std::optional<std::string_view>(text) : std::nullopt;
}

// The title keeps its first 50 characters (SetTitle cuts the UTF-8 text).
std::string titleText(const QString& text) {
    return text.toStdString();
}

using Refusals = std::vector<KivoDialog::Refusal>;

// A number field whose text cannot be read, named by `name` ("X2 =", "Start t at").
void refuseUnreadable(ProblemState& s, Refusals& refused, QLineEdit* field, const QString& name) {
    const std::string why = FieldRefusal(s, textOf(field));
    if (why.empty()) return;
    // One arg() call with all three texts replaces the markers in a single pass; with chained
    // calls a "%3" typed into the field would be replaced as well.
    refused.push_back(
        {field, QStringLiteral("%1 \"%2\" cannot be read: %3")
                    .arg(name.trimmed(), field->text(), QString::fromStdString(why))});
}

// The value a field gives: its own when it can be read, else the value it keeps.
double valueOf(ProblemState& s, const QLineEdit* field, double kept) {
    const std::string text = textOf(field);
    // Empty text counts as no answer and keeps the old value. Convert runs only on text that
    // FieldRefusal has let through.
    if (text.empty() || !FieldRefusal(s, text).empty()) return kept;
    double v = kept;
    Convert(s, text, v);
    return v;
}

// "Max X1" for the label "Max X1=".
std::string labelName(const QLabel* label) {
    QString name = label->text().trimmed();
    if (name.endsWith(QLatin1Char('='))) name.chop(1);
    return name.trimmed().toStdString();
}

void addNote(std::string* notes, const std::string& note) {
    // A null `notes` means the caller wants none. Empty notes are dropped here, so callers can
    // pass on a result without testing it and no stray "; " appears.
    if (!notes || note.empty()) return;
    if (!notes->empty()) *notes += "; ";
    *notes += note;
}

// The notes for formulas longer than what is read, one per row in use.
std::string equationCutNotes(const ProblemState& s) {
    std::string notes;
    for (int i = 1; i <= EquationRowsInUse(s); ++i)
        addNote(&notes, FormulaCutNote("X" + std::to_string(i) + "'", s.EquationText(i)));
    return notes;
}

// `focus`: the row the cursor starts in (the first where it is out of range).
void prepareEquations(ProblemState& s, EqnDlg& dlg, const QString& header,
                      const QString& reason = QString(), int focus = 1) {
    const int rows = EquationRowsInUse(s);
    dlg.SetTallLayout(rows > 2);
    dlg.SetReason(reason);
    dlg.ShowRows(rows);
    // The dialog is not on screen yet; Qt remembers the request and gives the focus once the
    // window is active. A row that is not shown cannot take it, so with two rows a focus of 4
    // falls back to row 1.
    dlg.edit(focus >= 1 && focus <= rows ? focus : 1)->setFocus();
    dlg.header()->setText(header);
    for (int i = 1; i <= rows; ++i)
        dlg.edit(i)->setText(QString::fromStdString(s.EquationText(i)));
}

bool runEquations(ProblemState& s, EqnDlg& dlg) {
    // Cancel leaves before the loop, so either every row in use is stored or none is.
    if (!run(dlg)) return false;
    for (int i = 1; i <= EquationRowsInUse(s); ++i) {
        const std::string text = textOf(dlg.edit(i));
        // A cleared row is stored as "0", so an equation in use never has an empty formula.
        s.EquationText(i) = text.empty() ? "0" : text;
    }
    return true;
}

// Rows of the initial-conditions dialog: one per dependent variable of the mode (four in
// the pursuit mode: the pursued point and the pursuer). 0 for a state without a mode.
int initialRowsOfMode(const ProblemState& s) {
    switch (s.Choice) {
    case '1':
        return 1;
    case '2':
        return 2;
    case '3':
        return (s.M >= 3 && s.M <= 5) ? s.M : 3;
    case '4':
        return 4;
    default:
        return 0;
    }
}

} // namespace

// Counts formulas, not dependent variables: mode '4' has two rows here but four in
// initialRowsOfMode.
int EquationRowsInUse(const ProblemState& s) {
    switch (s.Choice) {
    case '1':
        return 1;
    case '2':
    case '4':
        return 2;
    case '3':
        // M counts only when it fits this mode: 4 gives four rows, while 0 or 2 gives three.
        return (s.M >= 3 && s.M <= 5) ? s.M : 3;
    default:
        // Without a known mode M is forced into 1..5, so loops over the rows stay within the five
        // that exist: 0 gives 1 and 9 gives 5.
        return std::clamp(s.M, 1, 5);
    }
}

EquationsResult ChangeEqns(ProblemState& s, EqnDlg& dlg) {
    prepareEquations(s, dlg, QStringLiteral("Enter your Equations"));
    EquationsResult result;
    result.accepted = runEquations(s, dlg);
    // Asked for after Cancel as well, whereas FixTheEquations has the lines rewritten only when
    // confirmed. They are built after runEquations and so show the new formulas.
    result.rewriteLines = true;
    result.lines = EquationLinesOf(s);
    if (result.accepted) result.note = equationCutNotes(s);
    return result;
}

EquationsResult FixTheEquations(ProblemState& s, EqnDlg& dlg) {
    // The cursor starts in the equation that failed.
    prepareEquations(s, dlg, QString::fromUtf8(kEquationErrorMessage),
                     QString::fromStdString(s.FuncErrorReason), s.FuncErrorEquation);
    EquationsResult result;
    result.accepted = runEquations(s, dlg);
    result.rewriteLines = result.accepted;
    result.lines = EquationLinesOf(s);
    if (result.accepted) result.note = equationCutNotes(s);
    return result;
}

NumberResult AskNumberOfEquations(ProblemState& s, NumDlg& dlg) {
    // Clears the choice of an earlier showing, so that a chosen() of 0 below means no number was
    // pressed this time.
    dlg.Prepare(s.M);
    NumberResult result;
    result.accepted = run(dlg);
    if (!result.accepted) return result;
    // OK without a number pressed is possible only when M was already 3, 4 or 5, and then M stays.
    if (dlg.chosen() != 0) s.M = dlg.chosen();
    // Follows the button pressed, not M: confirming an existing 4 without pressing anything leaves
    // this false.
    result.hideView3D = dlg.chosen() == 4 || dlg.chosen() == 5;
    return result;
}

bool InitConds(ProblemState& s, InitDlg& dlg) {
    // Stays false while the dialog's event loop runs and goes back to true at the end, after
    // Cancel too.
    s.Initials = false;

    // A state without a mode keeps the rows of the last use and fills only the first.
    const int rows = initialRowsOfMode(s);
    if (rows > 0) {
        for (int i = 2; i <= 5; ++i)
            dlg.SetRowShown(i, i <= rows);
    }
    dlg.SetRowShown(1, true);
    // Without a mode `rows` is 0, yet row 1 is still shown, filled, checked and stored.
    const int filled = std::max(rows, 1);
    for (int i = 1; i <= filled; ++i)
        dlg.edit(i)->setText(numberText(s.Init[i], 8, 5));
    dlg.edit(1)->setFocus();
    // `filled` is copied, while s and dlg are held by reference; both outlive the check, because
    // done() drops it when the dialog ends.
    dlg.setOkCheck([&s, &dlg, filled] {
        Refusals refused;
        // Rows are checked from the top, so the focus after a refusal goes to the first unreadable
        // one.
        for (int i = 1; i <= filled; ++i)
            refuseUnreadable(s, refused, dlg.edit(i), QStringLiteral("X%1 =").arg(i));
        return refused;
    });

    const bool accepted = run(dlg);
    if (accepted) {
        // Each row on its own: one that does not evaluate keeps its value, the others store.
        for (int i = 1; i <= filled; ++i)
            ApplyInitialValue(s, i, textOf(dlg.edit(i)));
        // Handles pending events, such as repaints where the dialog stood, before going on. Their
        // handlers still see Initials as false.
        if (s.Choice == '1') QCoreApplication::processEvents();
    }
    s.Initials = true;
    return accepted;
}

bool ChangeDomain(ProblemState& s, DomainDlg& dlg, std::string* note) {
    dlg.Setup(QStringLiteral(" Domain"), QString(), QStringLiteral("Start t at"),
              QStringLiteral(" End t at "), numberText(s.DMinT, 8, 5), numberText(s.DMaxT, 8, 5));
    dlg.setOkCheck([&s, &dlg] {
        Refusals refused;
        refuseUnreadable(s, refused, dlg.edit1(), QStringLiteral("Start t at"));
        refuseUnreadable(s, refused, dlg.edit2(), QStringLiteral("End t at"));
        // The order of the two ends is compared only when both fields can be read.
        if (!refused.empty()) return refused;
        // A domain that ends before it starts has nothing to draw.
        const double start = valueOf(s, dlg.edit1(), s.DMinT);
        // An empty field that gets this far counts with its stored value: with DMaxT at 10, a
        // start of 12 and an empty end are refused.
        const double end = valueOf(s, dlg.edit2(), s.DMaxT);
        // Equal ends pass: 5 to 5 is accepted, 5 to 2 is refused.
        if (end < start)
            refused.push_back({dlg.edit2(), QStringLiteral("End t at %1 is before Start t at %2")
                                                .arg(QString::fromStdString(NoteNumber(end)),
                                                     QString::fromStdString(NoteNumber(start)))});
        return refused;
    });
    const bool accepted = run(dlg);
    const std::string start = textOf(dlg.edit1()), end = textOf(dlg.edit2());
    // Read before ApplyDomain, which may change the end in s; DomainCutNote then gets the end
    // asked for along with the state as stored.
    const double endAsked = accepted ? valueOf(s, dlg.edit2(), s.DMaxT) : s.DMaxT;
    ApplyDomain(s, given(accepted, start), given(accepted, end));
    addNote(note, DomainCutNote(s, endAsked));
    return accepted;
}

bool ChangeStep(ProblemState& s, Change1Dlg& dlg, std::string* note) {
    // editFunction puts "Y=" on this label, so the other users of the dialog clear it first.
    dlg.SetLabel2(QString());
    dlg.Setup(QStringLiteral(" Stepsize"), QStringLiteral("Reduce stepsize to compute more values"),
              numberText(s.H, 6, 5));
    dlg.setOkCheck([&s, &dlg] {
        Refusals refused;
        refuseUnreadable(s, refused, dlg.edit1(), QStringLiteral("Stepsize"));
        return refused;
    });
    const bool accepted = run(dlg);
    const std::string step = textOf(dlg.edit1());
    // Both the step asked for and the old end are taken before ApplyStep, since afterwards s holds
    // the corrected values.
    const double stepAsked = accepted ? valueOf(s, dlg.edit1(), s.H) : s.H;
    const double endBefore = s.DMaxT;
    ApplyStep(s, given(accepted, step));
    // A typed -0.5 that is stored as 0.5 gives the "taken positive" note and a typed 0 the "cannot
    // be 0" one; a step stored as asked gives none. After Cancel the comparison is with the step
    // held before.
    if (!(s.H == stepAsked))
        addNote(note, "Stepsize " + NoteNumber(stepAsked) + " made " + NoteNumber(s.H) +
                          (stepAsked == 0 ? ": it cannot be 0" : ": it is taken positive"));
    addNote(note, DomainCutNote(s, endBefore));
    return accepted;
}

AxesResult ChangeAxes(ProblemState& s, AxesDlg& dlg) {
    s.AxesChanged = false;
    // In modes other than '1', '2' and '3' the labels stay as they were, and the messages below
    // use whatever they say.
    if (s.Choice == '1') {
        dlg.SetLabels(QStringLiteral("Min t="), QStringLiteral("Max t="), QStringLiteral("Min X1="),
                      QStringLiteral("Max X1="));
    } else if (s.Choice == '2' || s.Choice == '3') {
        // A HorAns of 0 stands for t. HorAns 2 with VerAns 1 gives "Min X2=" and "Min X1=".
        const QString hor =
            s.HorAns != 0 ? QStringLiteral("X%1").arg(s.HorAns) : QStringLiteral("t");
        const QString ver = QStringLiteral("X%1").arg(s.VerAns);
        dlg.SetLabels(QStringLiteral("Min %1=").arg(hor), QStringLiteral("Max %1=").arg(hor),
                      QStringLiteral("Min %1=").arg(ver), QStringLiteral("Max %1=").arg(ver));
    }
    // Same order as the dialog's rows 1 to 4 and as `texts` and `asked` below: minimum then
    // maximum, horizontal before vertical. Unreadable or empty fields fall back on these values.
    const double shown[4] = {s.MinX, s.MaxX, s.MinY, s.MaxY};
    for (int i = 0; i < 4; ++i)
        dlg.edit(i + 1)->setText(numberText(shown[i], 8, 5));
    dlg.edit(1)->setFocus();
    dlg.setOkCheck([&s, &dlg] {
        Refusals refused;
        for (int i = 1; i <= 4; ++i)
            refuseUnreadable(s, refused, dlg.edit(i),
                             QString::fromStdString(labelName(dlg.label(i))));
        return refused;
    });

    AxesResult result;
    result.accepted = run(dlg);
    // Cancel changes nothing: the corrections (and the one-equation domain following the
    // horizontal range) apply to a confirmed dialog only.
    if (!result.accepted) return result;
    std::string texts[4];
    double asked[4];
    for (int i = 0; i < 4; ++i) {
        texts[i] = textOf(dlg.edit(i + 1));
        asked[i] = valueOf(s, dlg.edit(i + 1), shown[i]);
    }
    result.axesChanged = ApplyAxes(s, texts[0], texts[1], texts[2], texts[3]);
    // An empty or inverted range was opened by one unit above its minimum.
    const double maxima[2] = {s.MaxX, s.MaxY};
    // For k = 0 the maximum is asked[1] with label 2 and the minimum asked[0] with label 1; k = 1
    // uses asked[3], label 4, asked[2] and label 3. A typed minimum of 5 and maximum of 3 is
    // stored with a maximum of 6, and the note names both.
    for (int k = 0; k < 2; ++k) {
        if (maxima[k] == asked[2 * k + 1]) continue;
        addNote(&result.note, labelName(dlg.label(2 * k + 2)) + " made " + NoteNumber(maxima[k]) +
                                  ": not above " + labelName(dlg.label(2 * k + 1)) + " " +
                                  NoteNumber(asked[2 * k]));
    }
    return result;
}

ParametersResult ChangeParameters(ProblemState& s, ParamDlg& dlg) {
    for (int i = 1; i <= 6; ++i)
        dlg.edit(i)->setText(numberText(s.Par[i], 8, 5));
    dlg.edit(1)->setFocus();
    dlg.setOkCheck([&s, &dlg] {
        Refusals refused;
        for (int i = 1; i <= 6; ++i)
            refuseUnreadable(s, refused, dlg.edit(i),
                             QStringLiteral("%1 =").arg(QChar('a' + i - 1)));
        return refused;
    });

    ParametersResult result;
    result.accepted = run(dlg);
    if (result.accepted) {
        // Par and the dialog's rows count from 1, result.labels from 0. Entries for parameters
        // that did not change keep their default.
        for (int i = 1; i <= 6; ++i) {
            const double old = s.Par[i];
            ApplyParameter(s, i, textOf(dlg.edit(i)));
            const bool changed = !(s.Par[i] == old);
            // a's label is written again whenever a is 0, so that it always shows.
            if (changed || (i == 1 && s.Par[i] == 0))
                result.labels[i - 1] = {true, ParameterLabelText(i, s.Par[i])};
        }
    }
    // Formulas read A .. F: they take the whole table, confirmed or not.
    s.A = s.Par[1];
    s.B = s.Par[2];
    s.C = s.Par[3];
    s.D = s.Par[4];
    s.E = s.Par[5];
    s.F = s.Par[6];
    // Set on both ways out, as A .. F have been written either way.
    result.invalidate = true;
    return result;
}

bool ChangeTitle(ProblemState& s, Change1Dlg& dlg, std::string* note) {
    dlg.SetLabel2(QString());
    dlg.Setup(QStringLiteral("Graph Title"), QStringLiteral("Enter a Title"),
              QString::fromStdString(s.Title));
    // No check is installed, and done() has dropped that of an earlier use, so any text passes.
    const bool accepted = run(dlg);
    if (accepted) {
        const std::string typed = titleText(dlg.edit1()->text());
        SetTitle(s, typed);
        // A difference between the stored and the typed title shows that it was cut: of 60 plain
        // letters 50 remain.
        if (s.Title != typed) addNote(note, "Title cut to its first 50 characters");
    }
    return accepted;
}

bool LabelTheAxes(ProblemState& s, DomainDlg& dlg) {
    // A size given to the dialog lasts beyond its showing, so the designed one is put back before
    // the controls are set up.
    dlg.SetClientSize(DomainDlg::kDesignedWidth, DomainDlg::kDesignedHeight);
    dlg.bevel()->resize(270, dlg.bevel()->height());
    dlg.Setup(QStringLiteral("Axes Labels"), QStringLiteral("Place labels on the Axes"),
              QStringLiteral("Horizontal"), QStringLiteral(" Vertical "),
              QString::fromStdString(s.HorStr), QString::fromStdString(s.VertStr));
    const bool accepted = run(dlg);
    if (accepted) {
        // Stored just as typed; an empty field gives an empty label.
        s.HorStr = textOf(dlg.edit1());
        s.VertStr = textOf(dlg.edit2());
    }
    return accepted;
}

bool AskVerticalLine(ProblemState& s, Change1Dlg& dlg) {
    dlg.SetLabel2(QString());
    dlg.Setup(QStringLiteral("Vertical Line"), QStringLiteral("Draw a Vertical Line at X="),
              numberText(s.XVert, 6, 2));
    dlg.setOkCheck([&s, &dlg] {
        Refusals refused;
        refuseUnreadable(s, refused, dlg.edit1(), QStringLiteral("X ="));
        return refused;
    });
    const bool accepted = run(dlg);
    // Unlike the domain, step and speed ratio, nothing is applied after Cancel.
    if (accepted) ApplyVerticalLine(s, textOf(dlg.edit1()));
    return accepted;
}

namespace {

bool editFunction(ProblemState& s, Change1Dlg& dlg, const QString& prompt, std::string* note) {
    // Cleared first, so that Cancel leaves no new function announced; after OK, ApplyYFormula
    // decides.
    s.NewFunc = false;
    dlg.SetLabel2(QStringLiteral("Y="));
    dlg.Setup(QStringLiteral("Function Editor"), prompt, QString::fromStdString(s.SFunc));
    const bool accepted = run(dlg);
    if (accepted) {
        s.NewFunc = ApplyYFormula(s, textOf(dlg.edit1()));
        addNote(note, FormulaCutNote("Y", s.SFunc));
    }
    return accepted;
}

} // namespace

bool ChangeFunc(ProblemState& s, Change1Dlg& dlg, std::string* note) {
    return editFunction(s, dlg, QStringLiteral("Edit your function of t"), note);
}

bool FixTheFunction(ProblemState& s, Change1Dlg& dlg, std::string* note) {
    dlg.SetClientSize(321, dlg.height());
    dlg.edit1()->resize(273, dlg.edit1()->height());
    // With centring on, showEvent would move the dialog away from the position set next.
    dlg.setCentreOnShow(false);
    dlg.move(74, 321);
    const bool accepted = editFunction(s, dlg, QString::fromLatin1(kFunctionErrorMessage), note);
    // Turned on again because the other functions that use this dialog rely on it being centred.
    dlg.setCentreOnShow(true);
    return accepted;
}

bool DisplayFuncs(ProblemState& s, FuncDlg& dlg) {
    dlg.CheckFirst();
    if (s.Choice == '1' || s.Choice == '2' || s.Choice == '3')
        dlg.ShowEntries(s.FStr);
    else
        dlg.ClearEntries();
    const bool accepted = run(dlg);
    // Set before ChoosePreviousFunction, which receives only the state and so can learn the choice
    // only from there. After Cancel FBtn is still written, but NewFunc is false.
    s.FBtn = dlg.chosen();
    if (accepted)
        ChoosePreviousFunction(s);
    else
        s.NewFunc = false;
    return accepted;
}

bool AskSpeedRatio(ProblemState& s, Change1Dlg& dlg, std::string* note) {
    dlg.SetLabel2(QString());
    dlg.Setup(QStringLiteral(" Speed Ratio"),
              QStringLiteral("Ratio of Pursuer's speed to Pursued's speed"),
              numberText(s.PurSpeed, 5, 2));
    dlg.setOkCheck([&s, &dlg] {
        Refusals refused;
        refuseUnreadable(s, refused, dlg.edit1(), QStringLiteral("Speed ratio"));
        return refused;
    });
    const bool accepted = run(dlg);
    const std::string ratio = textOf(dlg.edit1());
    // Read before the ratio is applied: a typed -2 that is stored as 2 differs from it and gives a
    // note. After Cancel it is the stored ratio, so a note appears only if the correction changed
    // that one.
    const double asked = accepted ? valueOf(s, dlg.edit1(), s.PurSpeed) : s.PurSpeed;
    ApplySpeedRatio(s, given(accepted, ratio));
    if (!(s.PurSpeed == asked))
        addNote(note, "Speed ratio " + NoteNumber(asked) + " made " + NoteNumber(s.PurSpeed) +
                          ": it is taken positive");
    return accepted;
}

} // namespace kivo

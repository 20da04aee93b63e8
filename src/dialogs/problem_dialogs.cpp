#include "dialogs/problem_dialogs.h"

#include "app/number_format.h"
#include "app/problem_state.h"
#include "dialogs/axes_dlg.h"
#include "dialogs/change1_dlg.h"
#include "dialogs/domain_dlg.h"
#include "dialogs/eqn_dlg.h"
#include "dialogs/init_dlg.h"
#include "dialogs/num_dlg.h"
#include "dialogs/param_dlg.h"
#include "expr/parser.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>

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

// Reads a numeric field: the text is evaluated as a formula; an empty text or one that does
// not evaluate keeps the value.
void readNumber(ProblemState& s, const QLineEdit* edit, double& value) {
    const double old = value;
    const std::string text = textOf(edit);
    Convert(s, text, value);
    if (text.empty()) value = old;
}

void prepareEquations(ProblemState& s, EqnDlg& dlg, const QString& header) {
    dlg.ShowRows(EquationRowsInUse(s));
    dlg.edit(1)->setFocus();
    dlg.header()->setText(header);
    for (int i = 1; i <= EquationRowsInUse(s); ++i)
        dlg.edit(i)->setText(QString::fromStdString(s.EquationText(i)));
}

bool runEquations(ProblemState& s, EqnDlg& dlg) {
    if (!run(dlg)) return false;
    for (int i = 1; i <= EquationRowsInUse(s); ++i) {
        const std::string text = textOf(dlg.edit(i));
        s.EquationText(i) = text.empty() ? "0" : text;
    }
    return true;
}

} // namespace

int EquationRowsInUse(const ProblemState& s) {
    switch (s.Choice) {
    case '1':
        return 1;
    case '2':
    case '4':
        return 2;
    case '3':
        return (s.M >= 3 && s.M <= 5) ? s.M : 3;
    default:
        return std::clamp(s.M, 1, 5);
    }
}

EquationsResult ChangeEqns(ProblemState& s, EqnDlg& dlg) {
    dlg.SetTallLayout(EquationRowsInUse(s) > 2);
    prepareEquations(s, dlg, QStringLiteral("Enter your Equations"));
    EquationsResult result;
    result.accepted = runEquations(s, dlg);
    result.rewriteLines = true;
    result.lines = EquationLinesOf(s);
    return result;
}

EquationsResult FixTheEquations(ProblemState& s, EqnDlg& dlg) {
    prepareEquations(s, dlg, QStringLiteral("ERROR...Check your Equations"));
    EquationsResult result;
    result.accepted = runEquations(s, dlg);
    result.rewriteLines = result.accepted;
    result.lines = EquationLinesOf(s);
    return result;
}

NumberResult AskNumberOfEquations(ProblemState& s, NumDlg& dlg) {
    dlg.Prepare(s.M);
    NumberResult result;
    result.accepted = run(dlg);
    if (!result.accepted) return result;
    if (dlg.chosen() != 0) s.M = dlg.chosen();
    result.hideView3D = dlg.chosen() == 4 || dlg.chosen() == 5;
    return result;
}

bool InitConds(ProblemState& s, InitDlg& dlg) {
    s.Initials = false;

    // Rows 2..5 by mode; any other mode or number keeps the rows of the last use.
    // The rows of the mode's variables; in the three-to-five mode with no number chosen
    // (not possible through the number dialog) three rows. A state without a mode keeps
    // the rows of the last use and fills only the first.
    int filled = 1;
    switch (s.Choice) {
    case '1':
        filled = 1;
        break;
    case '2':
        filled = 2;
        break;
    case '3':
        filled = (s.M >= 3 && s.M <= 5) ? s.M : 3;
        break;
    case '4':
        filled = 4;
        break;
    default:
        filled = 0;
        break;
    }
    if (filled > 0) {
        for (int i = 2; i <= 5; ++i)
            dlg.SetRowShown(i, i <= filled);
    }
    dlg.SetRowShown(1, true);
    filled = std::max(filled, 1);
    for (int i = 1; i <= filled; ++i)
        dlg.edit(i)->setText(numberText(s.Init[i], 8, 5));
    dlg.edit(1)->setFocus();

    const bool accepted = run(dlg);
    if (accepted) {
        for (int i = 1; i <= filled; ++i)
            readNumber(s, dlg.edit(i), s.Init[i]);
        if (s.Choice == '1') QCoreApplication::processEvents();
    }
    s.Initials = true;
    return accepted;
}

bool ChangeDomain(ProblemState& s, DomainDlg& dlg) {
    dlg.Setup(QStringLiteral(" Domain"), QString(), QStringLiteral("Start t at"),
              QStringLiteral(" End t at "), numberText(s.DMinT, 8, 5), numberText(s.DMaxT, 8, 5));
    const bool accepted = run(dlg);
    if (accepted) {
        readNumber(s, dlg.edit1(), s.DMinT);
        readNumber(s, dlg.edit2(), s.DMaxT);
    }
    if ((s.DMaxT - s.DMinT) / s.Step > 10000) s.DMaxT = 10000 * s.Step + s.DMinT - 10;
    return accepted;
}

bool ChangeStep(ProblemState& s, Change1Dlg& dlg) {
    dlg.SetLabel2(QString());
    dlg.Setup(QStringLiteral(" Stepsize"), QStringLiteral("Reduce stepsize to compute more values"),
              numberText(s.H, 6, 5));
    const bool accepted = run(dlg);
    if (accepted) readNumber(s, dlg.edit1(), s.H);
    if (s.H == 0) s.H = 0.1;
    s.H = std::fabs(s.H);
    if ((s.DMaxT - s.DMinT) / s.Step > 10000) s.DMaxT = 80000 * s.Step + s.DMinT - 10;
    return accepted;
}

AxesResult ChangeAxes(ProblemState& s, AxesDlg& dlg) {
    s.AxesChanged = false;
    if (s.Choice == '1') {
        dlg.SetLabels(QStringLiteral("Min t="), QStringLiteral("Max t="), QStringLiteral("Min X1="),
                      QStringLiteral("Max X1="));
    } else if (s.Choice == '2' || s.Choice == '3') {
        const QString hor =
            s.HorAns != 0 ? QStringLiteral("X%1").arg(s.HorAns) : QStringLiteral("t");
        const QString ver = QStringLiteral("X%1").arg(s.VerAns);
        dlg.SetLabels(QStringLiteral("Min %1=").arg(hor), QStringLiteral("Max %1=").arg(hor),
                      QStringLiteral("Min %1=").arg(ver), QStringLiteral("Max %1=").arg(ver));
    }
    double* const fields[4] = {&s.MinX, &s.MaxX, &s.MinY, &s.MaxY};
    for (int i = 0; i < 4; ++i)
        dlg.edit(i + 1)->setText(numberText(*fields[i], 8, 5));
    dlg.edit(1)->setFocus();

    AxesResult result;
    result.accepted = run(dlg);
    if (result.accepted) {
        for (int i = 0; i < 4; ++i) {
            const double old = *fields[i];
            readNumber(s, dlg.edit(i + 1), *fields[i]);
            if (!(*fields[i] == old)) s.AxesChanged = true;
        }
    }
    if (s.MinX >= s.MaxX) s.MaxX = s.MinX + 1;
    if (s.MinY >= s.MaxY) s.MaxY = s.MinY + 1;
    if (s.AxesChanged) s.Step = (s.MaxX - s.MinX) / 100;
    if (s.Step > 0.125) s.Step = 0.125;
    if (s.Choice == '1') s.DMaxT = s.MaxX;
    result.axesChanged = s.AxesChanged;
    return result;
}

ParametersResult ChangeParameters(ProblemState& s, ParamDlg& dlg) {
    for (int i = 1; i <= 6; ++i)
        dlg.edit(i)->setText(numberText(s.Par[i], 8, 5));
    dlg.edit(1)->setFocus();

    ParametersResult result;
    result.accepted = run(dlg);
    if (result.accepted) {
        for (int i = 1; i <= 6; ++i) {
            const double old = s.Par[i];
            readNumber(s, dlg.edit(i), s.Par[i]);
            const bool changed = !(s.Par[i] == old);
            if (changed || (i == 1 && s.Par[i] == 0))
                result.labels[i - 1] = {true, ParameterLabelText(i, s.Par[i])};
        }
    }
    s.A = s.Par[1];
    s.B = s.Par[2];
    s.C = s.Par[3];
    s.D = s.Par[4];
    s.E = s.Par[5];
    s.F = s.Par[6];
    result.invalidate = true;
    return result;
}

bool ChangeTitle(ProblemState& s, Change1Dlg& dlg) {
    dlg.SetLabel2(QString());
    dlg.Setup(QStringLiteral("Graph Title"), QStringLiteral("Enter a Title"),
              QString::fromStdString(s.Title));
    const bool accepted = run(dlg);
    if (accepted) SetTitle(s, textOf(dlg.edit1()));
    return accepted;
}

bool LabelTheAxes(ProblemState& s, DomainDlg& dlg) {
    dlg.SetClientSize(DomainDlg::kDesignedWidth, DomainDlg::kDesignedHeight);
    dlg.bevel()->resize(270, dlg.bevel()->height());
    dlg.Setup(QStringLiteral("Axes Labels"), QStringLiteral("Place labels on the Axes"),
              QStringLiteral("Horizontal"), QStringLiteral(" Vertical "),
              QString::fromStdString(s.HorStr), QString::fromStdString(s.VertStr));
    const bool accepted = run(dlg);
    if (accepted) {
        s.HorStr = textOf(dlg.edit1());
        s.VertStr = textOf(dlg.edit2());
    }
    return accepted;
}

bool AskVerticalLine(ProblemState& s, Change1Dlg& dlg) {
    dlg.SetLabel2(QString());
    dlg.Setup(QStringLiteral("Vertical Line"), QStringLiteral("Draw a Vertical Line at X="),
              numberText(s.XVert, 6, 2));
    const bool accepted = run(dlg);
    if (accepted) readNumber(s, dlg.edit1(), s.XVert);
    return accepted;
}

bool AskSpeedRatio(ProblemState& s, Change1Dlg& dlg) {
    dlg.SetLabel2(QString());
    dlg.Setup(QStringLiteral(" Speed Ratio"),
              QStringLiteral("Ratio of Pursuer's speed to Pursued's speed"),
              numberText(s.PurSpeed, 5, 2));
    const bool accepted = run(dlg);
    if (accepted) readNumber(s, dlg.edit1(), s.PurSpeed);
    s.PurSpeed = std::fabs(s.PurSpeed);
    return accepted;
}

} // namespace kivo

/*
 * Lets the user pick one of three integration methods and type two tolerances. The constructor
 * only builds the widgets; Setup fills them and has to run before a showing. Switching a radio
 * button runs updateEnabled, which greys out the tolerances for RungeKutta4. The choices live in
 * the widgets alone: Method, RTol and ATol read them when asked, and the caller carries the result
 * into the problem.
 */
#include "dialogs/method_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace kivo {

namespace {

double typedTolerance(const QLineEdit* edit, double fallback) {
    bool ok = false;
    const double v = edit->text().trimmed().toDouble(&ok);
    return ok ? ClampedTolerance(v, fallback) : fallback;
}

} // namespace

MethodDlg::MethodDlg(QWidget* parent) : QDialog(parent) {
    setObjectName("MethodDlg");
    setWindowTitle("Method");
    auto* layout = new QVBoxLayout(this);

    auto* group = new QGroupBox("Method", this);
    auto* groupLayout = new QVBoxLayout(group);
    const SolveMethod all[3] = {SolveMethod::RungeKutta4, SolveMethod::DormandPrince5,
                                SolveMethod::Rosenbrock4};
    for (SolveMethod m : all) {
        // The shared parent group makes the buttons exclusive, so checking one unchecks the
        // others.
        auto* button = new QRadioButton(QString::fromUtf8(MethodTitle(m)), group);
        button->setObjectName(QString("Method_") + MethodKey(m));
        groupLayout->addWidget(button);
        // Stored by enumerator value, which therefore has to be 0, 1 or 2; Method() turns the
        // index back into the enumerator.
        m_methods[static_cast<int>(m)] = button;
        // Connected before the tolerance fields exist, and updateEnabled uses them, so no button
        // may be checked until the constructor has made both.
        connect(button, &QRadioButton::toggled, this, &MethodDlg::updateEnabled);
    }
    layout->addWidget(group);

    auto* form = new QFormLayout;
    m_rtol = new QLineEdit(this);
    m_rtol->setObjectName("RTolEdit");
    m_atol = new QLineEdit(this);
    m_atol->setObjectName("ATolEdit");
    form->addRow("Relative tolerance:", m_rtol);
    form->addRow("Absolute tolerance:", m_atol);
    layout->addLayout(form);
    auto* range = new QLabel("Each from 1e-13 to 0.1.", this);
    layout->addWidget(range);

    m_readOut = new QLabel(this);
    m_readOut->setObjectName("ReadOut");
    layout->addWidget(m_readOut);
    m_note = new QLabel(this);
    m_note->setObjectName("Note");
    m_note->setWordWrap(true);
    layout->addWidget(m_note);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void MethodDlg::Setup(SolveMethod method, double rtol, double atol, const MethodStats& lastRun,
                      bool pursuit) {
    // A button that is already checked emits no toggled signal, which is why updateEnabled is also
    // called directly at the end.
    m_methods[static_cast<int>(method)]->setChecked(true);
    // The fewest digits that read back as the same tolerance: 1e-06, not 9.9999999999999995e-07.
    m_rtol->setText(QString::number(rtol, 'g', QLocale::FloatingPointShortest));
    m_atol->setText(QString::number(atol, 'g', QLocale::FloatingPointShortest));
    m_readOut->setText(ReadOutText(lastRun));
    m_note->setText(pursuit ? "Pursuit curves keep their own fixed stepping: the method does "
                              "not apply to them."
                            : "The adaptive and stiff methods still give one point per step "
                              "size; their own steps follow the tolerances.");
    updateEnabled();
}

SolveMethod MethodDlg::Method() const {
    for (int i = 0; i < 3; ++i)
        if (m_methods[i]->isChecked()) return static_cast<SolveMethod>(i);
    // Reached when no button is checked, as before the first Setup.
    return SolveMethod::RungeKutta4;
}

double MethodDlg::RTol(double fallback) const {
    return typedTolerance(m_rtol, fallback);
}

double MethodDlg::ATol(double fallback) const {
    return typedTolerance(m_atol, fallback);
}

QString MethodDlg::ReadOutText(const MethodStats& lastRun) {
    if (lastRun.Steps == 0) return "Last run: no adaptive or stiff run yet.";
    // Three significant digits for the step: 0.00123456 shows as 0.00123.
    return QString("Last run: %1 steps, %2 rejected, smallest step %3")
        .arg(lastRun.Steps)
        .arg(lastRun.Rejected)
        .arg(lastRun.SmallestStep, 0, 'g', 3);
}

void MethodDlg::updateEnabled() {
    // Disabled fields keep their text, so RTol and ATol still return what they hold.
    const bool tolerances = Method() != SolveMethod::RungeKutta4;
    m_rtol->setEnabled(tolerances);
    m_atol->setEnabled(tolerances);
}

} // namespace kivo

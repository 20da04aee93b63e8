#pragma once

#include "base/solve_method.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kivo {

/// "Method...": how a run integrates (the fixed-step Runge–Kutta, the adaptive or the stiff
/// method), the two tolerances of the last two, and what the last run of one of them did
/// inside.
class MethodDlg : public QDialog {
    Q_OBJECT
public:
    explicit MethodDlg(QWidget* parent = nullptr);

    /// Shows the method and tolerances of a problem, the read-out of its last run, and for
    /// pursuit curves that their own stepping is kept.
    void Setup(SolveMethod method, double rtol, double atol, const MethodStats& lastRun,
               bool pursuit);

    SolveMethod Method() const;
    /// The tolerances as typed, each kept within 1e-13..0.1; a field that is not a number
    /// gives `fallback`.
    double RTol(double fallback) const;
    double ATol(double fallback) const;

    QRadioButton* methodButton(SolveMethod m) const { return m_methods[static_cast<int>(m)]; }
    QLineEdit* rtolEdit() const { return m_rtol; }
    QLineEdit* atolEdit() const { return m_atol; }
    QLabel* readOut() const { return m_readOut; }
    QLabel* note() const { return m_note; }
    QPushButton* okButton() const { return m_ok; }

    /// The read-out of a run: "Last run: N steps, R rejected, smallest step S", or that
    /// no adaptive or stiff run has been made.
    static QString ReadOutText(const MethodStats& lastRun);

private:
    void updateEnabled();

    QRadioButton* m_methods[3];
    QLineEdit* m_rtol;
    QLineEdit* m_atol;
    QLabel* m_readOut;
    QLabel* m_note;
    QPushButton* m_ok;
};

} // namespace kivo

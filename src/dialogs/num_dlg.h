#pragma once

#include "dialogs/kivo_dialog.h"

namespace kivo {

/// The number dialog of the three-to-five-equations mode: "3", "4" or "5", then OK.
/// The number buttons do not close it; the last one pressed counts. OK stays disabled
/// until a number was pressed whenever the current number of equations is not 3..5, so
/// that a problem is never opened with no number at all.
class NumDlg : public KivoDialog {
    Q_OBJECT
public:
    explicit NumDlg(QWidget* parent = nullptr);

    /// Prepares a showing for a problem whose number of equations is `currentM`: no
    /// number pressed yet, OK enabled only when `currentM` is 3, 4 or 5.
    void Prepare(int currentM);

    /// The number of the last button pressed since Prepare (3, 4 or 5), or 0.
    int chosen() const { return m_chosen; }

    QLabel* prompt() const { return m_prompt; }
    QPushButton* numberButton(int m) const; ///< m = 3, 4 or 5
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

public slots:
    void Button1Click(); ///< "3"
    void Button2Click(); ///< "4"
    void Button3Click(); ///< "5"

signals:
    /// A number button was pressed.
    void numberChosen(int m);
    /// "4" or "5" was pressed: the graph window's "Draw in 3D" item is to be hidden.
    void view3DHideRequested();

private:
    void choose(int m);

    QLabel* m_prompt;
    QPushButton* m_buttons[3];
    QPushButton* m_ok;
    QPushButton* m_cancel;
    int m_chosen = 0;
};

} // namespace kivo

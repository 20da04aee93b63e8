#pragma once

#include "base/problem_state.h"
#include "dialogs/kivo_dialog.h"

class QRadioButton;

namespace kivo {

/// "  Previous Functions": the last five Y(t) formulas drawn, each beside a radio button and
/// written in the colour it was drawn in; OK takes the chosen one as Y again.
class FuncDlg : public KivoDialog {
    Q_OBJECT
public:
    explicit FuncDlg(QWidget* parent = nullptr);

    static constexpr int kRows = 5;

    /// Checks the first radio button (a showing always starts there).
    void CheckFirst();
    /// Shows the five entries, each formula in its own colour; the second label of each row
    /// is cleared.
    void ShowEntries(const FuncArray& entries);
    /// Empties every row.
    void ClearEntries();
    /// The row whose radio button is checked (1 .. 5).
    int chosen() const { return m_chosen; }

    QRadioButton* radioButton(int k) const { return m_radios[k - 1]; } ///< k = 1 .. 5
    QLabel* formulaLabel(int k) const { return m_formulas[k - 1]; }
    QLabel* secondLabel(int k) const { return m_seconds[k - 1]; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    QRadioButton* m_radios[kRows] = {};
    QLabel* m_formulas[kRows] = {};
    QLabel* m_seconds[kRows] = {};
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    int m_chosen = 1;
};

} // namespace kivo

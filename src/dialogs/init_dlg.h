#pragma once

#include "dialogs/kivo_dialog.h"

#include <array>

namespace kivo {

/// The initial-conditions dialog: rows "X1 =" .. "X5 =" with one edit each.
class InitDlg : public KivoDialog {
    Q_OBJECT
public:
    explicit InitDlg(QWidget* parent = nullptr);

    /// Row i (1..5): the edit of Init[i] and its label "Xi =".
    QLineEdit* edit(int i) const { return m_edits.at(i - 1); }
    QLabel* rowLabel(int i) const { return m_rowLabels.at(i - 1); }
    QLabel* header() const { return m_header; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

    void SetRowShown(int i, bool shown);
    /// Whether row i is shown (the dialog itself may be hidden).
    bool RowShown(int i) const;

private:
    QLabel* m_header;
    std::array<QLabel*, 5> m_rowLabels{};
    std::array<QLineEdit*, 5> m_edits{};
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace kivo

#pragma once

#include "dialogs/kivo_dialog.h"

#include <array>

namespace kivo {

/// The equation dialog: one edit row per equation X1' .. X5', a header that reads
/// "Enter your Equations" or "ERROR...Check your Equations" with the reason of the error
/// under it, OK and Cancel.
class EqnDlg : public KivoDialog {
    Q_OBJECT
public:
    explicit EqnDlg(QWidget* parent = nullptr);

    static constexpr int kWidth = 484;
    static constexpr int kDesignedHeight = 294;

    /// Row i (1..5): the edit of formula Fi and its label "Xi' =".
    QLineEdit* edit(int i) const { return m_edits.at(i - 1); }
    QLabel* rowLabel(int i) const { return m_rowLabels.at(i - 1); }
    QLabel* header() const { return m_header; }
    /// The reason of a formula error under the header; hidden when there is none.
    QLabel* reason() const { return m_reason; }
    QFrame* bevel() const { return m_bevel; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

    /// Shows rows 1..n (label and edit) and hides the others.
    void ShowRows(int n);
    /// Whether row i is shown (the dialog itself may be hidden).
    bool RowShown(int i) const;
    /// The short layout for up to two rows or the tall one for three to five.
    void SetTallLayout(bool tall);
    /// Shows `reason` under the header (the rows and buttons move down for it), or hides
    /// the reason when it is empty.
    void SetReason(const QString& reason);

private:
    void layOut();

    QLabel* m_header;
    QLabel* m_reason;
    bool m_tall = false;
    QFrame* m_bevel;
    std::array<QLabel*, 5> m_rowLabels{};
    std::array<QLineEdit*, 5> m_edits{};
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace kivo

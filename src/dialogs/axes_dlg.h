#pragma once

#include "dialogs/kivo_dialog.h"

#include <array>

namespace kivo {

/// The axes dialog: the ranges of the horizontal and the vertical axis.
class AxesDlg : public KivoDialog {
    Q_OBJECT
public:
    explicit AxesDlg(QWidget* parent = nullptr);

    /// Field i (1..4): MinX, MaxX, MinY, MaxY, and its label.
    QLineEdit* edit(int i) const { return m_edits.at(i - 1); }
    QLabel* label(int i) const { return m_labels.at(i - 1); }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

    /// Sets the four labels, each sized to its text.
    void SetLabels(const QString& l1, const QString& l2, const QString& l3, const QString& l4);

private:
    std::array<QLabel*, 4> m_labels{};
    std::array<QLineEdit*, 4> m_edits{};
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace kivo

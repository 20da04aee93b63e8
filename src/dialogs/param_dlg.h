#pragma once

#include "dialogs/kivo_dialog.h"

#include <array>

namespace kivo {

/// The parameters dialog: the six values a .. f.
class ParamDlg : public KivoDialog {
    Q_OBJECT
public:
    explicit ParamDlg(QWidget* parent = nullptr);

    /// Field i (1..6): parameter a .. f, and its label "a=" .. "f=".
    QLineEdit* edit(int i) const { return m_edits.at(i - 1); }
    QLabel* label(int i) const { return m_labels.at(i - 1); }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    std::array<QLabel*, 6> m_labels{};
    std::array<QLineEdit*, 6> m_edits{};
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace kivo

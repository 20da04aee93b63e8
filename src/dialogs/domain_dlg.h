#pragma once

#include "dialogs/kivo_dialog.h"

namespace kivo {

/// The shared two-value dialog: an optional heading, two prompts with a field each, OK and
/// Cancel. Every command that uses it sets its caption and texts anew (problem_dialogs.h).
class DomainDlg : public KivoDialog {
    Q_OBJECT
public:
    explicit DomainDlg(QWidget* parent = nullptr);

    static constexpr int kDesignedWidth = 347;
    static constexpr int kDesignedHeight = 221;

    QLabel* label1() const { return m_label1; }
    QLabel* label2() const { return m_label2; }
    QLabel* label3() const { return m_label3; } ///< the heading, empty unless set
    QLineEdit* edit1() const { return m_edit1; }
    QLineEdit* edit2() const { return m_edit2; }
    /// Field i (1 or 2).
    QLineEdit* edit(int i) const { return i == 1 ? m_edit1 : i == 2 ? m_edit2 : nullptr; }
    QFrame* bevel() const { return m_bevel; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

    /// Sets caption, heading, the two prompts and the two fields, and makes the first field
    /// the focused control (its whole text is selected when it gets the focus).
    void Setup(const QString& caption, const QString& heading, const QString& prompt1,
               const QString& prompt2, const QString& text1, const QString& text2);

private:
    QLabel* m_label1;
    QLabel* m_label2;
    QLabel* m_label3;
    QLineEdit* m_edit1;
    QLineEdit* m_edit2;
    QFrame* m_bevel;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace kivo

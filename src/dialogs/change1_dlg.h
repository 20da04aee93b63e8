#pragma once

#include "dialogs/kivo_dialog.h"

namespace kivo {

/// The shared one-value dialog: a prompt, one text field, OK and Cancel. Every command
/// that uses it sets its caption and prompt anew (see problem_dialogs.h).
class Change1Dlg : public KivoDialog {
    Q_OBJECT
public:
    explicit Change1Dlg(QWidget* parent = nullptr);

    static constexpr int kDesignedWidth = 483;
    /// The height it is made: the buttons' row (ending at 96) and a margin below it.
    static constexpr int kClientHeight = 110;
    /// The gap between the small label and the field.
    static constexpr int kLabelGap = 6;

    QLabel* label1() const { return m_label1; } ///< the prompt
    /// The small label left of the field (empty unless a command gives it a text).
    QLabel* label2() const { return m_label2; }
    QLineEdit* edit1() const { return m_edit1; }
    QLineEdit* edit(int i = 1) const { return i == 1 ? m_edit1 : nullptr; }
    QFrame* bevel() const { return m_bevel; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

    /// Sets the text of the small label; it grows to fit and shrinks back to a dot when empty.
    void SetLabel2(const QString& text);

    /// Sets caption, prompt and field, enables the dialog and its field, and makes the
    /// field the focused control (its whole text is selected when it gets the focus).
    void Setup(const QString& caption, const QString& prompt, const QString& text);

private:
    QLabel* m_label1;
    QLabel* m_label2;
    QLineEdit* m_edit1;
    QFrame* m_bevel;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace kivo

/*
 * Builds a prompt with a single field, which Setup fills in one call. The small label beside the
 * field is separate: Setup leaves it alone, so a text given through SetLabel2 stays until that is
 * called again.
 */
#include "dialogs/change1_dlg.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace kivo {

Change1Dlg::Change1Dlg(QWidget* parent) : KivoDialog(parent, kDesignedWidth, kClientHeight, 15) {
    m_label1 = addLabel(QString(), 24, 8, palette().color(QPalette::WindowText), 0, 343, 16);
    m_label1->setAutoFillBackground(true);
    m_label2 = addLabel(QString(), 10, 32, palette().color(QPalette::WindowText), 0, 1, 1);
    m_bevel = addBevel(26, 26, 348, 40);
    m_bevel->hide();
    m_edit1 = addEdit(32, 32, 336, 28);
    m_ok = addOkButton(38, 74, 92);
    m_cancel = addCancelButton(146, 74, 93);
}

void Change1Dlg::SetLabel2(const QString& text) {
    m_label2->setText(text);
    if (text.isEmpty()) {
        m_label2->setGeometry(10, 32, 1, 1);
        return;
    }
    // Left of the field with a gap, centred on its line.
    m_label2->adjustSize();
    const QRect field = m_edit1->geometry();
    // With the field at x 32, a label 20 wide goes to 32 - 6 - 20 = 6; one 30 wide would start at
    // -4 and is held at 2.
    m_label2->move(std::max(2, field.left() - kLabelGap - m_label2->width()),
                   field.top() + (field.height() - m_label2->height()) / 2);
}

void Change1Dlg::Setup(const QString& caption, const QString& prompt, const QString& text) {
    setWindowTitle(caption);
    m_label1->setText(prompt);
    m_edit1->setText(text);
    // Enabling comes before setFocus because a disabled widget cannot take the focus.
    setEnabled(true);
    m_edit1->setEnabled(true);
    m_edit1->setFocus();
}

} // namespace kivo

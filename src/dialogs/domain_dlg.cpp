/*
 * Builds a form of two prompted fields under an optional heading, with the labels left empty until
 * Setup gives them their texts. Setup writes every label and both fields on each call, so nothing
 * from an earlier use remains.
 */
#include "dialogs/domain_dlg.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace kivo {

DomainDlg::DomainDlg(QWidget* parent) : KivoDialog(parent, kDesignedWidth, kDesignedHeight, 14) {
    const QColor text = palette().color(QPalette::WindowText);
    m_bevel = addBevel(20, 30, 270, 130);
    m_label3 = addLabel(QString(), 20, 12, text, 0, 1, 1);
    m_label1 = addLabel(QString(), 32, 61, text);
    m_label2 = addLabel(QString(), 32, 101, text);
    m_edit1 = addEdit(110, 56, 173);
    m_edit2 = addEdit(110, 96, 173);
    m_ok = addOkButton(65, 173, 75);
    m_cancel = addCancelButton(203, 175, 75);
}

void DomainDlg::Setup(const QString& caption, const QString& heading, const QString& prompt1,
                      const QString& prompt2, const QString& text1, const QString& text2) {
    setWindowTitle(caption);
    const std::pair<QLabel*, QString> labels[3] = {
        {m_label3, heading}, {m_label1, prompt1}, {m_label2, prompt2}};
    for (const auto& [label, t] : labels) {
        label->setText(t);
        // An empty text shrinks its label to a dot instead of hiding it, so a later Setup with a
        // text only has to size it again.
        if (t.isEmpty())
            label->resize(1, 1);
        else
            label->adjustSize();
    }
    m_edit1->setText(text1);
    m_edit2->setText(text2);
    m_edit1->setFocus();
}

} // namespace kivo

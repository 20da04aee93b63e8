/*
 * Builds a fixed form of four captioned fields for the ranges of two axes, whose captions can be
 * replaced later. Captions and fields share one index, so entry i of each array belongs to the
 * same row.
 */
#include "dialogs/axes_dlg.h"
#include "graph/qt_color.h"

#include <QLabel>
#include <QPushButton>

namespace kivo {

AxesDlg::AxesDlg(QWidget* parent) : KivoDialog(parent, 383, 279, 14) {
    setWindowTitle(QStringLiteral(" Change Axes"));
    addBevel(20, 20, 257, 149);
    static constexpr int tops[4] = {39, 69, 98, 128};
    static const char* const designed[4] = {"Min t =", "Max t =", "Min X1 =", "Max X1 ="};
    for (int i = 0; i < 4; ++i) {
        m_labels[i] =
            addLabel(QString::fromLatin1(designed[i]), 37, tops[i], ToQColor(colors::Blue));
        m_edits[i] = addEdit(112, tops[i], 149);
    }
    m_ok = addOkButton(78, 182, 92);
    m_cancel = addCancelButton(186, 182, 92);
}

void AxesDlg::SetLabels(const QString& l1, const QString& l2, const QString& l3,
                        const QString& l4) {
    const QString texts[4] = {l1, l2, l3, l4};
    for (int i = 0; i < 4; ++i) {
        // Setting a text does not resize the label, so a longer caption would be cut without the
        // adjustSize after it.
        m_labels[i]->setText(texts[i]);
        m_labels[i]->adjustSize();
    }
}

} // namespace kivo

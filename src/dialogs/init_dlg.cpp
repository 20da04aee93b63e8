/*
 * Builds five fixed rows, one per initial value, that can be shown or hidden singly. Hiding a row
 * does not move the others or resize the dialog.
 */
#include "dialogs/init_dlg.h"
#include "graph/qt_color.h"

#include <QLabel>
#include <QPushButton>

namespace kivo {

InitDlg::InitDlg(QWidget* parent) : KivoDialog(parent, 260, 273, 14) {
    setWindowTitle(QStringLiteral(" Initial Conditions"));
    m_header = addLabel(QStringLiteral(" Enter Initial Conditions"), 10, 12, ToQColor(colors::Navy),
                        18, 210, 24);
    addBevel(10, 39, 224, 169);
    static constexpr int labelTops[5] = {53, 81, 108, 138, 167};
    static constexpr int editTops[5] = {49, 81, 108, 138, 167};
    for (int i = 0; i < 5; ++i) {
        m_rowLabels[i] = addLabel(QStringLiteral("X%1 =").arg(i + 1), 20, labelTops[i],
                                  ToQColor(colors::Navy), 0, 40, 16);
        m_edits[i] = addEdit(59, editTops[i], 157);
    }
    m_ok = addOkButton(25, 224, 86);
    m_cancel = addCancelButton(136, 224, 86);
}

// Label and edit change together, which lets RowShown ask the edit alone. A row outside 1 to 5
// makes at() throw std::out_of_range.
void InitDlg::SetRowShown(int i, bool shown) {
    m_rowLabels.at(i - 1)->setVisible(shown);
    m_edits.at(i - 1)->setVisible(shown);
}

bool InitDlg::RowShown(int i) const {
    return !m_edits.at(i - 1)->isHidden();
}

} // namespace kivo

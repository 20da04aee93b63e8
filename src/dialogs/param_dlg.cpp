/*
 * Lays out six rows of label and field with OK and Cancel below; filling and reading the fields is
 * left to the caller.
 */
#include "dialogs/param_dlg.h"
#include "graph/qt_color.h"

#include <QLabel>
#include <QPushButton>

namespace kivo {

ParamDlg::ParamDlg(QWidget* parent) : KivoDialog(parent, 282, 291, 14) {
    setWindowTitle(QStringLiteral(" Parameters"));
    addBevel(30, 10, 227, 198);
    static constexpr int tops[6] = {20, 49, 79, 108, 138, 167};
    for (int i = 0; i < 6; ++i) {
        // Counts up from 'a': i = 2 gives "c=".
        m_labels[i] = addLabel(QStringLiteral("%1=").arg(QChar(u'a' + i)), 49, tops[i],
                               ToQColor(colors::Blue));
        m_edits[i] = addEdit(79, tops[i], 149);
    }
    m_ok = addOkButton(58, 212, 92);
    m_cancel = addCancelButton(166, 212, 92);
}

} // namespace kivo

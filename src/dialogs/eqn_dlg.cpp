#include "dialogs/eqn_dlg.h"
#include "graph/qt_color.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace kivo {

EqnDlg::EqnDlg(QWidget* parent) : KivoDialog(parent, kWidth, kDesignedHeight, 14) {
    setWindowTitle(QStringLiteral(" Differential Equations"));

    m_bevel = addBevel(10, 40, 374, 169);
    m_bevel->hide(); // Kivo never shows it; only its height follows the layout

    m_header = addLabel(QStringLiteral("Enter your Equations"), 10, 12, ToQColor(colors::Navy), 18,
                        334, 24);
    m_header->setAutoFillBackground(true);

    struct Row {
        int labelTop, editTop, editWidth, editHeight;
    };
    static constexpr Row rows[5] = {
        {53, 49, 317, 28},   {81, 81, 319, 22},   {108, 108, 317, 22},
        {138, 138, 317, 22}, {167, 167, 317, 22},
    };
    for (int i = 0; i < 5; ++i) {
        m_rowLabels[i] = addLabel(QStringLiteral("X%1' =").arg(i + 1), 20, rows[i].labelTop,
                                  ToQColor(colors::Navy), 14, 40, 16);
        m_edits[i] = addEdit(59, rows[i].editTop, rows[i].editWidth, rows[i].editHeight);
    }
    m_ok = addOkButton(72, 232, 86);
    m_cancel = addCancelButton(224, 232, 86);
}

void EqnDlg::ShowRows(int n) {
    for (int i = 1; i <= 5; ++i) {
        m_rowLabels[i - 1]->setVisible(i <= n);
        m_edits[i - 1]->setVisible(i <= n);
    }
}

bool EqnDlg::RowShown(int i) const {
    return !m_edits.at(i - 1)->isHidden();
}

void EqnDlg::SetTallLayout(bool tall) {
    const int buttonTop = tall ? 230 : 120;
    m_bevel->resize(m_bevel->width(), tall ? 170 : 75);
    SetClientSize(kWidth, tall ? 280 : 180);
    m_ok->move(m_ok->x(), buttonTop);
    m_cancel->move(m_cancel->x(), buttonTop);
}

} // namespace kivo

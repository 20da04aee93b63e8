/*
 * Builds five equation rows and rearranges them for two independent conditions: the tall or short
 * layout, and whether an error reason is shown. SetTallLayout and SetReason each change one
 * condition and then call layOut, which places everything from both. ShowRows changes only which
 * rows are visible, so the caller picks the matching layout itself.
 */
#include "dialogs/eqn_dlg.h"
#include "graph/qt_color.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace kivo {

namespace {

struct Row {
    int labelTop, editTop, editWidth, editHeight;
};
constexpr Row kEquationRows[5] = {
    {53, 49, 317, 28},   {81, 81, 319, 22},   {108, 108, 317, 22},
    {138, 138, 317, 22}, {167, 167, 317, 22},
};
// The reason of a formula error takes this much room under the header; the rows and the
// buttons move down by it.
constexpr int kReasonHeight = 40;

} // namespace

EqnDlg::EqnDlg(QWidget* parent) : KivoDialog(parent, kWidth, kDesignedHeight, 14) {
    setWindowTitle(QStringLiteral(" Differential Equations"));

    m_bevel = addBevel(10, 40, 374, 169);
    m_bevel->hide(); // Kivo never shows it; only its height follows the layout

    m_header = addLabel(QStringLiteral("Enter your Equations"), 10, 12, ToQColor(colors::Navy), 18,
                        334, 24);
    m_header->setAutoFillBackground(true);

    m_reason =
        addLabel(QString(), 10, 38, ToQColor(colors::Maroon), 13, kWidth - 20, kReasonHeight);
    m_reason->setWordWrap(true);
    m_reason->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_reason->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_reason->hide();

    for (int i = 0; i < 5; ++i) {
        m_rowLabels[i] = addLabel(QStringLiteral("X%1' =").arg(i + 1), 20,
                                  kEquationRows[i].labelTop, ToQColor(colors::Navy), 14, 40, 16);
        m_edits[i] = addEdit(59, kEquationRows[i].editTop, kEquationRows[i].editWidth,
                             kEquationRows[i].editHeight);
    }
    m_ok = addOkButton(72, 232, 86);
    m_cancel = addCancelButton(224, 232, 86);
}

// The visibility must be set before layOut, which reads it to decide whether the rows move down.
void EqnDlg::SetReason(const QString& reason) {
    m_reason->setText(reason);
    m_reason->setVisible(!reason.isEmpty());
    layOut();
}

void EqnDlg::ShowRows(int n) {
    for (int i = 1; i <= 5; ++i) {
        m_rowLabels[i - 1]->setVisible(i <= n);
        m_edits[i - 1]->setVisible(i <= n);
    }
}

// isHidden looks at the edit's own state; isVisible would also be false whenever the dialog is not
// on screen.
bool EqnDlg::RowShown(int i) const {
    return !m_edits.at(i - 1)->isHidden();
}

void EqnDlg::SetTallLayout(bool tall) {
    m_tall = tall;
    layOut();
}

// Vertical positions come from the table and constants, not from where the widgets are now, so
// repeated calls do not add up the shift. Tall with a reason puts the buttons at 230 + 40 = 270 in
// a client area 320 high; short without one gives 120 and 180.
void EqnDlg::layOut() {
    const int shift = m_reason->isHidden() ? 0 : kReasonHeight;
    const int buttonTop = (m_tall ? 230 : 120) + shift;
    for (int i = 0; i < 5; ++i) {
        m_rowLabels[i]->move(m_rowLabels[i]->x(), kEquationRows[i].labelTop + shift);
        m_edits[i]->move(m_edits[i]->x(), kEquationRows[i].editTop + shift);
    }
    m_bevel->resize(m_bevel->width(), m_tall ? 170 : 75);
    SetClientSize(kWidth, (m_tall ? 280 : 180) + shift);
    m_ok->move(m_ok->x(), buttonTop);
    m_cancel->move(m_cancel->x(), buttonTop);
}

} // namespace kivo

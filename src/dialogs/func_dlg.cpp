/*
 * Lists five stored formulas beside radio buttons and remembers which row is chosen. ShowEntries
 * and ClearEntries change only the texts and colours, so the choice survives them; CheckFirst is
 * what resets it. Rows are numbered from 1 towards the caller and in the button group, but from 0
 * in the widget arrays.
 */
#include "dialogs/func_dlg.h"

#include "graph/qt_color.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace kivo {

namespace {
constexpr int kWidth = 420, kHeight = 250;
constexpr int kFirstRowTop = 20, kRowStep = 34;
constexpr int kFormulaLeft = 48, kFormulaWidth = 330;
} // namespace

FuncDlg::FuncDlg(QWidget* parent) : KivoDialog(parent, kWidth, kHeight, 15) {
    setObjectName(QStringLiteral("FuncDlg"));
    setWindowTitle(QStringLiteral("  Previous Functions"));
    addBevel(8, 8, kWidth - 16, kRowStep * kRows + 16);
    auto* group = new QButtonGroup(this);
    for (int k = 1; k <= kRows; ++k) {
        // The rows start at 20, 54, 88, 122 and 156; the frame ends at 8 + 186 = 194, above the
        // buttons at 214.
        const int top = kFirstRowTop + (k - 1) * kRowStep;
        auto* radio = new QRadioButton(this);
        radio->setObjectName(QStringLiteral("RadioButton%1").arg(k));
        radio->setGeometry(20, top, 22, 22);
        // The row number serves as the button's id, so the click handler receives the row
        // directly.
        group->addButton(radio, k);
        m_radios[k - 1] = radio;

        QLabel* formula =
            addLabel(QString(), kFormulaLeft, top, ToQColor(colors::Navy), 16, kFormulaWidth, 22);
        formula->setObjectName(QStringLiteral("Label%1").arg(k));
        // Plain text keeps a formula containing characters such as < from being taken for markup.
        formula->setTextFormat(Qt::PlainText);
        m_formulas[k - 1] = formula;
        QLabel* second = addLabel(QString(), kFormulaLeft + kFormulaWidth + 4, top,
                                  ToQColor(colors::Navy), 16, 20, 22);
        second->setObjectName(QStringLiteral("Label%1").arg(k + kRows));
        m_seconds[k - 1] = second;
    }
    connect(group, &QButtonGroup::idClicked, this, [this](int k) { m_chosen = k; });
    m_ok = addOkButton(110, 214, 86);
    m_cancel = addCancelButton(224, 214, 86);
    CheckFirst();
}

// Checking a button from code does not emit idClicked, so m_chosen has to be set here as well or
// it would keep the earlier row.
void FuncDlg::CheckFirst() {
    m_radios[0]->setChecked(true);
    m_chosen = 1;
}

void FuncDlg::ShowEntries(const FuncArray& entries) {
    for (int k = 1; k <= kRows; ++k) {
        QLabel* label = m_formulas[k - 1];
        // The entries are read at 1 to 5, without the - 1 that the widget arrays need.
        const QString text = QString::fromStdString(entries[k].Formula);
        label->setText(text);
        label->setToolTip(text); // a long formula is cut in its row
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, ToQColor(entries[k].Color));
        label->setPalette(pal);
        m_seconds[k - 1]->clear();
    }
}

void FuncDlg::ClearEntries() {
    for (int k = 1; k <= kRows; ++k) {
        m_formulas[k - 1]->clear();
        m_formulas[k - 1]->setToolTip(QString());
        m_seconds[k - 1]->clear();
    }
}

} // namespace kivo

/*
 * Asks for three, four or five equations and remembers the last number pressed. Prepare has to run
 * before each showing, since it clears the earlier choice and decides whether OK starts enabled.
 * The number slots go through choose(), which records the number, enables OK and tells the
 * listeners.
 */
#include "dialogs/num_dlg.h"
#include "graph/qt_color.h"

#include <QLabel>
#include <QPushButton>

namespace kivo {

NumDlg::NumDlg(QWidget* parent) : KivoDialog(parent, 234, 145, 14) {
    setWindowTitle(QStringLiteral("  Number of DEs to solve"));
    addBevel(8, 8, 209, 89);
    m_prompt = addLabel(QStringLiteral("How many Equations?"), 32, 24, ToQColor(colors::Blue), 16);
    m_buttons[0] = addButton(QStringLiteral("3"), 40, 56, 32);
    m_buttons[1] = addButton(QStringLiteral("4"), 96, 56, 33);
    m_buttons[2] = addButton(QStringLiteral("5"), 152, 56, 32);
    connect(m_buttons[0], &QPushButton::clicked, this, &NumDlg::Button1Click);
    connect(m_buttons[1], &QPushButton::clicked, this, &NumDlg::Button2Click);
    connect(m_buttons[2], &QPushButton::clicked, this, &NumDlg::Button3Click);
    m_ok = addOkButton(23, 108, 75);
    m_cancel = addCancelButton(127, 108, 75);
}

void NumDlg::Prepare(int currentM) {
    m_chosen = 0;
    m_ok->setEnabled(currentM >= 3 && currentM <= 5);
    m_buttons[0]->setFocus();
}

QPushButton* NumDlg::numberButton(int m) const {
    // Maps 3, 4, 5 to indexes 0, 1, 2; other numbers give null.
    return (m >= 3 && m <= 5) ? m_buttons[m - 3] : nullptr;
}

void NumDlg::Button1Click() {
    choose(3);
}

void NumDlg::Button2Click() {
    choose(4);
    // Listeners have already received numberChosen(4) when this goes out.
    emit view3DHideRequested();
}

void NumDlg::Button3Click() {
    choose(5);
    emit view3DHideRequested();
}

void NumDlg::choose(int m) {
    m_chosen = m;
    m_ok->setEnabled(true);
    emit numberChosen(m);
}

} // namespace kivo

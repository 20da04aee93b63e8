#pragma once

#include "analysis/equilibria.h"
#include "analysis/limit_cycle.h"

#include <QWidget>

#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kivo {

/// The small non-modal window of phase-plane analysis: the equilibrium that "Find Equilibrium"
/// found, or every one that "All Equilibria" found, each with its coordinates, Jacobian,
/// eigenvalues and type; or the limit cycle of "Find Limit Cycle". The text can be selected and
/// copied; the window stays open beside the graph until it is closed or the next analysis replaces
/// its text.
class EquilibriumWindow : public QWidget {
    Q_OBJECT
public:
    explicit EquilibriumWindow(QWidget* parent = nullptr);

    /// Shows one equilibrium (caption "Equilibrium").
    void ShowEquilibrium(const Equilibrium& e);
    /// Shows what a search of the window found (caption "Equilibria in View").
    void ShowEquilibria(const EquilibriumSearch& search);
    /// Shows what "Find Limit Cycle" found, or why it found none (caption "Limit Cycle").
    void ShowLimitCycle(const LimitCycle& c);

    /// The text of one equilibrium: "X1 = ..." for each coordinate in full, the Jacobian as a
    /// table and the eigenvalues to ten significant digits (parts that are rounding next to
    /// the others shown as 0), and the type.
    static std::string Report(const Equilibrium& e);
    /// The text of a search: each equilibrium headed "Equilibrium k of n", or "No equilibrium
    /// in view"; a note when equilibria fill a curve or a region.
    static std::string ListReport(const EquilibriumSearch& search);

    QLabel* Label1() const { return m_label1; }
    QPlainTextEdit* Memo1() const { return m_memo1; }
    QPushButton* CloseBtn() const { return m_closeBtn; }

private:
    void present(const QString& caption, const QString& heading, const std::string& text);

    QLabel* m_label1 = nullptr;
    QPlainTextEdit* m_memo1 = nullptr;
    QPushButton* m_closeBtn = nullptr;
};

} // namespace kivo

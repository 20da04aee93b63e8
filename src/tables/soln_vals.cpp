#include "tables/soln_vals.h"

#include "base/problem_state.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace kivo {

SolnVals::SolnVals(ProblemState& s, QWidget* parent)
    : ValueList(s, ValueListDesign{"SolnVals", "Solution Values", 393, 187}, parent) {
    // No border; scroll bars only when the list needs them.
    Values()->setFrameShape(QFrame::NoFrame);
    Values()->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Values()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void SolnVals::ShowList() {
    struct Size {
        int windowWidth, areaWidth, labelWidth;
    };
    Size size{264, 225, kLabelWidth}; // one and two equations
    if (m_s.Choice == '3' || m_s.Choice == '4')
        size = m_s.M == 5 ? Size{470, 420, 420} : Size{430, 380, 380};
    setWidths(size.windowWidth, size.areaWidth, size.labelWidth);
    move(344, y());
    // A line holds t (8 characters) and then 10 characters per variable; the one-equation
    // line has a space between its two columns.
    FitListFont(m_s.Choice == '1' ? 19 : 8 + 10 * m_s.M);
    // In the pursuit mode the caption says which columns are which (until a file is saved).
    if (NFileName().isEmpty())
        setWindowTitle(m_s.Choice == '4'
                           ? QStringLiteral("Solution Values: pursued X1, X2; pursuer X3, X4")
                           : QStringLiteral("Solution Values"));
    showWindow();
    Label1()->setText(QString::fromStdString(SolutionWindowHeader(m_s)));
}

std::optional<PrintedHeader> SolnVals::PrintedHeading() const {
    return SolutionPrintedHeader(m_s);
}

QString SolnVals::SavedCaption(const QString& fileName) const {
    return QStringLiteral("Solution Values  ") + fileName;
}

} // namespace kivo

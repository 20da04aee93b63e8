// The graph window's "Analysis" menu, second part: separatrices, the phase portrait and a limit
// cycle from a click. The drawing is the graph layer's (graph/portrait_drawings.h, shared with
// kivo render); the window adds the click, the status field, the messages and the report in
// the analysis window.
#include "window/kivo_scrn1.h"

#include "base/problem_state.h"
#include "graph/portrait_drawings.h"
#include "widgets/image_view.h"
#include "window/equilibrium_window.h"

#include <QLabel>

namespace kivo {

void KivoScrn1::Separatrices1Click() {
    m_pickEquilibrium = m_pickCycle = false;
    Separatrices sep;
    if (!runAnalysis(
            [&](const auto& keepGoing) { sep = SeparatricesCommand(m_screen, keepGoing); }))
        return;
    if (sep.notPlane) {
        m_messages->ShowMessage(kPortraitNeedsAPlaneMessage);
    } else if (sep.syntaxError) {
        fixTheEquations();
    } else {
        const std::size_t n = sep.saddles.size();
        m_statusBar->setText(n == 0   ? QString::fromLatin1(kNoSaddleStatus)
                             : n == 1 ? QStringLiteral("Separatrices of 1 saddle")
                                      : QStringLiteral("Separatrices of %1 saddles").arg(n));
    }
}

void KivoScrn1::PhasePortrait1Click() {
    m_pickEquilibrium = m_pickCycle = false;
    PhasePortrait portrait;
    // A cancelled portrait keeps (and shows) the orbits drawn so far.
    runAnalysis([&](const auto& keepGoing) { portrait = PortraitCommand(m_screen, keepGoing); });
    if (portrait.notPlane)
        m_messages->ShowMessage(kPortraitNeedsAPlaneMessage);
    else if (portrait.syntaxError)
        fixTheEquations();
    else
        m_statusBar->setText(QStringLiteral("%1 orbits").arg(portrait.orbits.size()));
}

void KivoScrn1::FindLimitCycle1Click() {
    // The next left click on the graph says where the search starts.
    m_pickEquilibrium = false;
    m_pickCycle = true;
    m_image1->setCursor(Qt::CrossCursor);
    m_statusBar->setText(QStringLiteral("Click near a limit cycle"));
}

void KivoScrn1::findLimitCycleAt(int x, int y) {
    m_pickCycle = false;
    m_image1->unsetCursor();
    const QPointF w = m_screen.Unshape(x, y);
    LimitCycle cycle;
    if (!runAnalysis([&](const auto& keepGoing) {
            cycle = LimitCycleCommand(m_screen, w.x(), w.y(), keepGoing);
        }))
        return;
    switch (cycle.outcome) {
    case CycleOutcome::SyntaxError:
        m_statusBar->clear();
        fixTheEquations();
        return;
    case CycleOutcome::NotPlane:
        m_messages->ShowMessage(kPortraitNeedsAPlaneMessage);
        return;
    case CycleOutcome::Found:
        m_statusBar->setText(QStringLiteral("Period %1").arg(cycle.period, 0, 'g', 8));
        break;
    default:
        m_statusBar->setText(QStringLiteral("No limit cycle"));
        break;
    }
    equilibriumWindow()->ShowLimitCycle(cycle);
}

} // namespace kivo

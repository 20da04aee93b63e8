// The graph window's "Analysis" menu: nullclines, one equilibrium from a click, all equilibria
// in view. The drawing is the graph layer's (graph/phase_drawing.h, shared with kivo render);
// the window adds the click, the status field, the messages and the equilibrium window.
#include "window/kivo_scrn1.h"

#include "analysis/analysis_messages.h"
#include "base/problem_state.h"
#include "graph/phase_drawing.h"
#include "solver/run_control.h"
#include "widgets/image_view.h"
#include "window/equilibrium_window.h"
#include "window/owned_windows.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <algorithm>

namespace kivo {

EquilibriumWindow* KivoScrn1::equilibriumWindow() {
    if (!m_equilibria) {
        m_equilibria = new EquilibriumWindow(this);
        // Placed clear of the graph and the controls each time it is shown; while shown, where
        // the user leaves it.
        ownedWindows().Own(m_equilibria);
    }
    return m_equilibria;
}

void KivoScrn1::resetAnalysis() {
    m_pickEquilibrium = false;
    m_pickCycle = false;
    if (m_image1) m_image1->unsetCursor();
    if (m_equilibria) m_equilibria->hide();
}

bool KivoScrn1::runAnalysis(
    const std::function<void(const std::function<bool()>& keepGoing)>& work) {
    if (RunGoing(m_s)) return false;
    bool finished;
    {
        RunScope run(m_s);
        setDrawingUi(true);
        work([this] {
            m_screen.ProcessEvents();
            return !CancelRequested(m_s);
        });
        finished = !CancelRequested(m_s);
    }
    setDrawingUi(false);
    // The analysis draws on the graph's picture only: the part of it drawn on is painted
    // again, not the whole window.
    showDrawn();
    if (m_closeAfterRun) {
        m_closeAfterRun = false;
        Exit1Click();
        return false;
    }
    return finished;
}

void KivoScrn1::Nullclines1Click() {
    m_pickEquilibrium = false;
    Nullclines n;
    if (!runAnalysis([&](const auto& keepGoing) { n = NullclinesCommand(m_screen, keepGoing); }))
        return;
    if (n.notPlane)
        m_messages->ShowMessage(kNullclinesNeedAPlaneMessage);
    else if (n.syntaxError)
        fixTheEquations();
}

void KivoScrn1::FindEquilibrium1Click() {
    // The next left click on the graph says where Newton's method starts.
    m_pickEquilibrium = true;
    m_pickCycle = false;
    m_image1->setCursor(Qt::CrossCursor);
    m_statusBar->setText(QStringLiteral("Click near an equilibrium"));
}

void KivoScrn1::findEquilibriumAt(int x, int y) {
    m_pickEquilibrium = false;
    m_image1->unsetCursor();
    const QPointF w = m_screen.Unshape(x, y);
    const FoundEquilibrium found = FindEquilibriumCommand(m_screen, w.x(), w.y());
    repaintAll();
    if (found.equilibrium) {
        const Equilibrium& e = *found.equilibrium;
        const PhaseWindow window = PhaseWindow::FromState(m_s);
        m_statusBar->setText(window.IsPlane() && window.hor <= e.m && window.ver <= e.m
                                 ? StatusText(m_s, e.x[static_cast<std::size_t>(window.hor - 1)],
                                              e.x[static_cast<std::size_t>(window.ver - 1)])
                                 : QString::fromStdString(e.TypeName()));
        equilibriumWindow()->ShowEquilibrium(e);
        return;
    }
    switch (found.outcome) {
    case NewtonOutcome::SyntaxError:
        m_statusBar->clear();
        fixTheEquations();
        break;
    case NewtonOutcome::EvaluationFailed:
        m_statusBar->setText(QString::fromLatin1(kCannotEvaluateStatus));
        break;
    default:
        m_statusBar->setText(QString::fromLatin1(kNoConvergenceStatus));
        break;
    }
}

void KivoScrn1::AllEquilibria1Click() {
    m_pickEquilibrium = false;
    AllEquilibria all;
    if (!runAnalysis(
            [&](const auto& keepGoing) { all = AllEquilibriaCommand(m_screen, keepGoing); }))
        return;
    if (all.search.syntaxError) {
        fixTheEquations();
        return;
    }
    const std::size_t n = all.search.found.size();
    m_statusBar->setText(n == 0   ? QString::fromLatin1(kNoEquilibriumStatus)
                         : n == 1 ? QStringLiteral("1 equilibrium")
                                  : QStringLiteral("%1 equilibria").arg(n));
    equilibriumWindow()->ShowEquilibria(all.search);
}

} // namespace kivo

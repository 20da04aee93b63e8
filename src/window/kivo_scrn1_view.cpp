// The graph window's zoom and pan: the "View" menu, the wheel, the rubber band, the middle
// button and the arrow keys. The views themselves are the graph layer's (graph_view.h).
#include "window/kivo_scrn1.h"

#include "base/problem_state.h"
#include "solver/run_control.h"
#include "widgets/image_view.h"

#include <QLabel>
#include <cmath>
#include <cstdlib>

namespace kivo {

namespace {
// Turns menu commands, wheel turns, arrow keys and mouse drags into requests to the graph layer,
// and shows its refusals in the status field through reportView. A drag goes through
// startViewDrag, moveViewDrag and endViewDrag, which share its kind, starting point and starting
// view. A band is only a rectangle until the release, while a pan changes the view as the pointer
// moves.
constexpr int kNotch = 120; ///< eighths of a degree in a notch of the wheel
constexpr double kArrowStep = 0.1;
constexpr const char* kNoRunToFit = "No run to fit";
} // namespace

// True only when the view changed, so a caller can tie further work to it. Unchanged leaves the
// status text alone.
bool KivoScrn1::reportView(ViewChange change) {
    switch (change) {
    case ViewChange::Changed:
        return true;
    case ViewChange::Drawing:
        m_statusBar->setText(QString::fromLatin1(kViewWaitsMessage));
        break;
    case ViewChange::Unusable:
        m_statusBar->setText(QString::fromLatin1(kViewLimitMessage));
        break;
    case ViewChange::Unchanged:
        break;
    }
    return false;
}

void KivoScrn1::ZoomIn1Click() {
    const GraphView v = GraphView::Of(m_s);
    reportView(
        ZoomAbout(m_screen, (v.MinX + v.MaxX) / 2, (v.MinY + v.MaxY) / 2, kZoomStep, kZoomStep));
}

void KivoScrn1::ZoomOut1Click() {
    const GraphView v = GraphView::Of(m_s);
    reportView(ZoomAbout(m_screen, (v.MinX + v.MaxX) / 2, (v.MinY + v.MaxY) / 2, 1 / kZoomStep,
                         1 / kZoomStep));
}

void KivoScrn1::ZoomToFit1Click() {
    const ViewChange change = ZoomToFit(m_screen);
    // Unchanged alone does not say why, so the missing run is checked here; reportView then adds
    // nothing and this message stays.
    if (change == ViewChange::Unchanged && m_screen.scene().RunPoints().empty())
        m_statusBar->setText(QString::fromLatin1(kNoRunToFit));
    reportView(change);
}

void KivoScrn1::ViewBack1Click() {
    reportView(ViewBack(m_screen));
}

void KivoScrn1::AxesAsSet1Click() {
    reportView(AxesAsSet(m_screen));
}

void KivoScrn1::Image1Wheel(int x, int y, int delta, Qt::KeyboardModifiers modifiers) {
    if (RunGoing(m_s)) {
        // Part of a notch collected earlier is dropped, so it cannot add to a turn made after the
        // drawing.
        m_wheelRest = 0;
        reportView(ViewChange::Drawing);
        return;
    }
    // A fine-grained wheel or touchpad sends parts of a notch: they add up to one.
    m_wheelRest += delta;
    // Division truncates toward zero, so both directions work alike: a sum of 150 gives 1 notch
    // and leaves 30, -150 gives -1 and leaves -30.
    const int notches = m_wheelRest / kNotch;
    if (notches == 0) return;
    m_wheelRest -= notches * kNotch;
    const double factor = std::pow(kZoomStep, notches);
    // A factor of 1 leaves an axis as it is: Shift zooms y only, Control x only, and both together
    // neither.
    const double fx = (modifiers & Qt::ShiftModifier) ? 1 : factor;
    const double fy = (modifiers & Qt::ControlModifier) ? 1 : factor;
    const QPointF w = m_screen.Unshape(x, y);
    if (reportView(ZoomAbout(m_screen, w.x(), w.y(), fx, fy))) showStatus(x, y);
}

void KivoScrn1::Image1Arrow(int key) {
    const double fx = key == Qt::Key_Left ? -kArrowStep : key == Qt::Key_Right ? kArrowStep : 0;
    const double fy = key == Qt::Key_Down ? -kArrowStep : key == Qt::Key_Up ? kArrowStep : 0;
    reportView(Pan(m_screen, fx, fy));
}

bool KivoScrn1::startViewDrag(Qt::MouseButton button, int x, int y) {
    const bool band = button == Qt::LeftButton && (m_image1->pressModifiers() & Qt::ShiftModifier);
    if (!band && button != Qt::MiddleButton) return false;
    // reportView returns false for Drawing, so this shows the message and also says that no drag
    // began.
    if (RunGoing(m_s)) return reportView(ViewChange::Drawing);
    m_viewDrag = band ? ViewDrag::Band : ViewDrag::Pan;
    m_dragStart = QPoint(x, y);
    // Each move is reckoned from this view, not from the one before, so rounding does not pile up.
    m_dragView = GraphView::Of(m_s);
    m_dragMoved = false;
    return true;
}

void KivoScrn1::moveViewDrag(int x, int y) {
    if (m_viewDrag == ViewDrag::Band) {
        m_image1->setBand(QRect(m_dragStart, QPoint(x, y)).normalized());
        return;
    }
    // The world point under the pointer at the press follows the pointer.
    const double perPixelX =
        (m_dragView.MaxX - m_dragView.MinX) / static_cast<double>(m_s.FRight - m_s.FLeft);
    const double perPixelY =
        (m_dragView.MaxY - m_dragView.MinY) / static_cast<double>(m_s.FLo - m_s.FHi);
    // The range shifts against the pointer in x: 10 units over 500 pixels is 0.02 a pixel, so 50
    // pixels right gives -1. Screen y grows downward, hence the opposite sign below.
    const double dx = -(x - m_dragStart.x()) * perPixelX;
    const double dy = (y - m_dragStart.y()) * perPixelY;
    const GraphView moved{m_dragView.MinX + dx, m_dragView.MaxX + dx, m_dragView.MinY + dy,
                          m_dragView.MaxY + dy};
    if (ChangeView(m_screen, moved, false) == ViewChange::Changed) m_dragMoved = true;
}

void KivoScrn1::endViewDrag(int x, int y) {
    const ViewDrag drag = m_viewDrag;
    m_viewDrag = ViewDrag::None;
    m_image1->setBand(QRect());
    if (drag == ViewDrag::Band) {
        reportView(ZoomToBand(m_screen, m_dragStart.x(), m_dragStart.y(), x, y));
        return;
    }
    // m_viewDrag is already None here, and moveViewDrag takes everything but Band as a pan.
    moveViewDrag(x, y);
    // The view at the press is handed over once for the whole drag, and not when no move changed
    // the view.
    if (m_dragMoved) RememberView(m_screen, m_dragView);
}

} // namespace kivo

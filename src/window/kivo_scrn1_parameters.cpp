// The graph window's "Parameter Sliders": the panel of sliders for a .. f (window/
// parameter_panel.h), made when first asked for and placed beside the graph; later where the
// user leaves it. The redraw for new values is the graph layer's (graph/scene_parameters.h).
#include "window/kivo_scrn1.h"

#include "base/problem_state.h"
#include "window/parameter_panel.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace kivo {

ParameterPanel* KivoScrn1::parameterPanel() {
    if (m_parameterPanel) return m_parameterPanel;
    ParameterPanel::Hooks hooks;
    hooks.parameterShown = [this](int i) {
        setParameterLabel(i - 1, QString::fromStdString(ParameterLabelText(i, m_s.Par[i])));
    };
    hooks.status = [this](const QString& text) { m_statusBar->setText(text); };
    hooks.drawing = [this](bool drawing) {
        setDrawingUi(drawing);
        if (!drawing && m_closeAfterRun) {
            m_closeAfterRun = false;
            Exit1Click();
        }
    };
    hooks.repaint = [this] { repaintAll(); };
    m_parameterPanel = new ParameterPanel(m_s, m_screen, std::move(hooks), this);
    m_parameterPanel->setRunClock(m_runClock);
    // After the window's own handling of the button and of its drawings.
    connect(m_drawBtn, &QPushButton::clicked, m_parameterPanel, &ParameterPanel::CancelPressed);
    connect(this, &KivoScrn1::drawingChanged, m_parameterPanel, &ParameterPanel::GraphDrawing);

    // First shown beside the graph window's right edge; on a screen with no room there, in
    // the screen's lower right corner, over the margin beside the equation lines rather
    // than over the menus.
    m_parameterPanel->Refresh();
    const QRect frame = frameGeometry();
    QPoint at(frame.right() + 8, frame.top() + 40);
    if (const QScreen* scr = QWidget::screen()) {
        const QRect room = scr->availableGeometry();
        // Its size once shown, with room for the title bar and the frame.
        const QSize size = m_parameterPanel->sizeHint() + QSize(8, 40);
        if (at.x() + size.width() > room.right())
            at = QPoint(room.right() - size.width(), room.bottom() - size.height());
        at.setX(std::max(at.x(), room.left()));
        at.setY(
            std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() - size.height())));
    }
    m_parameterPanel->move(at);
    return m_parameterPanel;
}

void KivoScrn1::ParameterSliders1Click() {
    ParameterPanel* panel = parameterPanel();
    panel->show();
    panel->raise();
    panel->activateWindow();
}

void KivoScrn1::refreshParameterPanel() {
    if (m_parameterPanel && m_parameterPanel->isVisible()) m_parameterPanel->Refresh();
}

void KivoScrn1::hideParameterPanel() {
    if (!m_parameterPanel) return;
    m_parameterPanel->StopAnimation();
    m_parameterPanel->hide();
}

} // namespace kivo

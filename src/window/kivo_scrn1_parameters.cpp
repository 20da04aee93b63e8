// The graph window's "Parameter Sliders": the panel of sliders for a .. f (window/
// parameter_panel.h), made when first asked for, one of the windows the graph window owns
// (placed clear of the graph, closed on Exit and on a new mode). The redraw for new values is
// the graph layer's (graph/scene_parameters.h).
#include "window/kivo_scrn1.h"

#include "base/problem_state.h"
#include "window/owned_windows.h"
#include "window/parameter_panel.h"

#include <QLabel>
#include <QPushButton>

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
    m_parameterPanel = new ParameterPanel(m_s, m_screen, m_runClock, std::move(hooks), this);
    // After the window's own handling of the button and of its drawings.
    connect(m_drawBtn, &QPushButton::clicked, m_parameterPanel, &ParameterPanel::CancelPressed);
    connect(this, &KivoScrn1::drawingChanged, m_parameterPanel, &ParameterPanel::GraphDrawing);
    ownedWindows().Own(m_parameterPanel);
    return m_parameterPanel;
}

void KivoScrn1::ParameterSliders1Click() {
    ParameterPanel* panel = parameterPanel();
    // Its rows for the problem first, so that it is placed at the size it is shown at.
    panel->Refresh();
    panel->show();
    panel->raise();
    panel->activateWindow();
}

void KivoScrn1::refreshParameterPanel() {
    if (m_parameterPanel && m_parameterPanel->isVisible()) m_parameterPanel->Refresh();
}

} // namespace kivo

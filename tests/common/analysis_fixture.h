#pragma once

#include "common/desktop_fixture.h"

#include "base/problem_state.h"
#include "graph/graph_screen.h"
#include "widgets/image_view.h"
#include "window/kivo_scrn1.h"

#include <QPoint>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

namespace kivo::test {

/// Hands events on to the window's pump and clicks "Cancel Draw" at the given call.
struct CancellingPump : EventPump {
    KivoScrn1* window = nullptr;
    EventPump* next = nullptr;
    int cancelAt = 0;
    int calls = 0;
    void ProcessEvents() override {
        ++calls;
        if (calls == cancelAt) QTest::mouseClick(window->DrawBtn(), Qt::LeftButton);
        if (next) next->ProcessEvents();
    }
};

/// The desktop program as the suites of the "Analysis" menu drive it: a problem of the phase
/// plane opened in a window of their choice, its pixels looked at and clicked by world point,
/// and "Cancel Draw" clicked at a chosen event. A suite calls startAnalysisDesktop in init()
/// and finishDesktop in cleanup().
class AnalysisFixture : protected DesktopFixture<CancellingPump> {
protected:
    void startAnalysisDesktop() {
        startDesktop();
        m_pump.window = &graph();
    }

    GraphScreen& screen() { return graph().graphScreen(); }

    /// A problem of the mode with the equations and the parameter A, shown in the window
    /// lo..hi on both axes.
    void open(char mode, const std::vector<std::string>& equations, double lo, double hi,
              double a = 0) {
        choose(mode, static_cast<int>(equations.size()));
        for (std::size_t i = 0; i < equations.size(); ++i)
            s().EquationText(static_cast<int>(i) + 1) = equations[i];
        s().MinX = s().MinY = lo;
        s().MaxX = s().MaxY = hi;
        s().A = a;
        graph().ScreenSetup();
    }

    /// Whether a pixel within `radius` of the world point (x, y) has the colour.
    bool colourNear(double x, double y, Color c, int radius) {
        const QPoint p = screen().Shape(x, y);
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx)
                if (screen().Image1().Pixel(p.x() + dx, p.y() + dy) == c) return true;
        return false;
    }

    void clickGraphAt(double x, double y, Qt::MouseButton button = Qt::LeftButton) {
        const QPoint p = screen().Shape(x, y);
        QTest::mousePress(graph().Image1(), button, {}, p);
        QTest::mouseRelease(graph().Image1(), button, {}, p);
    }
};

} // namespace kivo::test

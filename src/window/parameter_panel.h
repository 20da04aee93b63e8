#pragma once

#include "base/problem_state.h"
#include "solver/compute_pacer.h"

#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QTimer;

namespace kivo {

class GraphScreen;
struct ParameterRedraw;

/// The range of a parameter's slider.
struct SliderLimits {
    double lower = -1, upper = 1;
    bool operator==(const SliderLimits&) const = default;
};

/// The limits a row starts with: the value - max(1, |value|) .. the value + max(1, |value|).
SliderLimits DefaultLimits(double value);
/// The limits with lower < upper: when they are not, the limit that was not edited moves away
/// from the edited one by max(1, |edited|).
SliderLimits CorrectedLimits(SliderLimits limits, bool lowerEdited);

/// Positions of a slider from its lower (0) to its upper limit.
inline constexpr int kSliderSteps = 1000;
/// Frames of an animation from one limit to the other.
inline constexpr int kAnimationFrames = 100;
int SliderPosition(const SliderLimits& limits, double value);
double SliderValue(const SliderLimits& limits, int position);

/// The "Parameters" panel of the graph window: a row for each of a .. f that the equations
/// read (all six when they read none) with the name, a slider, the value (a formula is read
/// as the parameters dialog reads it), the lower and upper limits and an "Animate" button;
/// under the rows the frames per second of an animation.
///
/// A new value (the slider, the value field, an animation frame) sets the parameter and draws
/// the graph's scene again for it (RedrawForParameters). Values that come while a redraw is
/// going are not queued: the latest waits and is drawn when the redraw is over, the others
/// are dropped. "Cancel Draw" stops the redraw and the animation.
class ParameterPanel : public QWidget {
    Q_OBJECT
public:
    /// What the panel asks of the graph window.
    struct Hooks {
        std::function<void(int i)> parameterShown;  ///< parameter i (1..6) changed: its label
        std::function<void(const QString&)> status; ///< the status field's text
        std::function<void(bool)> drawing;          ///< the window's drawing state (Cancel Draw)
        std::function<void()> repaint;              ///< the graph shown anew
    };

    /// `clock` paces the events of the redraws: the graph window's run clock, shared.
    ParameterPanel(ProblemState& s, GraphScreen& screen, const RunClock& clock, Hooks hooks,
                   QWidget* parent = nullptr);

    /// The rows shown again for the problem: the parameters its equations read, the values
    /// as they are (limits widened around a value that left them).
    void Refresh();

    /// Parameter i (1..6) asked to take `value`: drawn now, or kept as the next value when a
    /// redraw is going (replacing the one kept before).
    void RequestValue(int i, double value);

    /// One frame of the animation that runs (nothing when none does).
    void AnimationTick();
    /// Starts animating parameter i from its value towards its upper limit; the animation
    /// of another row stops.
    void StartAnimation(int i);
    void StopAnimation();
    int animated() const { return m_animated; }

    /// The graph window started (true) or ended (false) a drawing of its own: the panel
    /// waits for it, and an animation stops.
    void GraphDrawing(bool drawing);
    /// "Cancel Draw" was pressed (after the window's own handling of the press).
    void CancelPressed();

    /// Test seam: a call before each redraw with the values it draws.
    void setBeforeRedraw(std::function<void(const ParValues&)> f) { m_beforeRedraw = std::move(f); }

    /// The row of parameter i (1..6) is shown: the equations read it, or read none.
    bool rowShown(int i) const { return m_rows[static_cast<std::size_t>(i - 1)].shown; }
    QSlider* slider(int i) const { return m_rows[static_cast<std::size_t>(i - 1)].slider; }
    QLineEdit* valueEdit(int i) const { return m_rows[static_cast<std::size_t>(i - 1)].value; }
    QLineEdit* lowerEdit(int i) const { return m_rows[static_cast<std::size_t>(i - 1)].lower; }
    QLineEdit* upperEdit(int i) const { return m_rows[static_cast<std::size_t>(i - 1)].upper; }
    QPushButton* animateButton(int i) const {
        return m_rows[static_cast<std::size_t>(i - 1)].animate;
    }
    QSpinBox* framesPerSecond() const { return m_fps; }
    SliderLimits limits(int i) const { return m_rows[static_cast<std::size_t>(i - 1)].limits; }

protected:
    void showEvent(QShowEvent* event) override;
    /// Closed (by the user, on Exit or a new mode), the panel stops its animation.
    void hideEvent(QHideEvent* event) override;

private:
    struct Row {
        QLabel* name = nullptr;
        QSlider* slider = nullptr;
        QLineEdit* value = nullptr;
        QLineEdit* lower = nullptr;
        QLineEdit* upper = nullptr;
        QPushButton* animate = nullptr;
        SliderLimits limits;
        bool limitsSet = false;
        bool shown = false;
    };

    void buildRow(int i);
    void valueEdited(int i);
    void limitEdited(int i, bool lower);
    void showRow(int i);
    void drawPending();
    void endSessionIfIdle();
    void setSession(bool on);

    ProblemState& m_s;
    GraphScreen& m_screen;
    Hooks m_hooks;
    std::array<Row, 6> m_rows{};
    QSpinBox* m_fps = nullptr;
    QTimer* m_timer = nullptr;
    const RunClock& m_clock;
    std::function<void(const ParValues&)> m_beforeRedraw;

    ParValues m_next{};       ///< the value waiting to be drawn
    bool m_pending = false;   ///< m_next waits
    bool m_redrawing = false; ///< a redraw is going
    bool m_session = false;   ///< the window shows a drawing for the panel (Cancel Draw)
    bool m_ownDrawingCall = false;
    bool m_updatingRow = false; ///< the panel itself moves a slider
    int m_animated = 0;         ///< the parameter animated (1..6), or 0
    double m_direction = 1;     ///< of the animation: towards the upper limit (1) or lower
};

} // namespace kivo

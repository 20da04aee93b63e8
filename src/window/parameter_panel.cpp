/*
 * Builds a tool window of six parameter rows and turns slider moves, typed values and timer ticks
 * into redraws of the graph. These routes meet in RequestValue, which stores the value in m_next,
 * and in drawPending, which draws until nothing waits. A session, switched through the drawing
 * hook, spans a whole drag or animation rather than one redraw, and endSessionIfIdle closes it.
 * Parameters are numbered from 1 to 6, while m_rows is indexed from 0.
 */
#include "window/parameter_panel.h"

#include "graph/graph_screen.h"
#include "graph/scene_parameters.h"
#include "problem/problem_edits.h"
#include "solver/run_control.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kivo {

SliderLimits DefaultLimits(double value) {
    const double width = std::max(1.0, std::fabs(value));
    return {value - width, value + width};
}

// Equal limits are corrected too, since SliderPosition divides by their difference. With 5 typed
// as the lower limit over an upper of 2, the upper becomes 10; with 2 typed as the upper limit,
// the lower becomes 0.
SliderLimits CorrectedLimits(SliderLimits limits, bool lowerEdited) {
    if (limits.lower < limits.upper) return limits;
    if (lowerEdited)
        limits.upper = limits.lower + std::max(1.0, std::fabs(limits.lower));
    else
        limits.lower = limits.upper - std::max(1.0, std::fabs(limits.upper));
    return limits;
}

int SliderPosition(const SliderLimits& limits, double value) {
    const double f = (value - limits.lower) / (limits.upper - limits.lower);
    // The negated tests also catch NaN, which ends up at 0 before it can reach lround. Within
    // 0..10, 2.5 gives position 250, and values beyond a limit rest at that end.
    if (!(f > 0)) return 0;
    if (!(f < 1)) return kSliderSteps;
    return static_cast<int>(std::lround(f * kSliderSteps));
}

double SliderValue(const SliderLimits& limits, int position) {
    if (position <= 0) return limits.lower;
    if (position >= kSliderSteps) return limits.upper;
    return limits.lower + (limits.upper - limits.lower) * position / kSliderSteps;
}

namespace {

const char* const kNames[6] = {"a", "b", "c", "d", "e", "f"};

QString valueText(double v) {
    return QString::number(v, 'g', 10);
}

/// A number read from a field as the parameters dialog reads one: a formula; an empty or
/// unreadable text keeps the value.
double readNumber(ProblemState& s, const QLineEdit* edit, double value) {
    std::string typed;
    const std::string text = edit->text().trimmed().toStdString();
    FieldInput(text).Read(s, value, typed);
    return value;
}

} // namespace

ParameterPanel::ParameterPanel(ProblemState& s, GraphScreen& screen, const RunClock& clock,
                               Hooks hooks, QWidget* parent)
    : QWidget(parent, Qt::Tool), m_s(s), m_screen(screen), m_hooks(std::move(hooks)),
      m_clock(clock) {
    setObjectName(QStringLiteral("ParameterPanel"));
    setWindowTitle(QStringLiteral("Parameters"));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    const char* headings[] = {"", "", "Value", "Lower", "Upper", ""};
    for (int c = 0; c < 6; ++c)
        if (*headings[c]) grid->addWidget(new QLabel(QString::fromLatin1(headings[c])), 0, c);
    // The widgets are made without a parent. They become the panel's children, and are owned by
    // it, when the grid joins the layout installed on the panel below.
    for (int i = 1; i <= 6; ++i)
        buildRow(i);
    for (int i = 1; i <= 6; ++i) {
        Row& r = m_rows[static_cast<std::size_t>(i - 1)];
        grid->addWidget(r.name, i, 0);
        grid->addWidget(r.slider, i, 1);
        grid->addWidget(r.value, i, 2);
        grid->addWidget(r.lower, i, 3);
        grid->addWidget(r.upper, i, 4);
        grid->addWidget(r.animate, i, 5);
    }
    grid->setColumnStretch(1, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Frames per second")));
    m_fps = new QSpinBox;
    m_fps->setObjectName(QStringLiteral("FramesPerSecond"));
    m_fps->setRange(1, 60);
    m_fps->setValue(20);
    bottom->addWidget(m_fps);
    bottom->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(bottom);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("AnimationTimer"));
    connect(m_timer, &QTimer::timeout, this, &ParameterPanel::AnimationTick);
    // Connected after setValue(20), so the starting interval has to be set by hand below: 1000 /
    // 20 = 50 ms. The division is in integers, so 60 frames per second gives 16 ms.
    connect(m_fps, &QSpinBox::valueChanged, this,
            [this](int fps) { m_timer->setInterval(1000 / std::max(1, fps)); });
    m_timer->setInterval(1000 / m_fps->value());
}

void ParameterPanel::buildRow(int i) {
    Row& r = m_rows[static_cast<std::size_t>(i - 1)];
    const QString name = QString::fromLatin1(kNames[i - 1]);
    r.name = new QLabel(name + QStringLiteral(" ="));
    r.slider = new QSlider(Qt::Horizontal);
    r.slider->setObjectName(QStringLiteral("Slider_") + name);
    r.slider->setRange(0, kSliderSteps);
    r.slider->setPageStep(kSliderSteps / 20);
    r.slider->setMinimumWidth(150);
    r.value = new QLineEdit;
    r.value->setObjectName(QStringLiteral("Value_") + name);
    r.value->setFixedWidth(80);
    r.lower = new QLineEdit;
    r.lower->setObjectName(QStringLiteral("Lower_") + name);
    r.lower->setFixedWidth(56);
    r.upper = new QLineEdit;
    r.upper->setObjectName(QStringLiteral("Upper_") + name);
    r.upper->setFixedWidth(56);
    r.animate = new QPushButton(QStringLiteral("Animate"));
    r.animate->setObjectName(QStringLiteral("Animate_") + name);

    connect(r.slider, &QSlider::valueChanged, this, [this, i](int position) {
        // showRow also moves the slider, which emits valueChanged. Without this test, showing a
        // typed value would request the nearest slider step in its place.
        if (m_updatingRow) return;
        RequestValue(i, SliderValue(limits(i), position));
    });
    connect(r.slider, &QSlider::sliderReleased, this, [this] { endSessionIfIdle(); });
    connect(r.value, &QLineEdit::editingFinished, this, [this, i] { valueEdited(i); });
    connect(r.lower, &QLineEdit::editingFinished, this, [this, i] { limitEdited(i, true); });
    connect(r.upper, &QLineEdit::editingFinished, this, [this, i] { limitEdited(i, false); });
    connect(r.animate, &QPushButton::clicked, this, [this, i] {
        if (m_animated == i)
            StopAnimation();
        else
            StartAnimation(i);
    });
}

void ParameterPanel::showEvent(QShowEvent* event) {
    Refresh();
    QWidget::showEvent(event);
}

void ParameterPanel::hideEvent(QHideEvent* event) {
    StopAnimation();
    QWidget::hideEvent(event);
}

void ParameterPanel::Refresh() {
    const std::array<bool, 6> used = ParametersUsed(m_s);
    const bool none = std::none_of(used.begin(), used.end(), [](bool u) { return u; });
    for (int i = 1; i <= 6; ++i) {
        Row& r = m_rows[static_cast<std::size_t>(i - 1)];
        const bool shown = none || used[static_cast<std::size_t>(i - 1)];
        r.shown = shown;
        for (QWidget* w : {static_cast<QWidget*>(r.name), static_cast<QWidget*>(r.slider),
                           static_cast<QWidget*>(r.value), static_cast<QWidget*>(r.lower),
                           static_cast<QWidget*>(r.upper), static_cast<QWidget*>(r.animate)})
            w->setVisible(shown);
        const double v = m_s.Par[i];
        // A value outside its limits gets a fresh range around it, not a stretched one: 12 in a
        // row of 0..10 leads to 0..24. The negated test also takes NaN as outside.
        if (!r.limitsSet || !(v >= r.limits.lower && v <= r.limits.upper)) {
            r.limits = DefaultLimits(v);
            r.limitsSet = true;
        }
        showRow(i);
    }
    if (m_animated && !m_rows[static_cast<std::size_t>(m_animated - 1)].shown) StopAnimation();
    adjustSize();
}

void ParameterPanel::showRow(int i) {
    Row& r = m_rows[static_cast<std::size_t>(i - 1)];
    m_updatingRow = true;
    r.slider->setValue(SliderPosition(r.limits, m_s.Par[i]));
    r.value->setText(valueText(m_s.Par[i]));
    r.lower->setText(valueText(r.limits.lower));
    r.upper->setText(valueText(r.limits.upper));
    r.animate->setText(m_animated == i ? QStringLiteral("Stop") : QStringLiteral("Animate"));
    m_updatingRow = false;
}

void ParameterPanel::valueEdited(int i) {
    Row& r = m_rows[static_cast<std::size_t>(i - 1)];
    const double before = m_s.Par[i];
    // Read as the parameters dialog reads it: a formula of the other parameters, an empty or
    // unreadable text keeping the value.
    ApplyParameter(m_s, i, r.value->text().trimmed().toStdString());
    const double v = m_s.Par[i];
    // A typed value stretches the range only on the side it passed: 12 in 0..10 gives 0..12.
    if (v < r.limits.lower) r.limits.lower = v;
    if (v > r.limits.upper) r.limits.upper = v;
    if (v == before) {
        showRow(i);
        return;
    }
    RequestValue(i, v);
}

void ParameterPanel::limitEdited(int i, bool lower) {
    Row& r = m_rows[static_cast<std::size_t>(i - 1)];
    SliderLimits l = r.limits;
    if (lower)
        l.lower = readNumber(m_s, r.lower, l.lower);
    else
        l.upper = readNumber(m_s, r.upper, l.upper);
    if (!std::isfinite(l.lower) || !std::isfinite(l.upper)) l = r.limits;
    r.limits = CorrectedLimits(l, lower);
    // The parameter itself stays as it is. If it now lies outside the range, the slider rests at
    // the nearer end, and showRow's guard keeps that move from requesting a value.
    showRow(i);
}

void ParameterPanel::RequestValue(int i, double value) {
    if (i < 1 || i > 6 || !std::isfinite(value)) return;
    // The full set is copied only when nothing waits. If a changes and then b during one redraw,
    // m_next keeps both, while a second change of a replaces the first.
    if (!m_pending) m_next = m_s.Par;
    m_next[i] = value;
    m_pending = true;
    m_rows[static_cast<std::size_t>(i - 1)].value->setText(valueText(value));
    drawPending();
}

void ParameterPanel::drawPending() {
    // Events are handled during a redraw, so a slider move or timer tick can call this again from
    // inside the loop. That inner call returns here, and the outer loop picks up the value left in
    // m_next.
    if (m_redrawing || !m_pending) return;
    if (RunGoing(m_s)) {
        // Another drawing of the window: its run is not disturbed.
        m_pending = false;
        return;
    }
    m_redrawing = true;
    while (m_pending) {
        // Cleared before the redraw, so a request arriving during it can set the flag again and
        // cause one more pass. The values are copied because such a request overwrites m_next.
        m_pending = false;
        const ParValues values = m_next;
        const ParValues before = m_s.Par;
        if (!m_session) setSession(true);
        if (m_beforeRedraw) m_beforeRedraw(values);
        const ParameterRedraw r = RedrawForParameters(m_screen, values, m_clock);
        for (int i = 1; i <= 6; ++i)
            if (!(before[i] == m_s.Par[i]) && m_hooks.parameterShown) m_hooks.parameterShown(i);
        if (m_hooks.status) m_hooks.status(QString::fromStdString(StatusOf(r)));
        if (r.cancelled) {
            m_pending = false;
            // StopAnimation cannot end the session here, as m_redrawing is still set; the call
            // after the loop does.
            StopAnimation();
        }
        if (m_hooks.repaint) m_hooks.repaint();
    }
    m_redrawing = false;
    for (int i = 1; i <= 6; ++i)
        showRow(i);
    endSessionIfIdle();
}

void ParameterPanel::setSession(bool on) {
    if (m_session == on) return;
    m_session = on;
    // If the hook leads back to GraphDrawing, that call would stop the animation just started and
    // disable the panel. The flag makes it return at once.
    m_ownDrawingCall = true;
    if (m_hooks.drawing) m_hooks.drawing(on);
    m_ownDrawingCall = false;
}

void ParameterPanel::endSessionIfIdle() {
    if (m_redrawing || m_pending || m_animated) return;
    for (const Row& r : m_rows)
        if (r.slider->isSliderDown()) return;
    setSession(false);
}

void ParameterPanel::StartAnimation(int i) {
    if (i < 1 || i > 6 || RunGoing(m_s)) return;
    const int before = m_animated;
    // Switched before the rows are shown, since showRow takes the button text from m_animated: the
    // former row returns to Animate and the new one reads Stop.
    m_animated = i;
    m_direction = 1;
    if (before) showRow(before);
    showRow(i);
    if (!m_session) setSession(true);
    m_timer->start();
}

void ParameterPanel::StopAnimation() {
    if (!m_animated) return;
    const int was = m_animated;
    m_animated = 0;
    m_timer->stop();
    showRow(was);
    endSessionIfIdle();
}

void ParameterPanel::AnimationTick() {
    if (!m_animated) return;
    const int i = m_animated;
    const SliderLimits l = limits(i);
    // Steps on from the waiting value if there is one, so ticks during a slow redraw still advance
    // and the sweep keeps its pace by skipping frames. A step is a hundredth of the range: 0.1 for
    // 0..10, or about 5 seconds per sweep at 20 frames per second.
    double v =
        (m_pending ? m_next : m_s.Par)[i] + m_direction * (l.upper - l.lower) / kAnimationFrames;
    // Lands exactly on the limit and turns round: 9.95 + 0.1 becomes 10, and the next tick gives
    // 9.9.
    if (v >= l.upper) {
        v = l.upper;
        m_direction = -1;
    } else if (v <= l.lower) {
        v = l.lower;
        m_direction = 1;
    }
    RequestValue(i, v);
}

void ParameterPanel::GraphDrawing(bool drawing) {
    if (m_ownDrawingCall) return;
    if (drawing) {
        StopAnimation();
        m_pending = false;
    }
    setEnabled(!drawing);
}

void ParameterPanel::CancelPressed() {
    // During a redraw the press is the redraw's to take; between redraws of an animation or
    // a drag it ends them (and is no cancel waiting for a run).
    if (m_redrawing || !m_session) return;
    EndRun(m_s);
    m_pending = false;
    StopAnimation();
    // StopAnimation leaves the session open while a slider is held down, and returns early when no
    // animation runs, so it is closed here outright.
    setSession(false);
}

} // namespace kivo

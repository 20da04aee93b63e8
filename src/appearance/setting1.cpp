/*
 * Builds the axis window's widgets in code and keeps one counter per axis. Arrow clicks and mouse
 * presses in a field lead to the two UpDown slots, which compute a position with stepped, refresh
 * both fields and store the result in the shared ProblemState. The graph is not touched at that
 * point: Close1Click hides the window, asks AxisChoiceRedrawFor what the state now calls for and
 * carries out those redraws.
 */
#include "appearance/setting1.h"

#include "base/problem_state.h"
#include "graph/axis_choice.h"
#include "graph/graph_screen.h"
#include "graph/qt_color.h"

#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>

namespace kivo {

namespace {

/// The text of a counter's field: "t" for position 0, else "x" and the position.
QString positionText(int position) {
    return position == 0 ? QStringLiteral("t") : QStringLiteral("x%1").arg(position);
}

/// A counter's position after a step within min .. max; a position left outside the range by
/// an earlier problem steps from the nearest end. With wrapping, a step past one end lands on
/// the other.
int stepped(int position, int step, int min, int max, bool wrap) {
    // An empty range, such as 1 .. 0 for the vertical counter when M is 0, leaves the position
    // alone.
    if (max < min) return position;
    // A step of 0 must return before the clamping below, so a position beyond max comes back
    // unchanged and callers have to check it.
    if (step == 0) return position;
    // The start is chosen so that a step inwards lands on the end itself. With max 3 and position
    // 5, down goes 4 to 3, while up goes 3 to 4 and then wraps to min or stays at 3.
    if (position > max) position = max + (step > 0 ? 0 : 1);
    if (position < min) position = min - (step < 0 ? 0 : 1);
    int next = position + step;
    if (next > max) next = wrap ? min : max;
    if (next < min) next = wrap ? max : min;
    return next;
}

} // namespace

// Both references are kept for the window's lifetime, so the state and the screen must outlive it.
Setting1::Setting1(ProblemState& s, GraphScreen& screen, QWidget* parent)
    : QWidget(parent, Qt::Window), m_s(s), m_screen(screen) {
    setObjectName(QStringLiteral("Setting1"));
    setWindowTitle(QStringLiteral("Choose variables for axes"));
    setFixedSize(327, 193);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(colors::Cream));
    setPalette(pal);

    m_group = new QGroupBox(this);
    m_group->setObjectName(QStringLiteral("GroupBox1"));
    m_group->setGeometry(10, 10, 294, 120);
    m_panel = new QFrame(m_group);
    m_panel->setObjectName(QStringLiteral("Panel1"));
    m_panel->setGeometry(8, 8, 270, 80);
    m_panel->setFrameStyle(QFrame::Panel | QFrame::Raised);

    QFont labelFont = font();
    labelFont.setPixelSize(14);
    // The pointer parameters are references to the members, so both rows must be built before the
    // connections below use them.
    auto row = [&](int y, const QString& n, const QString& caption, QLineEdit*& edit,
                   QToolButton*& up, QToolButton*& down, QLabel*& label) {
        edit = new QLineEdit(m_panel);
        edit->setObjectName(QStringLiteral("Edit") + n);
        edit->setGeometry(10, y, 31, 22);
        // The field shows the counter; only the counter and a click change the choice.
        edit->setReadOnly(true);
        // QLineEdit has no clicked signal, so eventFilter picks up the mouse press.
        edit->installEventFilter(this);
        auto arrow = [&](Qt::ArrowType type, const QString& name, int top) {
            auto* b = new QToolButton(m_panel);
            b->setObjectName(name);
            b->setArrowType(type);
            b->setGeometry(42, top, 17, 11);
            // Holding an arrow down emits clicked repeatedly, so the counter keeps stepping.
            b->setAutoRepeat(true);
            return b;
        };
        up = arrow(Qt::UpArrow, QStringLiteral("UpDown") + n + QStringLiteral("Up"), y);
        down = arrow(Qt::DownArrow, QStringLiteral("UpDown") + n + QStringLiteral("Down"), y + 11);
        label = new QLabel(caption, m_panel);
        label->setObjectName(QStringLiteral("Label") + n);
        label->setFont(labelFont);
        label->setGeometry(70, y + 4, 195, 14);
        QPalette lp = label->palette();
        lp.setColor(QPalette::WindowText, ToQColor(colors::Navy));
        label->setPalette(lp);
    };
    row(10, QStringLiteral("1"), QStringLiteral("Variable for horizontal axis"), m_edit1, m_up1,
        m_down1, m_label1);
    row(49, QStringLiteral("2"), QStringLiteral("Variable for vertical axis"), m_edit2, m_up2,
        m_down2, m_label2);
    connect(m_up1, &QToolButton::clicked, this, [this] { UpDown1Click(1); });
    connect(m_down1, &QToolButton::clicked, this, [this] { UpDown1Click(-1); });
    connect(m_up2, &QToolButton::clicked, this, [this] { UpDown2Click(1); });
    connect(m_down2, &QToolButton::clicked, this, [this] { UpDown2Click(-1); });

    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setObjectName(QStringLiteral("Close1"));
    m_close->setGeometry(128, 146, 74, 22);
    m_close->setDefault(true);
    connect(m_close, &QPushButton::clicked, this, &Setting1::Close1Click);
    // Return presses "Close", the window's default button.
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, this, &Setting1::Close1Click);
    }
    // Only fills the fields; HorAns and VerAns stay as they are until a step or click.
    showPositions();
}

void Setting1::showPositions() {
    m_edit1->setText(positionText(m_horPos));
    m_edit2->setText(positionText(m_verPos));
}

void Setting1::UpDown1Click(int step) {
    m_horPos = stepped(m_horPos, step, 0, m_s.M, true);
    showPositions();
    // After a click, the position may still exceed M: at 5 with M = 3 the field shows x5 and
    // HorAns is left unchanged.
    if (m_horPos <= m_s.M) m_s.HorAns = m_horPos;
}

void Setting1::Edit1Click() {
    UpDown1Click(0);
}

void Setting1::UpDown2Click(int step) {
    m_verPos = stepped(m_verPos, step, 1, m_s.M, false);
    showPositions();
    // Also keeps VerAns unchanged when M is 0, since the position is then at least 1.
    if (m_verPos <= m_s.M) m_s.VerAns = m_verPos;
}

void Setting1::Edit2Click() {
    UpDown2Click(0);
}

void Setting1::Close1Click() {
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, ToQColor(m_s.ColorFont));
    setPalette(pal);
    m_screen.Image1().SetFontSize(14);
    // Hiding does not destroy the window, so both counter positions survive until it is shown
    // again.
    hide();

    const AxisChoiceRedraw r = AxisChoiceRedrawFor(m_s);
    if (r.layOutAgain) {
        // A callback that was set replaces the screen's own set-up; Axes follows in either case.
        if (m_screenSetup)
            m_screenSetup();
        else
            m_screen.ScreenSetup();
        m_screen.Axes();
    }
    // The names come after any new layout, and the two flags are independent, so both may be
    // rewritten.
    if (r.horizontalName) RewriteHorizontalAxisName(m_screen);
    if (r.verticalName) RewriteVerticalAxisName(m_screen);
}

bool Setting1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == m_edit1) Edit1Click();
        if (watched == m_edit2) Edit2Click();
    }
    // The press is passed on, so the field still handles it as usual.
    return QWidget::eventFilter(watched, event);
}

} // namespace kivo

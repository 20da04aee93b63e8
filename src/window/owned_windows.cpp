#include "window/owned_windows.h"

#include "dialogs/kivo_dialog.h"
#include "widgets/clear_placement.h"
#include "widgets/screen_size.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace kivo {

namespace {

/// The title bar and borders the window system reports around `w`.
QMargins systemFrame(const QWidget* w) {
    const QRect outer = w->frameGeometry(), inner = w->geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

bool fixedSize(const QWidget* w) {
    return w->minimumSize() == w->maximumSize();
}

} // namespace

OwnedWindows::OwnedWindows(QWidget* owner, KeepClear keepClear, Yielding yielding)
    : QObject(owner), m_owner(owner), m_keepClear(std::move(keepClear)),
      m_yielding(std::move(yielding)) {}

void OwnedWindows::Own(QWidget* window) {
    if (!window) return;
    for (const QPointer<QWidget>& w : m_windows)
        if (w == window) return;
    if (window->parentWidget() != m_owner) {
        const Qt::WindowFlags flags = window->windowFlags();
        window->setParent(m_owner,
                          (flags & Qt::WindowType_Mask) == Qt::Widget ? Qt::Window : flags);
    }
    // Placed here, not centred on the screen.
    if (auto* dialog = qobject_cast<KivoDialog*>(window)) dialog->setCentreOnShow(false);
    window->installEventFilter(this);
    connect(window, &QObject::destroyed, this, [this, window] {
        m_awaitingFrame.remove(window);
        m_lastFrame.remove(window);
    });
    m_windows.append(window);
}

void OwnedWindows::CloseAll() {
    for (const QPointer<QWidget>& w : m_windows)
        if (w) w->hide();
}

QList<QWidget*> OwnedWindows::Windows() const {
    QList<QWidget*> list;
    for (const QPointer<QWidget>& w : m_windows)
        if (w) list.append(w);
    return list;
}

QMargins OwnedWindows::frameOf(const QWidget* w) const {
    return m_frameOf ? m_frameOf(w) : systemFrame(w);
}

QMargins OwnedWindows::expectedFrame(const QWidget* window) const {
    // A window about to be shown reports no frame yet (the window manager frames it after it
    // is shown): the one it had before, or the graph window's.
    const QMargins own = frameOf(window);
    if (!own.isNull()) return own;
    const QMargins before = m_lastFrame.value(window);
    if (!before.isNull()) return before;
    return frameOf(m_owner);
}

QRect OwnedWindows::PlaceFor(const QWidget* window) const {
    return placeFor(window, expectedFrame(window));
}

QRect OwnedWindows::placeFor(const QWidget* window, const QMargins& frame) const {
    const QScreen* screen =
        m_owner->screen() ? m_owner->screen() : QGuiApplication::primaryScreen();
    if (!screen) return window->frameGeometry();
    QRect area = screen->availableGeometry();
    // A graph window laid out for a smaller screen (KIVO_SCREEN) is centred on this one: its
    // windows stay on that screen too.
    const QSize laidOutFor = ScreenSize();
    if (laidOutFor.width() < area.width() || laidOutFor.height() < area.height()) {
        const QPoint centre = area.center();
        area.setSize(laidOutFor.boundedTo(area.size()));
        area.moveCenter(centre);
    }
    const QSize extra(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QSize size = window->size() + extra;
    QSize least = size;
    if (!fixedSize(window)) {
        // A window that may be resized may become smaller, but stays readable.
        const QSize hint = window->minimumSizeHint().expandedTo(window->minimumSize());
        least = hint.expandedTo(QSize(320, 240)).boundedTo(window->size()) + extra;
    }
    // Near the screen's top right corner, where the graph window has its controls.
    const QPoint preferred(area.right() - size.width() + 1, area.top());
    return PlaceClear(size, least, area, m_keepClear ? m_keepClear() : QList<QRect>{}, preferred,
                      m_yielding ? m_yielding() : QRect());
}

void OwnedWindows::place(QWidget* window, const QMargins& frame) {
    const QRect outer = placeFor(window, frame);
    const QRect inner = outer.marginsRemoved(frame);
    // Placed by its inside: a window's position (move) counts the frame only once the window
    // system knows it, which is not the case before the window is first shown.
    window->setGeometry(QRect(inner.topLeft(), fixedSize(window) ? window->size() : inner.size()));
}

bool OwnedWindows::eventFilter(QObject* watched, QEvent* event) {
    auto* window = qobject_cast<QWidget*>(watched);
    if (!window || !window->isWindow()) return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Show:
        if (!event->spontaneous() && m_owner->isVisible()) {
            const QMargins expected = expectedFrame(window);
            place(window, expected);
            m_awaitingFrame.insert(window, expected);
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Paint:
        // Framed by the window manager (it moves the window into its frame): placed once more
        // when the frame is not the one expected.
        if (m_awaitingFrame.contains(window)) {
            const QMargins frame = frameOf(window);
            if (!frame.isNull()) {
                const QMargins expected = m_awaitingFrame.take(window);
                m_lastFrame.insert(window, frame);
                if (frame != expected) place(window, frame);
            }
        }
        break;
    case QEvent::Hide:
        m_awaitingFrame.remove(window);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kivo

#include "window/owned_windows.h"

#include "dialogs/kivo_dialog.h"
#include "widgets/clear_placement.h"
#include "widgets/screen_size.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace kivo {

namespace {

/// The title bar and borders a window of `w`'s kind gets: its own once the window manager
/// has framed it, else those of the owner (none without a window manager).
QMargins frameMargins(const QWidget* w, const QWidget* owner) {
    const QWidget* framed = w->isVisible() ? w : owner;
    const QRect outer = framed->frameGeometry(), inner = framed->geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

bool fixedSize(const QWidget* w) {
    return w->minimumSize() == w->maximumSize();
}

} // namespace

OwnedWindows::OwnedWindows(QWidget* owner, KeepClear keepClear)
    : QObject(owner), m_owner(owner), m_keepClear(std::move(keepClear)) {}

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

QRect OwnedWindows::PlaceFor(const QWidget* window) const {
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
    const QMargins margins = frameMargins(window, m_owner);
    const QSize extra(margins.left() + margins.right(), margins.top() + margins.bottom());
    const QSize size = window->size() + extra;
    QSize least = size;
    if (!fixedSize(window)) {
        // A window that may be resized may become smaller, but stays readable.
        const QSize hint = window->minimumSizeHint().expandedTo(window->minimumSize());
        least = hint.expandedTo(QSize(320, 240)).boundedTo(window->size()) + extra;
    }
    // Near the screen's top right corner, where the graph window has its controls.
    const QPoint preferred(area.right() - size.width() + 1, area.top());
    return PlaceClear(size, least, area, m_keepClear ? m_keepClear() : QList<QRect>{}, preferred);
}

void OwnedWindows::place(QWidget* window) const {
    const QRect outer = PlaceFor(window);
    const QMargins margins = frameMargins(window, m_owner);
    const QRect inner = outer.marginsRemoved(margins);
    if (!fixedSize(window) && inner.size() != window->size()) window->resize(inner.size());
    window->move(outer.topLeft());
}

bool OwnedWindows::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && !event->spontaneous()) {
        auto* window = qobject_cast<QWidget*>(watched);
        if (window && window->isWindow() && m_owner->isVisible()) place(window);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kivo

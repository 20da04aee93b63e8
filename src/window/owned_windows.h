#pragma once

#include <QHash>
#include <QList>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>

class QWidget;

namespace kivo {

/// The windows that the graph window opens (colours, value lists, Help, the Z editor, the
/// 3-D view, the equilibria, the parameter sliders, the method dialog ...). Each is a window
/// of the graph window, so that it stays above it; each time it is shown it is placed clear of
/// what must stay in sight; and all are closed when the graph window leaves its problem (Exit,
/// a new mode), so that none acts on a problem that is no longer open.
///
/// A window manager puts a title bar and borders around a window only after it is shown, and
/// grows it by them. A window is first placed with the frame it is expected to get (its own
/// when it had one, else the graph window's), and placed once more when its own frame is
/// known and differs, so that the frame too stays clear.
class OwnedWindows : public QObject {
public:
    /// The places to keep clear, in screen coordinates.
    using KeepClear = std::function<QList<QRect>()>;
    /// The one of them that a window finding no free place may cover (the graph), in screen
    /// coordinates.
    using Yielding = std::function<QRect()>;
    /// The title bar and borders a window has (none while unknown, or with no window manager).
    using FrameOf = std::function<QMargins(const QWidget*)>;

    OwnedWindows(QWidget* owner, KeepClear keepClear, Yielding yielding = {});

    /// Takes `window` in: made a window of the owner (its kind kept) and placed whenever it is
    /// shown. Taking a window twice is harmless.
    void Own(QWidget* window);
    /// Hides every window taken in.
    void CloseAll();
    /// The windows taken in that still exist.
    QList<QWidget*> Windows() const;
    /// The outer rectangle `window` gets when it is shown now.
    QRect PlaceFor(const QWidget* window) const;
    /// Test seam: how a window's frame is read (empty: from the window system).
    void setFrameOf(FrameOf frameOf) { m_frameOf = std::move(frameOf); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMargins frameOf(const QWidget* w) const;
    /// The frame `window` has, or is expected to get when it has none yet.
    QMargins expectedFrame(const QWidget* window) const;
    QRect placeFor(const QWidget* window, const QMargins& frame) const;
    void place(QWidget* window, const QMargins& frame);

    QWidget* m_owner;
    KeepClear m_keepClear;
    Yielding m_yielding;
    FrameOf m_frameOf;
    QList<QPointer<QWidget>> m_windows;
    /// The windows shown and not yet framed, with the frame they were placed for.
    QHash<const QWidget*, QMargins> m_awaitingFrame;
    /// The last frame seen on each window, expected again when it is shown again.
    QHash<const QWidget*, QMargins> m_lastFrame;
};

} // namespace kivo

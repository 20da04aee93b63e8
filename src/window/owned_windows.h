#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>

class QWidget;

namespace kivo {

/// The windows that the graph window opens (colours, value lists, Help, the Z editor, the
/// 3-D view, the equilibria, the method dialog ...). Each is a window of the graph window, so
/// that it stays above it; each time it is shown it is placed clear of what must stay in
/// sight; and all are closed when the graph window leaves its problem (Exit, a new mode), so
/// that none acts on a problem that is no longer open.
class OwnedWindows : public QObject {
public:
    /// The places to keep clear, in screen coordinates.
    using KeepClear = std::function<QList<QRect>()>;

    OwnedWindows(QWidget* owner, KeepClear keepClear);

    /// Takes `window` in: made a window of the owner (its kind kept) and placed whenever it is
    /// shown. Taking a window twice is harmless.
    void Own(QWidget* window);
    /// Hides every window taken in.
    void CloseAll();
    /// The windows taken in that still exist.
    QList<QWidget*> Windows() const;
    /// The outer rectangle `window` gets when it is shown now.
    QRect PlaceFor(const QWidget* window) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place(QWidget* window) const;

    QWidget* m_owner;
    KeepClear m_keepClear;
    QList<QPointer<QWidget>> m_windows;
};

} // namespace kivo

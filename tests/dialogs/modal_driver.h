#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace kivo::test {

/// Acts on the next modal dialog once it is shown: a command under test runs the dialog
/// with exec(), and the action fills it and ends it (OK, Return, Escape, Cancel, closing).
/// A watchdog rejects any modal dialog still open after `timeoutMs`, so a test that fails
/// to end its dialog fails instead of hanging.
class ModalDriver : public QObject {
public:
    using Action = std::function<void(QDialog& modal)>;

    explicit ModalDriver(Action action, int timeoutMs = 10000) : m_action(std::move(action)) {
        connect(&m_poll, &QTimer::timeout, this, &ModalDriver::poll);
        m_poll.start(5);
        m_watchdog.setSingleShot(true);
        connect(&m_watchdog, &QTimer::timeout, this, &ModalDriver::expire);
        m_watchdog.start(timeoutMs);
    }

    /// The action ran (a modal dialog was shown).
    bool acted() const { return m_acted; }
    /// The watchdog had to close a dialog.
    bool timedOut() const { return m_timedOut; }

private:
    void poll() {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!modal || !modal->isVisible()) return;
        m_poll.stop();
        m_acted = true;
        m_action(*modal);
    }

    void expire() {
        m_poll.stop();
        for (int i = 0; i < 10; ++i) {
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!modal) break;
            m_timedOut = true;
            modal->reject();
        }
    }

    Action m_action;
    QTimer m_poll;
    QTimer m_watchdog;
    bool m_acted = false;
    bool m_timedOut = false;
};

} // namespace kivo::test

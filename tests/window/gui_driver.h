#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>

namespace kivo::test {

/// Drives modal windows from the test: each expectation queued with onNextModal runs on the
/// next modal window that appears, in order. A modal window that nobody expects, or one that
/// an expectation leaves open, is closed by the watchdog after a while and reported, so that
/// a test fails instead of hanging. A drawing run that goes on too long is stopped the same way.
class ModalDriver : public QObject {
public:
    using Action = std::function<void(QWidget*)>;

    explicit ModalDriver(int watchdogMs = 20000) : m_watchdogMs(watchdogMs) {
        m_poll.setInterval(10);
        QObject::connect(&m_poll, &QTimer::timeout, this, [this] { poll(); });
        m_poll.start();
    }

    /// Runs `action` on the next modal window (dialog or message box).
    void onNextModal(Action action) { m_expected.push_back(std::move(action)); }

    /// Watches a drawing run: when `running` stays true for too long, `stop` ends it.
    void watchRun(std::function<bool()> running, std::function<void()> stop) {
        m_running = std::move(running);
        m_stop = std::move(stop);
    }

    /// Expectations not yet met, and modal windows the watchdog had to close.
    int pending() const { return static_cast<int>(m_expected.size()); }
    const QStringList& problems() const { return m_problems; }
    void clear() {
        m_expected.clear();
        m_problems.clear();
    }

private:
    void poll() {
        if (m_running && m_running()) {
            if (!m_runTimer.isValid())
                m_runTimer.start();
            else if (m_runTimer.elapsed() > m_watchdogMs) {
                m_problems << QStringLiteral("a drawing run did not end");
                m_stop();
                m_runTimer.invalidate();
            }
        } else {
            m_runTimer.invalidate();
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) {
            m_current = nullptr;
            return;
        }
        if (modal != m_current) {
            m_current = modal;
            m_since.start();
            if (!m_expected.empty()) {
                Action action = std::move(m_expected.front());
                m_expected.pop_front();
                // Leave the polling slot before acting: the action may open another modal.
                QTimer::singleShot(0, modal, [this, modal, action] {
                    action(modal);
                    // The same dialog may be opened again at once by the next command.
                    if (!modal->isVisible()) m_current = nullptr;
                });
                return;
            }
        }
        if (m_since.elapsed() > m_watchdogMs) {
            m_problems << QStringLiteral("modal window left open: %1 \"%2\"")
                              .arg(QString::fromLatin1(modal->metaObject()->className()),
                                   modal->windowTitle());
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                box->done(QMessageBox::Cancel);
            else if (auto* dlg = qobject_cast<QDialog*>(modal))
                dlg->reject();
            else
                modal->close();
            m_current = nullptr;
        }
    }

    int m_watchdogMs;
    QTimer m_poll;
    std::deque<Action> m_expected;
    QPointer<QWidget> m_current;
    QElapsedTimer m_since;
    QStringList m_problems;
    std::function<bool()> m_running;
    std::function<void()> m_stop;
    QElapsedTimer m_runTimer;
};

} // namespace kivo::test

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
#include <QtTest>

#include <deque>
#include <functional>

namespace kivo::test {

/// Drives modal windows from a test: each expectation queued with onNextModal runs on the
/// next modal window (dialog or message box) that appears, in order. A modal window that
/// nobody expects is closed after `unexpectedMs`, one that an expectation leaves open after
/// `watchdogMs`; both are reported in problems(), so that a test fails instead of hanging. A
/// drawing run that goes on too long is stopped the same way (watchRun).
class ModalDriver : public QObject {
public:
    using Action = std::function<void(QWidget*)>;
    using DialogAction = std::function<void(QDialog& modal)>;

    explicit ModalDriver(int watchdogMs = 20000, int unexpectedMs = 2000)
        : m_watchdogMs(watchdogMs), m_unexpectedMs(unexpectedMs) {
        m_poll.setInterval(5);
        QObject::connect(&m_poll, &QTimer::timeout, this, [this] { poll(); });
        m_poll.start();
    }

    /// A driver for one dialog: `action` fills and ends the next modal dialog. Once it has
    /// acted, later modal windows are not its business (a test may drive them with another).
    explicit ModalDriver(DialogAction action, int watchdogMs = 10000) : ModalDriver(watchdogMs) {
        m_oneShot = true;
        onNextModal([action = std::move(action)](QWidget* w) {
            if (auto* dlg = qobject_cast<QDialog*>(w)) action(*dlg);
        });
    }

    /// Runs `action` on the next modal window.
    void onNextModal(Action action) { m_expected.push_back(std::move(action)); }

    /// Expects the next modal window to be a message box: keeps its text in `*text` and
    /// answers it with OK.
    void readNextMessage(QString* text) {
        onNextModal([text](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box);
            *text = box->text();
            box->accept();
        });
    }

    /// Watches a drawing run: when `running` stays true for too long, `stop` ends it.
    void watchRun(std::function<bool()> running, std::function<void()> stop) {
        m_running = std::move(running);
        m_stop = std::move(stop);
    }

    /// An expectation has run (a modal window was shown).
    bool acted() const { return m_acted > 0; }
    /// The driver had to close a modal window.
    bool timedOut() const { return !m_problems.isEmpty(); }
    /// Expectations not yet met, and what the driver had to close.
    int pending() const { return static_cast<int>(m_expected.size()); }
    const QStringList& problems() const { return m_problems; }
    void clear() {
        m_expected.clear();
        m_problems.clear();
    }

private:
    void poll() {
        watchTheRun();
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) {
            m_current = nullptr;
            return;
        }
        if (modal != m_current) {
            if (!m_expected.empty()) {
                m_current = modal;
                m_since.start();
                m_limit = m_watchdogMs;
                Action action = std::move(m_expected.front());
                m_expected.pop_front();
                ++m_acted;
                // Leave the polling slot before acting: the action may open another modal.
                QTimer::singleShot(0, modal, [this, modal, action] {
                    action(modal);
                    // The same dialog may be opened again at once by the next command.
                    if (!modal->isVisible()) m_current = nullptr;
                });
                return;
            }
            if (m_oneShot && m_acted > 0) return;
            m_current = modal;
            m_since.start();
            m_limit = m_unexpectedMs;
        }
        if (m_since.elapsed() > m_limit) closeLeftOpen(modal);
    }

    void watchTheRun() {
        if (!m_running || !m_running()) {
            m_runTimer.invalidate();
            return;
        }
        if (!m_runTimer.isValid()) {
            m_runTimer.start();
        } else if (m_runTimer.elapsed() > m_watchdogMs) {
            m_problems << QStringLiteral("a drawing run did not end");
            m_stop();
            m_runTimer.invalidate();
        }
    }

    void closeLeftOpen(QWidget* modal) {
        m_problems << QStringLiteral("%1 modal window left open: %2 \"%3\"")
                          .arg(m_limit == m_unexpectedMs ? QStringLiteral("unexpected")
                                                         : QStringLiteral("expected"),
                               QString::fromLatin1(modal->metaObject()->className()),
                               modal->windowTitle());
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            box->done(QMessageBox::Cancel);
        else if (auto* dlg = qobject_cast<QDialog*>(modal))
            dlg->reject();
        else
            modal->close();
        m_current = nullptr;
    }

    int m_watchdogMs;
    int m_unexpectedMs;
    int m_limit = 0;
    bool m_oneShot = false;
    int m_acted = 0;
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

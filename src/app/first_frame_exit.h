#pragma once

#include <QObject>

#include <set>

namespace kivo {

/// Ends the program once every window shown since it was made has painted its first frame:
/// the desktop program's start can then be timed from outside, up to the picture on screen.
/// Asked for by `KIVO_EXIT_AFTER_FIRST_FRAME=1`; without it the program runs as always.
class FirstFrameExit : public QObject {
public:
    /// Whether the environment asks for it.
    static bool Requested();

    /// Watches the application's windows from now on.
    explicit FirstFrameExit(QObject* parent = nullptr);
    ~FirstFrameExit() override;

    /// Whether the program has been told to quit (perhaps from the loop of a message box
    /// shown before the application's own loop ran).
    bool Done() const { return m_done; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::set<QObject*> m_waiting;
    bool m_quitting = false;
    bool m_done = false;
};

} // namespace kivo

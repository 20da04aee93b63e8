#pragma once

// The QtGui application of a batch command that draws: always on the offscreen platform
// (another would need a display, and one that cannot start ends the process), with Qt's
// remarks about the environment kept off standard error and its errors said as the command's.

#include <QGuiApplication>

#include <memory>

namespace kivo {

class OffscreenApplication {
public:
    /// `command` names the command in Qt's error lines ("kivo render").
    explicit OffscreenApplication(const char* command);
    ~OffscreenApplication();
    OffscreenApplication(const OffscreenApplication&) = delete;
    OffscreenApplication& operator=(const OffscreenApplication&) = delete;

private:
    int m_argc = 1;
    char m_programName[5] = {'k', 'i', 'v', 'o', '\0'};
    char* m_argv[2] = {m_programName, nullptr};
    std::unique_ptr<QGuiApplication> m_app;
};

} // namespace kivo

#pragma once

// Running the kivo program through QProcess with no display, for the suites of kivo render.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace kivo::test {

/// How a run of the program ended (its exit code, -1 when it crashed or did not end within two
/// minutes) and what it wrote.
struct ProcessResult {
    int status = -1;
    QString out, err;
};

/// Runs `program ARGS`. With `withoutDisplay` it sees no display and no platform chosen; the
/// environment variables `settings` ("NAME=value") are added.
inline ProcessResult runProcess(const QString& program, const QStringList& args,
                                bool withoutDisplay, const QStringList& settings = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (withoutDisplay) {
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.remove("QT_QPA_PLATFORM");
    }
    for (const QString& setting : settings)
        env.insert(setting.section('=', 0, 0), setting.section('=', 1));
    p.setProcessEnvironment(env);
    p.start(program, args);
    ProcessResult r;
    if (!p.waitForFinished(120000)) return r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

} // namespace kivo::test

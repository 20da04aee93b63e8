// kivo-desktop: the desktop program, and the batch commands that draw.
#include "app/app_windows.h"
#include "app/first_frame_exit.h"
#include "app/main_menu.h"
#include "base/file_output.h"
#include "base/problem_state.h"
#include "cli/batch_commands.h"
#include "window/kivo_scrn1.h"

#include <QApplication>
#include <QSurfaceFormat>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace {

/// Says that the desktop program has no display, and why, on standard error.
void sayNoDisplay(const std::string& why) {
    std::fprintf(stderr,
                 "kivo: no display (%s): the desktop program needs a graphical session.\n"
                 "      %s work without one.\n",
                 why.c_str(), kivo::kBatchCommandNames);
}

std::string noDisplayReason() {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return "QT_QPA_PLATFORM=" + qEnvironmentVariable("QT_QPA_PLATFORM").toStdString() +
               " cannot start";
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        return "DISPLAY=" + qEnvironmentVariable("DISPLAY").toStdString() + " does not answer";
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return "WAYLAND_DISPLAY=" + qEnvironmentVariable("WAYLAND_DISPLAY").toStdString() +
               " does not answer";
    return "DISPLAY is not set";
}

// While the application starts, a display that does not answer (or a platform that cannot
// start) ends the process through a fatal Qt message, after remarks about its plugins. Those
// remarks are held back, and the fatal message becomes Kivo's own; once started, the held
// remarks are shown as Qt would have shown them.
QStringList g_startRemarks;

void startMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) {
        sayNoDisplay(noDisplayReason());
        std::fflush(stderr);
        std::_Exit(kivo::kExitNoDisplay);
    }
    g_startRemarks.append(qFormatLogMessage(type, context, message));
}

} // namespace

int main(int argc, char** argv) {
    // An interrupted command or program leaves no half-written temporary file behind.
    kivo::RemoveTemporariesOnSignals();
    // `kivo FILE.kivo` starts the desktop program with that problem open.
    const char* problemFile = nullptr;
    if (argc >= 2) {
        const std::string_view command = argv[1];
        if (command == "render") return kivo::RenderCommand(argc - 2, argv + 2);
        if (command == "sweep") return kivo::SweepCommand(argc - 2, argv + 2);
        if (argc == 2 && !command.empty() && command[0] != '-') {
            problemFile = argv[1];
        } else {
            std::fputs(kivo::kProgramUsage, stderr);
            return kivo::kExitUsage;
        }
    }

    kivo::PrepareDesktopMemory();

    // Without a display Qt would abort with a long plugin message; say what is missing instead.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        sayNoDisplay(noDisplayReason());
        return kivo::kExitNoDisplay;
    }

    // The 3-D view draws with the fixed-function pipeline: the default format must ask for a
    // context that keeps it, before the application exists.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setOption(QSurfaceFormat::DeprecatedFunctions);
    QSurfaceFormat::setDefaultFormat(format);

    const QtMessageHandler previous = qInstallMessageHandler(startMessages);
    QApplication app(argc, argv);
    qInstallMessageHandler(previous);
    for (const QString& remark : std::as_const(g_startRemarks))
        std::fprintf(stderr, "%s\n", remark.toLocal8Bit().constData());
    g_startRemarks.clear();
    app.setApplicationName(QStringLiteral("Kivo"));
    // The graph window and the dialogs stay alive while hidden; the program ends only when
    // the main menu is closed.
    app.setQuitOnLastWindowClosed(false);

    auto state = std::make_unique<kivo::ProblemState>();
    kivo::AppWindows windows(*state);
    QObject::connect(&windows.Main(), &kivo::MainMenu::closed, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    // Only for timing the start: the program ends once its first windows are on screen.
    std::unique_ptr<kivo::FirstFrameExit> firstFrame;
    if (kivo::FirstFrameExit::Requested()) firstFrame = std::make_unique<kivo::FirstFrameExit>();
    windows.Start();
    if (problemFile) windows.KivoScrn1Window().OpenProblemFile(problemFile);
    if (firstFrame && firstFrame->Done()) return 0;
    return app.exec();
}

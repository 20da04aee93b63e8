// kivo-desktop: the desktop program, and the batch commands that draw.
#include "app/batch_commands.h"
#include "app/file_output.h"
#include "app/main_menu.h"
#include "app/problem_state.h"
#include "window/app_windows.h"

#include <QApplication>
#include <QSurfaceFormat>
#include <cstdio>
#include <memory>
#include <string_view>

int main(int argc, char** argv) {
    // An interrupted command or program leaves no half-written temporary file behind.
    kivo::RemoveTemporariesOnSignals();
    if (argc >= 2) {
        const std::string_view command = argv[1];
        if (command == "render") return kivo::RenderCommand(argc - 2, argv + 2);
        std::fprintf(stderr, "usage: kivo [eval|solve|render] ...\n"
                             "       kivo            starts the desktop program\n");
        return kivo::kExitUsage;
    }

    // Without a display Qt would abort with a long plugin message; say what is missing instead.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fputs("kivo: no display (DISPLAY is not set): the desktop program needs a graphical "
                   "session.\n      kivo eval, kivo solve and kivo render work without one.\n",
                   stderr);
        return 69;
    }

    // The 3-D view draws with the fixed-function pipeline: the default format must ask for a
    // context that keeps it, before the application exists.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setOption(QSurfaceFormat::DeprecatedFunctions);
    QSurfaceFormat::setDefaultFormat(format);

    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Kivo"));
    // The graph window and the dialogs stay alive while hidden; the program ends only when
    // the main menu is closed.
    app.setQuitOnLastWindowClosed(false);

    auto state = std::make_unique<kivo::ProblemState>();
    kivo::AppWindows windows(*state);
    QObject::connect(&windows.Main(), &kivo::MainMenu::closed, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    windows.Start();
    return app.exec();
}

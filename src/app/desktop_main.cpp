// kivo-desktop: the desktop program, and the batch commands that draw.
#include "app/batch_commands.h"

#include <QApplication>
#include <cstdio>
#include <string_view>

int main(int argc, char** argv) {
    if (argc >= 2) {
        const std::string_view command = argv[1];
        if (command == "render")
            return kivo::RenderCommand(argc - 2, argv + 2);
        std::fprintf(stderr,
                     "usage: kivo [eval|solve|render] ...\n"
                     "       kivo            starts the desktop program\n");
        return kivo::kExitUsage;
    }
    QApplication app(argc, argv);
    std::fputs("kivo: the desktop program is not built yet\n", stderr);
    return 1;
}

#include "render/offscreen_application.h"

#include <cstdio>

namespace kivo {

namespace {

const char* g_command = "kivo";

void quietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s: %s\n", g_command, message.toLocal8Bit().constData());
}

} // namespace

OffscreenApplication::OffscreenApplication(const char* command) {
    g_command = command;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietQtMessages);
    m_app = std::make_unique<QGuiApplication>(m_argc, m_argv);
}

OffscreenApplication::~OffscreenApplication() = default;

} // namespace kivo

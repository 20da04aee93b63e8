#include "render/offscreen_application.h"

#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <unistd.h>

namespace kivo {

namespace {

/// The font every text of a picture is written in (CanvasText), where Debian's
/// fonts-dejavu-core puts it.
constexpr const char* kCanvasFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

/// The drawing settings of the system's configuration that reach the pictures' text (the
/// text is drawn without antialiasing, so that it erases itself).
constexpr const char* kCanvasFontSettings = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <match target="pattern">
    <edit mode="append" name="hinting"><bool>true</bool></edit>
    <edit mode="append" name="hintstyle"><const>hintslight</const></edit>
    <edit mode="append" name="rgba"><const>none</const></edit>
    <edit mode="append" name="lcdfilter"><const>lcddefault</const></edit>
  </match>
</fontconfig>
)";

/// Qt finds fonts through fontconfig, which would read the system's configuration (some sixty
/// files) and list every font installed before the first text. A picture needs one font: the
/// configuration is made of that font file alone. A configuration the user chose
/// (FONTCONFIG_FILE) is kept, and so is the system's when the font file is missing.
void useTheCanvasFontOnly() {
    if (!qEnvironmentVariableIsEmpty("FONTCONFIG_FILE") || access(kCanvasFontFile, R_OK) != 0)
        return;
    FcConfig* config = FcConfigCreate();
    if (!config) return;
    const bool made =
        FcConfigParseAndLoadFromMemory(
            config, reinterpret_cast<const FcChar8*>(kCanvasFontSettings), FcTrue) &&
        FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(kCanvasFontFile));
    if (made) FcConfigSetCurrent(config); // takes its own reference
    FcConfigDestroy(config);
}

const char* g_command = "kivo";

void quietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s: %s\n", g_command, message.toLocal8Bit().constData());
}

} // namespace

OffscreenApplication::OffscreenApplication(const char* command) {
    g_command = command;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    useTheCanvasFontOnly();
    qInstallMessageHandler(quietQtMessages);
    m_app = std::make_unique<QGuiApplication>(m_argc, m_argv);
}

OffscreenApplication::~OffscreenApplication() = default;

} // namespace kivo

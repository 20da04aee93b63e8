#include "window/screen_size.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>

namespace kivo {

QSize ParseScreenSize(const QString& text) {
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{2,5})\\s*[xX]\\s*(\\d{2,5})\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return {};
    return QSize(m.captured(1).toInt(), m.captured(2).toInt());
}

QSize ScreenSize() {
    const QSize forced = ParseScreenSize(qEnvironmentVariable("KIVO_SCREEN"));
    if (forced.isValid() && !forced.isEmpty()) return forced;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) return screen->size();
    return QSize(1440, 900);
}

} // namespace kivo

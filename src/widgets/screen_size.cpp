/*
 * Picks the screen size: a non-empty KIVO_SCREEN size first, then the primary screen's, then 1440
 * by 900.
 */
#include "widgets/screen_size.h"

#include "problem/vocabulary.h"

#include <QGuiApplication>
#include <QScreen>

namespace kivo {

QSize ParseScreenSize(const QString& text) {
    const std::optional<ScreenDimensions> d = ParseScreenDimensions(text.toStdString());
    // The default QSize is -1 by -1, hence invalid, so ScreenSize moves on.
    return d ? QSize(d->width, d->height) : QSize();
}

QSize ScreenSize() {
    const QSize forced = ParseScreenSize(qEnvironmentVariable("KIVO_SCREEN"));
    if (forced.isValid() && !forced.isEmpty()) return forced;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) return screen->size();
    return QSize(1440, 900);
}

} // namespace kivo

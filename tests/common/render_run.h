#pragma once

// `kivo render` run as a user runs it, with no display, into a folder of each test's own, and
// where a world point falls in the inside picture it writes; for the suites of kivo render.
#include "common/process_without_display.h"

#include <QDir>
#include <QImage>
#include <QPoint>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

#ifndef KIVO_BINARY
#error "KIVO_BINARY must name the kivo program"
#endif

namespace kivo::test {

/// A test that runs `kivo render` with its files in a temporary folder of its own.
class RenderRun : public ::testing::Test {
protected:
    QTemporaryDir dir;

    /// The path of `name` in the test's folder.
    QString path(const char* name) const { return dir.filePath(name); }

    /// Runs `kivo render ARGS` with no display and no platform chosen, plus the environment
    /// variables `settings` ("NAME=value") when given.
    ProcessResult render(QStringList args, const QStringList& settings = {}) const {
        args.prepend("render");
        return runProcess(QStringLiteral(KIVO_BINARY), args, true, settings);
    }

    /// The files in the test's folder, hidden ones included.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
};

/// The pendulum X1' = X2, X2' = -sin X1 in the window -7..7 both ways, which pixelOf maps.
inline const QStringList kPendulumPlane = {"--eq",    "X2", "--eq",    "-SIN(X1)", "--min-x", "-7",
                                           "--max-x", "7",  "--min-y", "-7",       "--max-y", "7"};

/// The pixel of the inside picture for a world point of the window -half..half in both
/// directions, on the default 1920 x 1080 screen: the rectangle spans window pixels
/// 207..1244 across and 86..648 down, and the inside picture starts one pixel in.
inline QPoint pixelOf(double x, double y, double half = 7) {
    const double px = 207 + (x + half) * 1037 / (2 * half);
    const double py = 648 + (y + half) * (86 - 648) / (2 * half);
    return {static_cast<int>(std::lround(px)) - 208, static_cast<int>(std::lround(py)) - 87};
}

/// Whether a pixel of the picture within `radius` of `p` has the colour.
inline bool colourNear(const QImage& image, QPoint p, QRgb c, int radius) {
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (image.valid(p.x() + dx, p.y() + dy) && image.pixel(p.x() + dx, p.y() + dy) == c)
                return true;
    return false;
}

/// The pixels of the picture that have the colour.
inline long long countColour(const QImage& image, QRgb c) {
    long long n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == c;
    return n;
}

} // namespace kivo::test

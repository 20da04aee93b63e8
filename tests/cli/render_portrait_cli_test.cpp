// Runs `kivo render --draw separatrices` and `--draw portrait` as a user would, with no
// display, and looks at the pictures they write.
#include "common/process_without_display.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

#ifndef KIVO_BINARY
#error "KIVO_BINARY must name the kivo program"
#endif

namespace {

using Result = kivo::test::ProcessResult;

constexpr QRgb kBlue = 0xFF0000FF;   // DColor: the portrait's orbits
constexpr QRgb kTeal = 0xFF008080;   // stable branches
constexpr QRgb kOrange = 0xFFFF8000; // unstable branches
constexpr double kPi = 3.141592653589793;

class RenderPortrait : public ::testing::Test {
protected:
    QTemporaryDir dir;

    QString path(const char* name) const { return dir.filePath(name); }

    Result render(QStringList args) const {
        args.prepend("render");
        return kivo::test::runProcess(QStringLiteral(KIVO_BINARY), args, true);
    }
};

/// The pixel of the inside picture for a world point of the window -half..half in both
/// directions, on the default 1920 x 1080 screen: the rectangle spans window pixels
/// 207..1244 across and 86..648 down, and the inside picture starts one pixel in.
QPoint pixelOf(double x, double y, double half = 7) {
    const double px = 207 + (x + half) * 1037 / (2 * half);
    const double py = 648 + (y + half) * (86 - 648) / (2 * half);
    return {static_cast<int>(std::lround(px)) - 208, static_cast<int>(std::lround(py)) - 87};
}

bool colourNear(const QImage& image, QPoint p, QRgb c, int radius) {
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (image.valid(p.x() + dx, p.y() + dy) && image.pixel(p.x() + dx, p.y() + dy) == c)
                return true;
    return false;
}

long long count(const QImage& image, QRgb c) {
    long long n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == c;
    return n;
}

const QStringList kPendulum = {"--eq",    "X2", "--eq",    "-SIN(X1)", "--min-x", "-7",
                               "--max-x", "7",  "--min-y", "-7",       "--max-y", "7"};

TEST_F(RenderPortrait, ThePendulumsSeparatricesJoinItsSaddlesAndRedrawAfterAZoom) {
    const Result r =
        render(kPendulum + QStringList{"--draw", "separatrices", "--inside", path("in.png")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    const QImage in(path("in.png"));
    // The connections between neighbouring saddles top out at X2 = +-2 over each centre, both
    // colours on the same curve (the stable one wider, under the unstable one).
    for (double x : {-2 * kPi, 0.0, 2 * kPi})
        for (double y : {2.0, -2.0}) {
            EXPECT_TRUE(colourNear(in, pixelOf(x, y), kOrange, 1)) << x << ", " << y;
            EXPECT_TRUE(colourNear(in, pixelOf(x, y), kTeal, 2)) << x << ", " << y;
        }
    // Nothing on the centre itself; the legend names both colours.
    EXPECT_FALSE(colourNear(in, pixelOf(0, 0), kOrange, 3));
    EXPECT_GT(count(in, kTeal), 2000);

    // After zooming in twice about the origin the branches are traced for the new window.
    const Result z = render(kPendulum + QStringList{"--draw", "separatrices", "--zoom", "0,0,2",
                                                    "--inside", path("zoom.png")});
    ASSERT_EQ(z.status, 0) << z.err.toStdString();
    const QImage zoomed(path("zoom.png"));
    for (double x : {-1.0, 0.0, 1.0}) {
        const double y = 2 * std::cos(x / 2); // the separatrix X2 = 2 cos(X1 / 2)
        EXPECT_TRUE(colourNear(zoomed, pixelOf(x, y, 3.5), kOrange, 1)) << x;
    }
}

TEST_F(RenderPortrait, APortraitDrawsOrbitsAndNeedsTwoEquations) {
    Result r = render(kPendulum + QStringList{"--draw", "portrait", "--inside", path("p.png")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QImage p(path("p.png"));
    // Orbits in DColor, and no separatrix colour.
    EXPECT_GT(count(p, kBlue), 5000);
    EXPECT_EQ(count(p, kTeal), 0);

    r = render({"--eq", "X1", "--draw", "portrait", "--inside", path("one.png")});
    EXPECT_EQ(r.status, 64);
    EXPECT_TRUE(r.err.contains("needs two equations")) << r.err.toStdString();

    r = render(
        {"--eq", "X1", "--eq", "X2", "--draw", "separatrices", "--inside", path("none.png")});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.err.contains("No saddle in view")) << r.err.toStdString();
}

} // namespace

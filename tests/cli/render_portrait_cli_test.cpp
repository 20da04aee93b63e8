// Runs `kivo render --draw separatrices` and `--draw portrait` as a user would, with no
// display, and looks at the pictures they write.
#include "common/render_run.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using Result = kivo::test::ProcessResult;
using kivo::test::colourNear;
using kivo::test::countColour;
using kivo::test::kPendulumPlane;
using kivo::test::pixelOf;

constexpr QRgb kBlue = 0xFF0000FF;   // DColor: the portrait's orbits
constexpr QRgb kTeal = 0xFF008080;   // stable branches
constexpr QRgb kOrange = 0xFFFF8000; // unstable branches
constexpr double kPi = 3.141592653589793;

class RenderPortrait : public kivo::test::RenderRun {};

TEST_F(RenderPortrait, ThePendulumsSeparatricesJoinItsSaddlesAndRedrawAfterAZoom) {
    const Result r =
        render(kPendulumPlane + QStringList{"--draw", "separatrices", "--inside", path("in.png")});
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
    EXPECT_GT(countColour(in, kTeal), 2000);

    // After zooming in twice about the origin the branches are traced for the new window.
    const Result z = render(kPendulumPlane + QStringList{"--draw", "separatrices", "--zoom",
                                                         "0,0,2", "--inside", path("zoom.png")});
    ASSERT_EQ(z.status, 0) << z.err.toStdString();
    const QImage zoomed(path("zoom.png"));
    for (double x : {-1.0, 0.0, 1.0}) {
        const double y = 2 * std::cos(x / 2); // the separatrix X2 = 2 cos(X1 / 2)
        EXPECT_TRUE(colourNear(zoomed, pixelOf(x, y, 3.5), kOrange, 1)) << x;
    }
}

TEST_F(RenderPortrait, APortraitDrawsOrbitsAndNeedsTwoEquations) {
    Result r =
        render(kPendulumPlane + QStringList{"--draw", "portrait", "--inside", path("p.png")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QImage p(path("p.png"));
    // Orbits in DColor, and no separatrix colour.
    EXPECT_GT(countColour(p, kBlue), 5000);
    EXPECT_EQ(countColour(p, kTeal), 0);

    r = render({"--eq", "X1", "--draw", "portrait", "--inside", path("one.png")});
    EXPECT_EQ(r.status, 64);
    EXPECT_TRUE(r.err.contains("needs two equations")) << r.err.toStdString();

    r = render(
        {"--eq", "X1", "--eq", "X2", "--draw", "separatrices", "--inside", path("none.png")});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.err.contains("No saddle in view")) << r.err.toStdString();
}

} // namespace

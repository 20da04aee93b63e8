// `kivo render --zoom` and `--zoom-to-fit`, run as a user would, with no display.
#include "common/render_run.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using Result = kivo::test::ProcessResult;

// The tests check a zoom in two ways: by comparing the picture with one drawn by another route, or
// by saving the problem and reading its axis ranges back with saved(). A zoom keeps its point at
// the same relative place in the window and divides the distances to the edges by the factor, so
// the expected ranges can be worked out by hand.
class RenderZoom : public kivo::test::RenderRun {
protected:
    /// The value of `key = value` in a saved problem file.
    QString saved(const char* file, const char* key) const {
        QFile f(path(file));
        if (!f.open(QIODevice::ReadOnly)) return {};
        // The multiline option lets ^ and $ match at each line, not only at the ends of the file.
        // The key goes into the pattern unescaped, so it must hold no special characters.
        const QRegularExpression line(QStringLiteral("^%1 = (.*)$").arg(key),
                                      QRegularExpression::MultilineOption);
        return line.match(QString::fromUtf8(f.readAll())).captured(1);
    }
};

const QStringList kPendulum{"--eq", "x2", "--eq", "-sin(x1)-0.2*x2", "--init", "2", "--init", "0"};

// A field and nullclines are computed for the new window: zooming gives what drawing them at
// the zoomed ranges gives, pixel for pixel.
TEST_F(RenderZoom, AZoomEqualsDrawingAtTheNewRanges) {
    const QStringList drawings{"--draw", "field", "--draw", "nullclines"};
    const Result zoomed =
        render(kPendulum + drawings + QStringList{"--zoom", "1,1,4", "--full", path("z.png")});
    ASSERT_EQ(zoomed.status, 0) << zoomed.err.toStdString();
    // The ranges are the zoom worked out from -5 to 5: 1 + (-5 - 1) / 4 = -0.5 and 1 + (5 - 1) / 4
    // = 2, on both axes.
    const Result direct = render(kPendulum + drawings +
                                 QStringList{"--min-x", "-0.5", "--max-x", "2", "--min-y", "-0.5",
                                             "--max-y", "2", "--full", path("d.png")});
    ASSERT_EQ(direct.status, 0) << direct.err.toStdString();
    const QImage z(path("z.png")), d(path("d.png"));
    ASSERT_FALSE(z.isNull());
    EXPECT_TRUE(z == d);
}

TEST_F(RenderZoom, TheZoomedRangesAreSavedAndTheDomainStays) {
    const Result r = render({"--eq", "-x1", "--zoom", "1,1,4", "--zoom=0.5,0.5,0.5", "--inside",
                             path("in.png"), "--save-problem", path("p.kivo")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // The second zoom starts from the first one's -0.5 to 2: 0.5 + (-0.5 - 0.5) / 0.5 = -1.5 and
    // 0.5 + (2 - 0.5) / 0.5 = 3.5.
    EXPECT_EQ(saved("p.kivo", "min_x"), "-1.5");
    EXPECT_EQ(saved("p.kivo", "max_x"), "3.5");
    EXPECT_EQ(saved("p.kivo", "max_y"), "3.5");
    EXPECT_EQ(saved("p.kivo", "end"), "5"); // the one-equation domain is not the axis
}

TEST_F(RenderZoom, ZoomsApplyInTheOrderGiven) {
    const QStringList spiral{"--eq", "x2", "--eq", "-x1-0.3*x2", "--init", "4", "--init", "0"};
    const Result fitFirst = render(
        spiral + QStringList{"--zoom-to-fit", "--zoom", "0,0,2", "--save-problem", path("a.kivo")});
    const Result zoomFirst = render(
        spiral + QStringList{"--zoom", "0,0,2", "--zoom-to-fit", "--save-problem", path("b.kivo")});
    ASSERT_EQ(fitFirst.status, 0) << fitFirst.err.toStdString();
    ASSERT_EQ(zoomFirst.status, 0) << zoomFirst.err.toStdString();
    // The run starts at x1 = 4 and turns inwards: the fit holds it with its margin.
    const double fitMaxX = saved("b.kivo", "max_x").toDouble();
    EXPECT_GT(fitMaxX, 4);
    EXPECT_LT(fitMaxX, 4.5);
    // A fit replaces the zoom before it, so b.kivo holds the fitted range, while in a.kivo the
    // later zoom about the origin halves it: a fit to 4.2 would be saved as 2.1.
    EXPECT_NEAR(saved("a.kivo", "max_x").toDouble(), fitMaxX / 2, 1e-9);
}

TEST_F(RenderZoom, WrongZoomsAreUsageErrorsAndWriteNothing) {
    // In turn: a missing factor, a word for a number, a zero and a negative factor, a trailing
    // comma, and no value before the next option.
    for (const QStringList& zoom : {QStringList{"--zoom", "1,2"}, QStringList{"--zoom", "a,b,2"},
                                    QStringList{"--zoom", "1,1,0"}, QStringList{"--zoom", "1,1,-2"},
                                    QStringList{"--zoom", "1,1,2,"}, QStringList{"--zoom"}}) {
        SCOPED_TRACE(zoom.join(' ').toStdString());
        const Result r = render(zoom + QStringList{"--full", path("f.png")});
        EXPECT_EQ(r.status, 64);
        EXPECT_TRUE(r.err.contains("--zoom needs X,Y,FACTOR")) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(path("f.png")));
    }
}

TEST_F(RenderZoom, AViewThatCannotBeShownIsSaidAndTheViewStays) {
    const Result plain = render({"--draw", "field", "--eq", "x1", "--full", path("p.png")});
    // Dividing by 1e300 leaves a width far below the spacing of doubles near 1e6, about 1e-10, so
    // both X ends would be the same number. Only a field is drawn, so there is no run to fit
    // either.
    const Result r = render({"--draw", "field", "--eq", "x1", "--zoom", "1e6,0,1e300",
                             "--zoom-to-fit", "--full", path("z.png")});
    ASSERT_EQ(plain.status, 0);
    EXPECT_EQ(r.status, 0);
    // The whole error output is compared, so the order of the two messages counts and an extra
    // line fails.
    EXPECT_EQ(r.err.toStdString(), "--zoom 1e6,0,1e300: Cannot zoom further; the view stays\n"
                                   "--zoom-to-fit: no run to fit; the view stays\n");
    EXPECT_TRUE(QImage(path("p.png")) == QImage(path("z.png")));
}

} // namespace

// Runs `kivo render --draw nullclines` and `--draw equilibria` as a user would, with no display,
// and looks at the pictures they write.
#include "common/render_run.h"

#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using Result = kivo::test::ProcessResult;
using kivo::test::colourNear;
using kivo::test::kPendulumPlane;
using kivo::test::pixelOf;

// These are 0xAARRGGBB values with full alpha, because QImage::pixel returns the alpha too and the
// tests compare whole values with ==.
constexpr QRgb kBlue = 0xFF0000FF;   // DColor: the solution
constexpr QRgb kOrange = 0xFFE65C00; // the marks of equilibria at start
constexpr QRgb kPurple = 0xFF800080;
constexpr QRgb kRed = 0xFFFF0000;   // X1' = 0
constexpr QRgb kGreen = 0xFF008000; // X2' = 0
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr double kPi = 3.141592653589793;

// Adds nothing to the shared fixture; it gives these tests their own suite name.
class RenderPhase : public kivo::test::RenderRun {};

TEST_F(RenderPhase, ThePendulumsNullclinesAndEquilibria) {
    const Result r =
        render(kPendulumPlane + QStringList{"--color", "equilibria=purple", "--draw", "nullclines",
                                            "--draw", "equilibria", "--inside", path("in.png")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    const QImage in(path("in.png"));
    // A missing or unreadable picture gives a null QImage of size 0x0, so this stops the test
    // before pixels are read. The fixed offsets below also count on this exact size.
    ASSERT_EQ(in.size(), QSize(1035, 560));
    // X1' = X2 is zero along X2 = 0; X2' = -sin X1 along X1 = k p.
    for (double x : {-5.0, -2.0, 1.0, 4.5})
        EXPECT_TRUE(colourNear(in, pixelOf(x, 0), kRed, 1)) << x;
    for (int k = -2; k <= 2; ++k)
        for (double y : {-5.0, 2.0, 6.0})
            EXPECT_TRUE(colourNear(in, pixelOf(k * kPi, y), kGreen, 1)) << k << ", " << y;
    // Marks in the colour given: a cross on the diagonal of each saddle (+-p), a dot in an
    // empty ring for each centre (0, +-2p).
    for (int k = -2; k <= 2; ++k) {
        // The equilibria lie on X2 = 0 at multiples of p, so odd k are the saddles and even k the
        // centres.
        const QPoint p = pixelOf(k * kPi, 0);
        // This pixel is coloured for both kinds: on an arm of the cross, or on the ring.
        EXPECT_EQ(in.pixel(p + QPoint(4, -4)), kPurple) << k;
        // This pixel tells the kinds apart: (2, 2) is on the cross's other arm, but in the gap
        // between dot and ring. For k = -1, k % 2 is -1, which still counts as true.
        EXPECT_EQ(in.pixel(p + QPoint(2, 2)), k % 2 ? kPurple : kWhite) << k;
    }
}

// The swing keeps X2^2/2 - cos X1 constant, so from (1, 0) it crosses X1 = 0 at |X2| = sqrt(2 - 2
// cos 1), about 0.96. X2 goes negative first and the top comes after about three quarters of a
// period of 6.7, hence --end 7.
TEST_F(RenderPhase, DrawingsFollowEachOtherOnTheSameGraph) {
    // The pendulum swinging from (1, 0): the run, then the nullclines over it.
    const Result r =
        render(kPendulumPlane + QStringList{"--init", "1", "--end", "7", "--draw", "solution",
                                            "--draw", "nullclines", "--inside", path("in.png")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QImage in(path("in.png"));
    // The green line X1 = 0 is drawn later through this same point, so blue is sought with a
    // margin.
    EXPECT_TRUE(colourNear(in, pixelOf(0, 1), kBlue, 2)) << "the top of the swing";
    // The swing stays within |X1| <= 1, so red here can only come from the nullclines.
    EXPECT_TRUE(colourNear(in, pixelOf(-3, 0), kRed, 1));
}

// mid(4) drops the first four entries of the shared list, and the two --eq pairs take their place.
// Changing the order of that list would break this test.
TEST_F(RenderPhase, WithoutARunTIsHeldAtZeroAsByKivoEquilibria) {
    // X2' = T - X1 has its equilibrium at X1 = t: at 0 before a run, whatever the domain.
    const QStringList system = kPendulumPlane.mid(4) + QStringList{"--eq",    "X2", "--eq",  "T-X1",
                                                                   "--start", "3",  "--end", "5"};
    const Result r =
        render(system + QStringList{"--draw", "equilibria", "--inside", path("in.png")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QImage in(path("in.png"));
    EXPECT_TRUE(colourNear(in, pixelOf(0, 0), kOrange, 7)) << "marked at t = 0";
    // Holding T at --start would put the mark at (3, 0).
    EXPECT_FALSE(colourNear(in, pixelOf(3, 0), kOrange, 7)) << "not at the domain's start";

    // The same arguments go to the other command, so both must agree on the equilibrium (0, 0).
    QStringList equilibria = system;
    equilibria.prepend("equilibria");
    const Result listed = kivo::test::runProcess(QStringLiteral(KIVO_BINARY), equilibria, true);
    ASSERT_EQ(listed.status, 0) << listed.err.toStdString();
    EXPECT_TRUE(listed.out.startsWith("0 0\t")) << listed.out.toStdString();
}

TEST_F(RenderPhase, SaysWhatItCannotDraw) {
    struct Case {
        QStringList args;
        // 0 when the equations are valid but there is nothing to mark or trace, 2 when one does
        // not parse.
        int status;
        QString message;
    };
    const Case cases[] = {
        {{"--eq", "X2", "--eq", "-X1", "--horizontal", "t", "--draw", "nullclines"},
         0,
         "Nullclines only apply to\ntwo equations with\nx1 and x2 on the axes.\n"},
        {{"--eq", "X2", "--eq", "-X1", "--eq", "X3", "--draw", "equilibria"},
         0,
         "Equilibria are marked only for\ntwo equations with\nx1 and x2 on the axes.\n"},
        {{"--eq", "X1-10", "--eq", "X2", "--draw", "equilibria"}, 0, "No equilibrium in view\n"},
        {{"--eq", "X2*", "--eq", "X1", "--draw", "nullclines"},
         2,
         "ERROR...Check your Equations\nEquation 1: syntax error, read as far as \"X2*\"\n"},
        {{"--eq", "X2", "--eq", "X1+", "--draw", "equilibria"},
         2,
         "ERROR...Check your Equations\nEquation 2: syntax error, read as far as \"X1+\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Result r = render(c.args + QStringList{"--inside", path("in.png")});
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.message);
        EXPECT_EQ(files(), QStringList{"in.png"}) << "the picture is written all the same";
        // Without this, a picture left by one case would satisfy the file check of the next.
        QFile::remove(path("in.png"));
    }
}

TEST_F(RenderPhase, RefusesADrawingTheModeDoesNotOffer) {
    struct Case {
        QStringList args;
        const char* why;
    };
    // Three equations are refused for nullclines but accepted for equilibria, which only report
    // that they cannot be marked. With --pursuit, even two equations do not qualify.
    const Case cases[] = {
        {{"--eq", "X2", "--eq", "-X1", "--eq", "0", "--draw", "nullclines"},
         "--draw nullclines needs two equations"},
        {{"--eq", "X1", "--draw", "nullclines"}, "--draw nullclines needs two equations"},
        {{"--eq", "X1", "--draw", "equilibria"}, "--draw equilibria needs two to five equations"},
        {{"--pursuit", "--eq", "1", "--eq", "0", "--draw", "equilibria"},
         "--draw equilibria needs two to five equations"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Result r = render(c.args + QStringList{"--inside", path("in.png")});
        EXPECT_EQ(r.status, 64);
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("kivo render: ") + QString::fromLatin1(c.why)))
            << r.err.toStdString();
        // The folder is shared by all cases, so a refusal must come before any file is created.
        EXPECT_TRUE(files().isEmpty());
    }
}

TEST_F(RenderPhase, HelpNamesTheDrawings) {
    const Result help = render({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* what : {"nullclines", "equilibria"})
        EXPECT_TRUE(help.out.contains(QString::fromLatin1(what))) << what;
}

} // namespace

// Runs `kivo render` as a user would, with no display, and looks at the pictures it writes.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifndef KIVO_BINARY
#error "KIVO_BINARY must name the kivo program"
#endif

namespace {

struct Result {
    int status = -1;
    QString out, err;
};

constexpr QRgb kBlue = 0xFF0000FF;    // DColor, ColorTick and ColorFont of a fresh problem
constexpr QRgb kFuchsia = 0xFFFF00FF; // ColorAxes
constexpr QRgb kWhite = 0xFFFFFFFF;

class RenderCommand : public ::testing::Test {
protected:
    QTemporaryDir dir;

    QString path(const char* name) const { return dir.filePath(name); }

    Result render(QStringList args) const {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY"); // no display, and no platform chosen: render picks offscreen
        env.remove("WAYLAND_DISPLAY");
        env.remove("QT_QPA_PLATFORM");
        p.setProcessEnvironment(env);
        args.prepend("render");
        p.start(QStringLiteral(KIVO_BINARY), args);
        Result r;
        if (!p.waitForFinished(120000)) return r;
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }

    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
};

int countColor(const QImage& image, QRgb c, const QRect& r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.valid(x, y) && image.pixel(x, y) == c) ++n;
    return n;
}

TEST_F(RenderCommand, DrawsTheFullGraphOfADefaultScreen) {
    const Result r = render(
        {"--eq", "-X1+SIN(T)", "--init", "1", "--full", path("g.png"), "--inside", path("in.png")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QImage full(path("g.png"));
    const QImage inside(path("in.png"));
    // A 1728 x 864 window: a 1035 x 560 rectangle, 130 and 160 pixels of margins.
    ASSERT_EQ(full.size(), QSize(1165, 720));
    ASSERT_EQ(inside.size(), QSize(1035, 560));
    EXPECT_EQ(full.copy(100, 35, 1035, 560).convertToFormat(QImage::Format_RGB32),
              inside.convertToFormat(QImage::Format_RGB32));

    // The curve starts at (t, X1) = (0, 1): columns right of the middle carry blue pixels
    // above the horizontal axis; the left half of the rectangle holds only axes and ticks.
    const QRect leftHalf(5, 5, 1035 / 2 - 10, 550);
    EXPECT_EQ(countColor(inside, kBlue, leftHalf.adjusted(0, 0, 0, -290)), 0);
    EXPECT_GT(countColor(inside, kBlue, QRect(530, 150, 480, 200)), 300);
    EXPECT_GT(countColor(inside, kFuchsia, QRect(0, 279, 1035, 3)), 300);

    // Numbers under the rectangle and left of it, ticks right of it.
    EXPECT_GT(countColor(full, kBlue, QRect(60, 597, 80, 20)), 10);  // -5.00 at x = 99
    EXPECT_GT(countColor(full, kBlue, QRect(50, 585, 45, 20)), 10);  // -5.0 at y = 596
    EXPECT_GT(countColor(full, kBlue, QRect(1136, 34, 4, 564)), 40); // right-edge ticks
    EXPECT_GT(countColor(full, kBlue, QRect(0, 640, 200, 20)), 30);  // the equation line
    EXPECT_EQ(countColor(full, kBlue, QRect(1141, 0, 24, 590)), 0);  // only the ticks reach out
    EXPECT_TRUE(r.out.isEmpty());
}

TEST_F(RenderCommand, TheDefaultProblemIsALineAlongZeroEndingAtTheLastDrawnStep) {
    const Result r = render({"--screen", "1440x900", "--inside", path("in.bmp")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QImage in(path("in.bmp"));
    ASSERT_EQ(in.size(), QSize(776, 466));
    // t = 0 and t = 4.9 at x = 156 + (t + 5) * 77.8; X1 = 0 at row 306 - 73.
    const int row = 233, from = 545 - 157, to = 1. * 156 + 9.9 * 77.8 + 0.5 - 157;
    for (int x = from; x < to; ++x)
        EXPECT_TRUE(in.pixel(x, row) == kBlue || in.pixel(x, row + 1) == kBlue ||
                    in.pixel(x, row - 1) == kBlue)
            << x;
    // Nothing of the curve left of t = 0 or right of t = 4.9 (only the dash-dotted axis).
    EXPECT_EQ(countColor(in, kBlue, QRect(to + 3, row - 1, 776 - (to + 3), 3)), 0);
    EXPECT_LE(countColor(in, kBlue, QRect(1, row - 1, from - 3, 3)), 5 * 6);
}

TEST_F(RenderCommand, LabelsTitleParametersAndVerticalLine) {
    const Result r =
        render({"--eq",     "X2",       "--eq",     "-a*X1",      "--param",  "a=2",
                "--init",   "1",        "--title",  "Oscillator", "--hlabel", "position",
                "--vlabel", "velocity", "--min-x",  "-2",         "--max-x",  "2",
                "--vline",  "0.5",      "--screen", "1440x900",   "--full",   path("g.png")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    QImage full(path("g.png"));
    ASSERT_EQ(full.size(), QSize(906, 626));
    full = full.convertToFormat(QImage::Format_RGB32);
    auto bluish = [&](const QRect& box) {
        int n = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                const QColor c = full.pixelColor(x, y);
                if (c.blue() > 180 && c.red() < 90 && c.green() < 90) ++n;
            }
        return n;
    };
    EXPECT_GT(bluish(QRect(380, 15, 140, 19)), 20); // title
    EXPECT_GT(bluish(QRect(420, 531, 80, 19)), 20); // horizontal label
    EXPECT_GT(bluish(QRect(10, 230, 19, 100)), 20); // vertical label
    EXPECT_GT(bluish(QRect(0, 601, 110, 19)), 20);  // a=   2.000
    EXPECT_EQ(bluish(QRect(115, 601, 700, 19)), 0); // no other parameter
    // The vertical line at x = 0.5 runs the whole height of the rectangle.
    const int col = 100 + (156 + (0.5 + 2) * 778 / 4.0) - 157;
    EXPECT_GT(bluish(QRect(col - 1, 40, 3, 450)), 440);
}

TEST_F(RenderCommand, FailuresHaveTheirExitStatusAndMessages) {
    struct Case {
        QStringList args;
        int status;
        QString message;
        bool writes;
    };
    const Case cases[] = {
        {{"--eq", "X1^2", "--init", "1", "--full", path("range.png")},
         4,
         "Values out of Range\nGraphing Terminated..\nDecrease StepSize or Domain\n",
         true},
        {{"--eq", "X1+", "--full", path("eq.png")}, 2, "ERROR...Check your Equations\n", true},
        {{"--full", path("g.Jpg")}, 65, "Sorry, can only save to Bitmaps\nJPEGs or PNGs \n", false},
        {{"--full", path("ok.png"), "--inside", path("g")},
         65,
         "Sorry, can only save to Bitmaps\nJPEGs or PNGs \n",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Result r = render(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(r.err.endsWith(c.message)) << r.err.toStdString();
        EXPECT_EQ(files().isEmpty(), !c.writes) << files().join(' ').toStdString();
        for (const auto& f : files())
            QFile::remove(dir.filePath(f));
    }
}

TEST_F(RenderCommand, WrongUsageAndUnwritableFiles) {
    const QStringList usage[] = {
        {"--bogus", "1", "--full", path("a.png")},
        {},
        {"--full", path("a.png"), "--screen", "1920"},
        {"--full", path("a.png"), "--screen", "50x50"},
        {"--full", path("a.png"), "--min-x", "abc"},
        {"--full", path("a.png"), "--horizontal", "x2"},
        {"--eq", "X2", "--eq", "X1", "--full", path("a.png"), "--vertical", "x3"},
        {"--full"},
        {"--full", path("a.png"), "--draw", "arrows"},
        // The graph window offers the samples with one equation only, the direction field
        // with one or two.
        {"--eq", "X2", "--eq", "X1", "--full", path("a.png"), "--draw", "samples"},
        {"--eq", "X2", "--eq", "X1", "--eq", "1", "--full", path("a.png"), "--draw", "field"},
        {"--eq", "X2", "--eq", "X1", "--pursuit", "--full", path("a.png"), "--draw", "field"},
    };
    for (const auto& args : usage) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const Result r = render(args);
        EXPECT_EQ(r.status, 64);
        EXPECT_TRUE(r.err.startsWith("kivo render: ")) << r.err.toStdString();
    }
    EXPECT_TRUE(files().isEmpty());

    const Result r = render({"--full", path("missing/a.png")});
    EXPECT_EQ(r.status, 74);
    EXPECT_TRUE(files().isEmpty());

    const Result help = render({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith("usage: kivo render"));
}

TEST_F(RenderCommand, PlottedVariablesAndAxesFollowTheirOptions) {
    // Three equations, X3 against t over 0..10: the curve of X3 = t - 5 runs corner to corner.
    const Result r = render(
        {"--eq",       "0",       "--eq",    "0",  "--eq",    "1",  "--init",       "0",
         "--init",     "0",       "--init",  "-5", "--end",   "10", "--horizontal", "t",
         "--vertical", "x3",      "--min-x", "0",  "--max-x", "10", "--inside",     path("in.png"),
         "--screen",   "1440x900"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QImage in(path("in.png"));
    ASSERT_EQ(in.size(), QSize(776, 466));
    EXPECT_GT(countColor(in, kBlue, QRect(150, 330, 60, 60)), 20); // lower left part
    EXPECT_GT(countColor(in, kBlue, QRect(560, 80, 60, 60)), 20);  // upper right part
    EXPECT_EQ(countColor(in, kBlue, QRect(560, 330, 60, 60)), 0);  // not lower right
}

TEST_F(RenderCommand, DirectionFieldAndSamplesAsDrawings) {
    struct Case {
        QStringList args;
        int status;
        QString message; // the end of standard error
        int minBlue;     // blue pixels inside the rectangle, at least
    };
    const QStringList twoEquations{"--eq", "X2", "--eq", "-X1-0.1*X2", "--init", "4"};
    const Case cases[] = {
        // 841 arrows of slope 0 and 32 sample curves along X1 = -3, -1, 1, 3.
        {{"--draw", "field"}, 0, "", 841 * 10},
        {{"--draw", "samples"}, 0, "", 4 * 900},
        // A right-hand side that fails somewhere is not an error of the drawing.
        {{"--eq", "ln(X1)", "--draw", "field", "--draw", "samples"}, 0, "", 841 * 5},
        // The outcome of the solution drawn first stands.
        {{"--eq", "X1+", "--draw", "solution", "--draw", "field"},
         2,
         "ERROR...Check your Equations\n",
         841 * 5},
        {twoEquations + QStringList{"--draw", "solution", "--draw", "field"}, 0, "", 841 * 10},
        // The window's message box goes to standard error; nothing more is drawn.
        {twoEquations + QStringList{"--horizontal", "x2", "--vertical", "x1", "--draw", "field"},
         0,
         "Direction Fields only apply to\nAutonomous systems with\nx1 as horizontal axis and\n"
         "x2 as vertical axis.\n",
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Result r = render(c.args + QStringList{"--inside", path("in.png")});
        EXPECT_EQ(r.status, c.status);
        if (c.message.isEmpty())
            EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        else
            EXPECT_TRUE(r.err.endsWith(c.message)) << r.err.toStdString();
        const QImage in(path("in.png"));
        // Inside the axes and ticks, which are fuchsia and blue themselves.
        const int blue = countColor(in, kBlue, in.rect());
        EXPECT_GE(blue, c.minBlue);
        if (c.minBlue == 0) {
            EXPECT_LT(blue, 200) << "only the ticks";
        }
    }
}

} // namespace

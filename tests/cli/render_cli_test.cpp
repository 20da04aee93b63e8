// Runs `kivo render` as a user would, with no display, and looks at the pictures it writes.
#include "common/program_run.h"
#include "common/render_run.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Result = kivo::test::ProcessResult;
using kivo::test::readAll;

constexpr QRgb kBlue = 0xFF0000FF;    // DColor, ColorTick and ColorFont of a fresh problem
constexpr QRgb kFuchsia = 0xFFFF00FF; // ColorAxes
constexpr QRgb kWhite = 0xFFFFFFFF;

class RenderCommand : public kivo::test::RenderRun {
protected:
    /// The names in the folder as bytes, hidden ones included.
    std::set<std::string> names() const {
        std::set<std::string> result;
        if (DIR* d = opendir(QFile::encodeName(dir.path()).constData())) {
            while (const dirent* e = readdir(d))
                if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                    result.insert(e->d_name);
            closedir(d);
        }
        return result;
    }

    /// Starts `kivo render ARGS`, arguments as bytes, with no display and no platform chosen;
    /// standard output and error go to the files named.
    static pid_t start(std::vector<std::string> args, const std::string& outPath,
                       const std::string& errPath) {
        args.insert(args.begin(), {KIVO_BINARY, "render"});
        return kivo::test::startProgram(std::move(args), outPath, errPath, true);
    }

    std::string bytePath(const std::string& name) const {
        return QFile::encodeName(dir.path()).toStdString() + "/" + name;
    }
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

TEST_F(RenderCommand, AProblemFileDrawsAsItsOptionsDo) {
    // The problem, its view, labels, title and vertical line, written as a file.
    QFile file(path("damped.kivo"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"(mode = "two"
equations = ["x2", "-x1 - a*x2"]
initial = [2, 0]
end = 30
parameters = { a = 0.2 }
[view]
horizontal = "t"
vertical = "x1"
min_x = 0
max_x = 30
min_y = -2.5
max_y = 2.5
title = "Damped oscillator"
horizontal_label = "t"
vertical_label = "position"
vertical_line = "2*p"
)");
    file.close();
    const QStringList options = {
        "--eq",       "x2",   "--eq",     "-x1 - a*x2", "--init",       "2",
        "--end",      "30",   "--param",  "a=0.2",      "--horizontal", "t",
        "--vertical", "x1",   "--min-x",  "0",          "--max-x",      "30",
        "--min-y",    "-2.5", "--max-y",  "2.5",        "--title",      "Damped oscillator",
        "--hlabel",   "t",    "--vlabel", "position",   "--vline",      "2*p"};
    const Result fromFile = render(
        {path("damped.kivo"), "--full", path("file.png"), "--save-problem", path("again.kivo")});
    ASSERT_EQ(fromFile.status, 0) << fromFile.err.toStdString();
    EXPECT_TRUE(fromFile.err.isEmpty()) << fromFile.err.toStdString();
    const Result fromOptions = render(options + QStringList{"--full", path("options.png")});
    ASSERT_EQ(fromOptions.status, 0) << fromOptions.err.toStdString();
    const QImage a = QImage(path("file.png")).convertToFormat(QImage::Format_RGB32);
    const QImage b = QImage(path("options.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_TRUE(a == b);

    // The problem saved by render draws the same picture again, and keeps the formula.
    const Result again = render({path("again.kivo"), "--full", path("again.png")});
    ASSERT_EQ(again.status, 0) << again.err.toStdString();
    EXPECT_TRUE(QImage(path("again.png")).convertToFormat(QImage::Format_RGB32) == a);
    QFile saved(path("again.kivo"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("vertical_line = '2*p'"));

    // Options change what the file gives.
    const Result changed =
        render({path("damped.kivo"), "--title", "Other", "--full", path("c.png")});
    ASSERT_EQ(changed.status, 0) << changed.err.toStdString();
    EXPECT_FALSE(QImage(path("c.png")).convertToFormat(QImage::Format_RGB32) == a);
}

TEST_F(RenderCommand, AProblemFileOfItsOwnColours) {
    QFile file(path("red.kivo"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("mode = 'one'\nequations = ['-x1']\ninitial = [3]\n"
               "[colors]\ndraw = '#ff0000'\nbackground = '#ffff00'\naxes = '#00ff00'\n"
               "ticks = '#000000'\nfont = '#000080'\n");
    file.close();
    const Result r = render({path("red.kivo"), "--inside", path("in.png")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QImage inside = QImage(path("in.png")).convertToFormat(QImage::Format_RGB32);
    const QRect all = inside.rect();
    EXPECT_GT(countColor(inside, 0xFFFF0000, all), 100) << "the curve in red";
    EXPECT_GT(countColor(inside, 0xFF00FF00, all), 100) << "the axes in green";
    EXPECT_GT(countColor(inside, 0xFFFFFF00, all), all.width() * all.height() / 2) << "on yellow";
    EXPECT_EQ(countColor(inside, kBlue, all), 0);
}

TEST_F(RenderCommand, AProblemFileThatCannotBeOpenedWritesNothing) {
    QFile file(path("bad.kivo"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("mode = 'two'\n[view]\nmin_x = 'abc'\n");
    file.close();
    Result r = render({path("bad.kivo"), "--full", path("a.png")});
    EXPECT_EQ(r.status, 65);
    EXPECT_EQ(r.err.toStdString(), "kivo render: " + path("bad.kivo").toStdString() +
                                       ":3: view.min_x: the formula \"abc\" cannot be evaluated\n");
    r = render({path("none.kivo"), "--full", path("a.png")});
    EXPECT_EQ(r.status, 66);
    EXPECT_EQ(files(), QStringList{"bad.kivo"});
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
        {{"--eq", "X1+", "--full", path("eq.png")},
         2,
         "ERROR...Check your Equations\nEquation 1: syntax error, read as far as \"X1+\"\n",
         true},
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
        // Two outputs of one file: one of them would be lost.
        {"--full", path("a.png"), "--inside", path("a.png")},
        {"--full", path("a.png"), "--inside", dir.path() + "/./a.png"},
        {"--full", path("a.png"), "--values", path("a.png")},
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

TEST_F(RenderCommand, DrawsOffscreenWhateverThePlatformAsked) {
    const QStringList environments[] = {
        {"QT_QPA_PLATFORM=xcb"},
        {"QT_QPA_PLATFORM=bogus"},
        {"QT_QPA_PLATFORM=xcb", "DISPLAY=:77"},
        {"DISPLAY=:77"},
    };
    for (const auto& settings : environments) {
        SCOPED_TRACE(settings.join(' ').toStdString());
        const Result r = render({"--screen", "640x480", "--full", path("g.png")}, settings);
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        EXPECT_EQ(QImage(path("g.png")).isNull(), false);
        QFile::remove(path("g.png"));
    }
}

TEST_F(RenderCommand, AFailedCommandChangesNoFile) {
    // Every output is checked before any is replaced: with one that cannot be written, the
    // others keep what they held.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.png"));
    struct Case {
        QStringList args;
        QString failing;
        int error;
    };
    const Case cases[] = {
        {{"--inside", path("nodir/x.png")}, path("nodir/x.png"), ENOENT},
        {{"--inside", path("folder.png")}, path("folder.png"), EISDIR},
        {{"--out", path("nodir/list.txt")}, path("nodir/list.txt"), ENOENT},
        {{"--out", "/dev/full"}, "/dev/full", ENOSPC},
        // A link to a device is followed, and the device written in place.
        {{"--inside", path("device.png")}, path("device.png"), ENOSPC},
    };
    ASSERT_TRUE(QFile::link("/dev/full", path("device.png")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QFile old(path("ok.png"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("what ok.png held");
        old.close();
        const Result r = render(QStringList{"--full", path("ok.png")} + c.args);
        EXPECT_EQ(r.status, 74);
        EXPECT_EQ(r.err.toStdString(),
                  "kivo render: " + c.failing.toStdString() + ": " + std::strerror(c.error) + "\n");
        EXPECT_EQ(readAll(path("ok.png").toStdString()), "what ok.png held");
        EXPECT_EQ(files(), (QStringList{"device.png", "ok.png"}));
    }
    EXPECT_TRUE(QFileInfo(path("device.png")).isSymLink());
    EXPECT_EQ(QFileInfo("/dev/full").isFile(), false);
}

TEST_F(RenderCommand, FileNamesAreBytes) {
    // Names that are not UTF-8 are written as given, byte for byte.
    const std::string full = "bad\xff\xfe.png", inside = "\xe9t\xe9.jpg", list = "list\x80.txt";
    const pid_t pid = start({"--full", bytePath(full), "--inside", bytePath(inside), "--out",
                             bytePath(list), "--eq", "X1", "--init", "1"},
                            "/dev/null", bytePath("stderr.txt"));
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << status << readAll(bytePath("stderr.txt"));
    EXPECT_EQ(names(), (std::set<std::string>{full, inside, list, "stderr.txt"}));
    EXPECT_EQ(readAll(bytePath(full)).substr(1, 3), "PNG");
    EXPECT_EQ(readAll(bytePath(list)).substr(0, 19), "   0.000     1.0000");
}

TEST_F(RenderCommand, AnInterruptedCommandLeavesNoTemporaryFile) {
    // The list goes to a FIFO that nobody reads: opening it waits, while the picture's
    // temporary file is already there; the signal ends the command and removes it.
    const std::string fifo = bytePath("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(sig));
        const pid_t pid =
            start({"--full", bytePath("g.png"), "--out", fifo}, "/dev/null", "/dev/null");
        bool ended = false;
        const bool temporary = kivo::test::awaitTemporary(
            pid, [this] { return names(); }, ended);
        int status = 0;
        if (!ended) {
            kill(pid, sig);
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
        }
        EXPECT_TRUE(temporary);
        EXPECT_FALSE(ended);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        EXPECT_EQ(names(), std::set<std::string>{"pipe"});
    }
}

TEST_F(RenderCommand, HelpThatCannotBeWrittenIsAnError) {
    const pid_t pid = start({"--help"}, "/dev/full", bytePath("stderr.txt"));
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 74) << status;
    EXPECT_EQ(readAll(bytePath("stderr.txt")),
              std::string("kivo render: standard output: ") + std::strerror(ENOSPC) + "\n");
}

TEST_F(RenderCommand, SaysEachCorrectionInOneLine) {
    struct Case {
        QStringList args;
        QString err;
    };
    const Case cases[] = {
        {{"--min-x", "5", "--max-x", "1"},
         "--min-x 5 --max-x 1 corrected: the horizontal axis runs from 5 to 6\n"},
        {{"--min-y", "7"}, "--min-y 7 corrected: the vertical axis runs from 7 to 8\n"},
        {{"--title", QString(60, 'x')}, "--title cut to its first 50 characters\n"},
        // Characters, not bytes, whatever their UTF-8 takes.
        {{"--title", QString(55, QChar(0xE9))}, "--title cut to its first 50 characters\n"},
        {{"--title", QString(50, QChar(0xE9))}, ""},
        // Texts of blanks, which asked for a picture of 40 GB.
        {{"--title", "\t", "--hlabel", "\t\t", "--vlabel", "   "}, ""},
        {{"--period", "0"}, "--period 0 refused (not above 0): Period stays 6\n"},
        {{"--min-x", "-1", "--max-x", "1", "--title", QString(50, 'x')}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Result r =
            render(QStringList{"--screen", "640x480", "--full", path("g.png")} + c.args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err.toStdString(), c.err.toStdString());
    }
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
         "ERROR...Check your Equations\nEquation 1: syntax error, read as far as \"X1+\"\n",
         841 * 5},
        {twoEquations + QStringList{"--draw", "solution", "--draw", "field"}, 0, "", 841 * 10},
        // The window's message box goes to standard error; nothing more is drawn.
        {twoEquations + QStringList{"--horizontal", "x2", "--vertical", "x1", "--draw", "field"}, 0,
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

// ---------------------------------------------------------------------------------------
// Colours, an opened picture, printing

constexpr QRgb kYellow = 0xFFFFFF00;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kGreen = 0xFF008000;

TEST_F(RenderCommand, ColoursAreSetAsTheColoursWindowSetsThem) {
    // The damped oscillator on a 776 x 466 rectangle: axes through (388, 233).
    const QStringList oscillator = {"--eq",   "X2", "--eq",  "-X1-0.1*X2", "--init",   "1",
                                    "--init", "0",  "--end", "30",         "--screen", "1440x900"};
    struct Case {
        QStringList colours;
        QRgb background, axes, curve;
    } cases[] = {
        {{"--color", "background=#FFFF00", "--color", "axes=red"}, kYellow, kRed, kBlue},
        {{"--color", "draw=green", "--color", "ticks=#00ff00"}, kWhite, kFuchsia, kGreen},
        // "Green" after a background turns later drawing white, but the rectangle stays.
        {{"--color", "background=#ffff00", "--color", "draw=Green"}, kYellow, kFuchsia, kGreen},
        {{"--color", "draw=#FF0000", "--color", "AXES=blue"}, kWhite, kFuchsia, kRed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colours.join(' ').toStdString());
        const Result r = render(oscillator + c.colours + QStringList{"--inside", path("in.png")});
        ASSERT_EQ(r.status, c.colours.contains("AXES=blue") ? 64 : 0) << r.err.toStdString();
        if (r.status != 0) continue;
        const QImage in = QImage(path("in.png")).convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(in.pixel(100, 100), c.background);
        EXPECT_GT(countColor(in, c.axes, QRect(0, 232, 776, 3)), 300);
        EXPECT_GT(countColor(in, c.curve, QRect(300, 150, 300, 170)), 200);
    }
}

TEST_F(RenderCommand, ASavedProblemKeepsTheColoursItWasDrawnWith) {
    // Saved after the colours are set, and opened again: the same picture, pixel for pixel.
    const QStringList oscillator = {"--eq",   "X2", "--eq",  "-X1-0.1*X2", "--init",   "1",
                                    "--init", "0",  "--end", "30",         "--screen", "1440x900"};
    const QStringList cases[] = {
        {"--color", "axes=red"},
        {"--color", "background=#FFFF00", "--color", "axes=red"},
        {"--color", "draw=#FF8000", "--color", "ticks=#00ff00", "--color", "font=blue"},
        {"--color", "draw=purple", "--color", "axes=#123456"},
    };
    for (const QStringList& colours : cases) {
        SCOPED_TRACE(colours.join(' ').toStdString());
        const Result saved =
            render(oscillator + colours +
                   QStringList{"--full", path("saved.png"), "--save-problem", path("saved.kivo")});
        ASSERT_EQ(saved.status, 0) << saved.err.toStdString();
        const Result opened =
            render({path("saved.kivo"), "--screen", "1440x900", "--full", path("opened.png")});
        ASSERT_EQ(opened.status, 0) << opened.err.toStdString();
        const QImage a = QImage(path("saved.png")).convertToFormat(QImage::Format_RGB32);
        const QImage b = QImage(path("opened.png")).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(a.size(), b.size());
        EXPECT_TRUE(a == b) << "the reopened problem draws another picture";
    }
}

TEST_F(RenderCommand, AWrongColourIsAUsageError) {
    for (const char* colour : {"draw", "draw=", "draw=pink", "draw=#12345", "draw=#12345G",
                               "grid=red", "=red", "background=#FFFF0000"}) {
        SCOPED_TRACE(colour);
        const Result r = render({"--color", colour, "--full", path("g.png")});
        EXPECT_EQ(r.status, 64);
        EXPECT_TRUE(r.err.startsWith("kivo render: --color")) << r.err.toStdString();
    }
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(RenderCommand, AnOpenedPictureIsStretchedUnderTheDrawing) {
    QImage picture(100, 50, QImage::Format_RGB32);
    picture.fill(QColor(0, 200, 0));
    for (int y = 0; y < 50; ++y)
        for (int x = 50; x < 100; ++x)
            picture.setPixel(x, y, qRgb(255, 200, 0));
    ASSERT_TRUE(picture.save(path("pic.png")));
    const Result r = render({"--screen", "1440x900", "--eq", "-X1+SIN(T)", "--init", "1", "--open",
                             path("pic.png"), "--inside", path("in.png")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QImage in = QImage(path("in.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(in.size(), QSize(776, 466));
    // The left half green, the right half orange, edge to edge, the axes covered...
    EXPECT_EQ(in.pixel(0, 0), qRgb(0, 200, 0));
    EXPECT_EQ(in.pixel(385, 465), qRgb(0, 200, 0));
    EXPECT_EQ(in.pixel(390, 0), qRgb(255, 200, 0));
    EXPECT_EQ(in.pixel(775, 465), qRgb(255, 200, 0));
    EXPECT_EQ(countColor(in, kFuchsia, QRect(0, 0, 776, 466)), 0);
    // ... and the curve drawn over it.
    EXPECT_GT(countColor(in, kBlue, QRect(400, 100, 370, 260)), 200);
}

TEST_F(RenderCommand, APictureThatCannotBeOpenedWritesNothing) {
    QFile cut(path("cut.png"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16);
    cut.close();
    QFile empty(path("empty.jpg"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    struct Case {
        QString image;
        int status;
        QString message;
    } cases[] = {
        {path("none.png"), 66, path("none.png") + ": File does not exist.\n"},
        {path("cut.png"), 66, "not a PNG picture"},
        {path("empty.jpg"), 66, ": The file is empty.\n"},
        {path("picture.gif"), 65, "Sorry, only Bitmaps, JPEGs\nor PNGs can be opened\n"},
        {path("picture.Png"), 65, "Sorry, only Bitmaps, JPEGs\nor PNGs can be opened\n"},
        {path("png.jpg"), 65, "The file holds a PNG picture, not a JPEG as its name says.\n"},
    };
    ASSERT_TRUE(QFile::copy(path("cut.png"), path("png.jpg")));
    const QStringList before = files();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.image.toStdString());
        const Result r =
            render({"--open", c.image, "--full", path("g.png"), "--print", path("g.pdf")});
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        EXPECT_EQ(files(), before);
    }
}

TEST_F(RenderCommand, PrintsTheFullGraphOnOneA4PageOfAPdf) {
    const Result r = render({"--screen", "1440x900", "--color", "background=#FFFF00", "--full",
                             path("g.png"), "--print", path("g.pdf")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    QProcess info;
    info.start("pdfinfo", {path("g.pdf")});
    ASSERT_TRUE(info.waitForFinished(30000)) << "pdfinfo (poppler-utils) is needed";
    const QString text = QString::fromLocal8Bit(info.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QRegularExpression("Pages:\\s+1\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains("595 x 842 pts (A4)")) << text.toStdString();

    // At 300 dpi a printer pixel is a page pixel: the page inside margins of 10 points is
    // 2395 pixels wide from x = 42, so the graph spans x = 42 + 40 .. 42 + 1956 and
    // y = 42 + 30 .. 42 + 1351.
    ASSERT_EQ(QProcess::execute("pdftoppm",
                                {"-r", "300", "-png", "-singlefile", path("g.pdf"), path("page")}),
              0);
    const QImage page = QImage(path("page.png")).convertToFormat(QImage::Format_RGB32);
    QRect yellow;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.pixel(x, y) == kYellow) yellow |= QRect(x, y, 1, 1);
    // The yellow inside of the rectangle (774 x 464 at (101, 36) of the 906 x 626 full graph,
    // within its one-pixel outline), scaled into 1916 x 1321.
    const double sx = 1916.0 / 906.0, sy = 1321.0 / 626.0;
    EXPECT_NEAR(yellow.left(), 42 + 40 + 101 * sx, 2);
    EXPECT_NEAR(yellow.top(), 42 + 30 + 36 * sy, 2);
    EXPECT_NEAR(yellow.width(), 774 * sx, 3); // edge pixels may blend with the outline
    EXPECT_NEAR(yellow.height(), 464 * sy, 3);
    EXPECT_EQ(page.pixel(20, 20), kWhite);

    // Not a PDF name: refused, nothing written; an unwritable place: 74.
    EXPECT_EQ(render({"--print", path("g.png")}).status, 65);
    EXPECT_EQ(render({"--print", path("missing/g.pdf")}).status, 74);
    EXPECT_EQ(files(), (QStringList{"g.pdf", "g.png", "page.png"}));
}

// ---------------------------------------------------------------------------------------
// Y(t), Z(t) and the value lists

/// The pixel of Image1 for a world point, on the default 1920 x 1080 screen with the axes
/// -5 .. 5 (the rectangle 207 .. 1244 by 86 .. 648).
QPoint insidePixel(double x, double y) {
    return QPoint(static_cast<int>(std::nearbyint(207 + (x + 5) * 1037 / 10.0)) - 208,
                  static_cast<int>(std::nearbyint(648 + (y + 5) * (86 - 648) / 10.0)) - 87);
}

/// Runs `kivo solve ARGS`.
Result solve(const QStringList& args) {
    return kivo::test::runProcess(QStringLiteral(KIVO_BINARY), QStringList{"solve"} + args, false);
}

/// Blue pixels within `radius` of a world point.
int blueNear(const QImage& image, double x, double y, int radius = 3) {
    const QPoint c = insidePixel(x, y);
    return countColor(image, kBlue,
                      QRect(c.x() - radius, c.y() - radius, 2 * radius + 1, 2 * radius + 1));
}

QByteArray fileText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST_F(RenderCommand, DrawsYWithoutJoiningAcrossAPoleAndWritesItsList) {
    const Result r = render({"--y", "1/(t-1)", "--end", "3", "--draw", "y", "--inside",
                             path("in.png"), "--values", path("y.txt")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QImage in(path("in.png"));
    EXPECT_GT(blueNear(in, 0.5, -2), 0);
    EXPECT_GT(blueNear(in, 2, 1), 0);
    // Between the two branches, at t = 1, nothing crosses the window's middle (the tick
    // marks on the horizontal axis aside).
    for (const auto& [top, bottom] : {std::pair{4.0, 0.3}, std::pair{-0.3, -4.0}}) {
        const QPoint from = insidePixel(1, top), to = insidePixel(1, bottom);
        EXPECT_EQ(countColor(in, kBlue, QRect(from.x() - 3, from.y(), 7, to.y() - from.y())), 0)
            << top << " .. " << bottom;
    }

    // One line per listed point: t and 1/(t - 1), the last one at the end of the domain.
    const QList<QByteArray> lines = fileText(path("y.txt")).split('\n');
    ASSERT_EQ(lines.size(), 32); // 31 lines, each ended by a line feed
    EXPECT_EQ(lines.front(), "     0.000        -1.0000");
    EXPECT_EQ(lines[lines.size() - 2], "     3.000         0.5000");
    EXPECT_TRUE(lines.back().isEmpty());
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
}

TEST_F(RenderCommand, DrawsThePeriodsOfZ) {
    const Result r =
        render({"--z1", "t/2", "--z2", "2", "--cut", "5", "--period", "8", "--end", "16", "--min-x",
                "-5", "--max-x", "5", "--inside", path("in.png"), "--draw", "z"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QImage in(path("in.png"));
    EXPECT_GT(blueNear(in, 1, 0.5), 0); // Z1 = t/2 up to the cut
    EXPECT_GT(blueNear(in, 4, 2), 0);
    EXPECT_EQ(blueNear(in, -2.5, 1, 8), 0); // nothing before the domain
}

TEST_F(RenderCommand, ValuesAreTheListOfTheLastDrawingThatFillsOne) {
    const QStringList problem = {"--eq", "-X1", "--init", "1", "--y", "t*t", "--end", "1"};
    const Result solved = solve(problem);
    ASSERT_EQ(solved.status, 0);
    struct Case {
        QStringList draws;
        bool functionList;
    };
    for (const Case& c : {Case{{}, false}, Case{{"--draw", "solution"}, false},
                          Case{{"--draw", "solution", "--draw", "y", "--draw", "z"}, true},
                          Case{{"--draw", "y", "--draw", "solution"}, false}}) {
        SCOPED_TRACE(c.draws.join(' ').toStdString());
        const Result r = render(problem + c.draws + QStringList{"--values", path("v.txt")});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        const QByteArray text = fileText(path("v.txt"));
        if (c.functionList) {
            EXPECT_TRUE(text.startsWith("     0.000        0.000E+00\n     0.100         0.0100\n"))
                << text.left(80).toStdString();
            EXPECT_TRUE(text.endsWith("     1.000         1.0000\n"));
        } else {
            EXPECT_EQ(text, solved.out.toUtf8()) << "the same lines as kivo solve writes";
        }
    }
}

TEST_F(RenderCommand, FunctionDrawingsRefusedOrFailing) {
    struct Case {
        QStringList args;
        int status;
        QString message; ///< the end of standard error, or its start for a usage error
        bool writes;
    };
    const Case cases[] = {
        // Y and Z against t only; not in the pursuit mode.
        {{"--eq", "X2", "--eq", "-X1", "--draw", "y"},
         64,
         "kivo render: The Horizontal axis must be t",
         false},
        {{"--eq", "X2", "--eq", "-X1", "--draw", "solution", "--draw", "z"},
         64,
         "kivo render: The Horizontal axis must be t",
         false},
        {{"--eq", "1", "--eq", "0", "--pursuit", "--draw", "z"},
         64,
         "kivo render: --draw z",
         false},
        {{"--draw", "z", "--values", path("v.txt")}, 64, "kivo render: --values", false},
        {{"--draw", "x"}, 64, "kivo render: --draw", false},
        // A Y that cannot be read, a Z piece that fails: reported, and the rest still drawn.
        {{"--y", "t+", "--draw", "y", "--draw", "solution"},
         2,
         "ERROR...Check your Function\n",
         true},
        {{"--z1", "ln(t-1)", "--draw", "z"}, 2, "ERROR..check Zn(t)\n", true},
        {{"--eq", "X1+", "--draw", "solution", "--draw", "y"},
         2,
         "ERROR...Check your Equations\nEquation 1: syntax error, read as far as \"X1+\"\n",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Result r = render(c.args + QStringList{"--full", path("g.png")});
        EXPECT_EQ(r.status, c.status);
        if (c.status == 64)
            EXPECT_TRUE(r.err.startsWith(c.message)) << r.err.toStdString();
        else
            EXPECT_TRUE(r.err.endsWith(c.message)) << r.err.toStdString();
        EXPECT_EQ(files().isEmpty(), !c.writes) << files().join(' ').toStdString();
        for (const auto& f : files())
            QFile::remove(dir.filePath(f));
    }

    // With t across, two equations draw Y.
    const Result r = render({"--eq", "X2", "--eq", "-X1", "--horizontal", "t", "--vertical", "x1",
                             "--draw", "y", "--full", path("g.png")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
}

TEST_F(RenderCommand, AListThatCannotBeWrittenChangesNoFile) {
    const Result r =
        render({"--draw", "y", "--values", path("missing/v.txt"), "--full", path("g.png")});
    EXPECT_EQ(r.status, 74);
    EXPECT_TRUE(r.err.contains("missing/v.txt")) << r.err.toStdString();
    EXPECT_TRUE(files().isEmpty()) << files().join(' ').toStdString();
}

} // namespace

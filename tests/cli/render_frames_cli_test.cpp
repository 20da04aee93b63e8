// `kivo render --frames`: a series of pictures for the values of a parameter, run as a user
// would, with no display.
#include "common/process_without_display.h"
#include "common/program_run.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef KIVO_BINARY
#error "KIVO_BINARY must name the kivo program"
#endif

namespace {

using Result = kivo::test::ProcessResult;

class RenderFrames : public ::testing::Test {
protected:
    QTemporaryDir dir;

    QString path(const QString& name) const { return dir.filePath(name); }

    Result render(QStringList args) const {
        args.prepend("render");
        return kivo::test::runProcess(QStringLiteral(KIVO_BINARY), args, true);
    }

    /// The names in the folder (or one of its folders), hidden ones included.
    QStringList files(const QString& folder = {}) const {
        return QDir(path(folder)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    /// The same names in one line, for comparing and for messages.
    std::string listing(const QString& folder = {}) const {
        return files(folder).join(' ').toStdString();
    }

    QByteArray bytes(const QString& name) const {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// The damped oscillator: the damping a tightens its spiral.
const QStringList kOscillator{"--eq", "X2", "--eq", "-X1-a*X2", "--init", "2", "--init", "0"};

// Each frame is the picture `--param NAME=VALUE` draws, byte for byte, under the same name
// (the values are those of kivo sweep --vary, written as their shortest text), and the frames
// differ from each other.
TEST_F(RenderFrames, EachFrameIsThePictureOfItsParameterValue) {
    struct Case {
        QString frames;
        QStringList outputs;            ///< --full / --inside patterns and names
        std::vector<QStringList> names; ///< per frame: the names written
        std::vector<QString> values;    ///< per frame: the --param value
        QStringList extra;              ///< drawings and options beside the frames
    };
    const Case cases[] = {
        {"a=0:1:3",
         {"--full", "frame-%03d.png", "--inside", "in-%d.png"},
         {{"frame-001.png", "in-1.png"},
          {"frame-002.png", "in-2.png"},
          {"frame-003.png", "in-3.png"}},
         {"0", "0.5", "1"},
         {}},
        // Values that are not short decimals, a negative range, a field and nullclines drawn
        // again for each value, and a vertical line read after the parameters, at the value.
        {"A=-1:1:4",
         {"--full", "f%%-%01d.png"},
         {{"f%-1.png"}, {"f%-2.png"}, {"f%-3.png"}, {"f%-4.png"}},
         {"-1", "-0.33333333333333337", "0.33333333333333326", "1"},
         {"--draw", "field", "--draw", "solution", "--draw", "nullclines", "--vline", "a"}},
        // Values written with an exponent, which formulas spell with a capital E.
        {"a=1E-7:2.5e-7:2",
         {"--full", "e-%d.png"},
         {{"e-1.png"}, {"e-2.png"}},
         {"1E-07", "2.5E-07"},
         {}},
        // One frame: FROM alone.
        {"a=0.25:9:1", {"--full", "one-%02d.svg"}, {{"one-01.svg"}}, {"0.25"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames.toStdString());
        ASSERT_TRUE(QDir(dir.path()).mkpath("frames"));
        QStringList outputs = c.outputs;
        for (int i = 1; i < outputs.size(); i += 2)
            outputs[i] = path("frames/" + outputs[i]);
        const Result r =
            render(kOscillator + c.extra + outputs + QStringList{"--frames", c.frames});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(r.err, "");
        QStringList expected;
        for (const QStringList& names : c.names)
            expected += names;
        expected.sort();
        EXPECT_EQ(listing("frames"), expected.join(' ').toStdString());

        for (std::size_t i = 0; i < c.values.size(); ++i) {
            SCOPED_TRACE(c.values[i].toStdString());
            ASSERT_TRUE(QDir(dir.path()).mkpath("one"));
            QStringList single;
            for (int k = 0; k < c.names[i].size(); ++k)
                single << c.outputs[2 * k] << path("one/" + c.names[i][k]);
            const Result p = render(kOscillator + c.extra + single +
                                    QStringList{"--param", c.frames.left(1) + "=" + c.values[i]});
            ASSERT_EQ(p.status, 0) << p.err.toStdString();
            for (const QString& name : c.names[i]) {
                const QByteArray frame = bytes("frames/" + name);
                ASSERT_FALSE(frame.isEmpty()) << name.toStdString();
                EXPECT_TRUE(frame == bytes("one/" + name)) << name.toStdString();
                const QString first = c.names[0][c.names[i].indexOf(name)];
                if (i > 0) {
                    EXPECT_FALSE(frame == bytes("frames/" + first))
                        << name.toStdString() << " is " << first.toStdString() << " again";
                }
            }
            QDir(path("one")).removeRecursively();
        }
        QDir(path("frames")).removeRecursively();
    }
}

TEST_F(RenderFrames, WrongUsageWritesNothing) {
    const QString full = path("f-%d.png");
    struct Case {
        QStringList args;
        QString says; ///< a part of the first line of the message
    };
    const QString range = "--frames needs NAME=FROM:TO:N, FROM and TO numbers, N a count";
    const QString noNumber = "--full: a frame name needs its number";
    const QString oneNumber = "--full: a frame name has one number";
    const QString conversion = "--full: a frame name takes its number as %d or %0Nd";
    const QString sameFile = "--full and --inside name the same file";
    const QString picturesOnly = "--frames writes the pictures of --full and --inside only";
    const Case cases[] = {
        // The range: a parameter a..f, two numbers, a count from 1 to 10000.
        {{"--frames", "a=0:1:0", "--full", full}, range},
        {{"--frames", "a=0:1", "--full", full}, range},
        {{"--frames", "a=0:x:3", "--full", full}, range},
        {{"--frames", "a=0:1:2.5", "--full", full}, range},
        {{"--frames", "a=0:1:10001", "--full", full}, "--frames writes at most 10000 frames"},
        {{"--frames", "0:1:3", "--full", full}, "--frames varies a parameter a..f, not 0:1:3"},
        {{"--frames", "g=0:1:3", "--full", full}, "--frames varies a parameter a..f, not g"},
        {{"--frames", "x1=0:1:3", "--full", full}, "--frames varies a parameter a..f, not x1"},
        // The names: exactly one %d or %0Nd.
        {{"--frames", "a=0:1:3", "--full", path("f.png")}, noNumber},
        {{"--frames", "a=0:1:3", "--full", full, "--inside", path("i.png")},
         "--inside: a frame name needs its number"},
        {{"--frames", "a=0:1:3", "--full", path("f-%d-%d.png")}, oneNumber},
        {{"--frames", "a=0:1:3", "--full", path("f-%s.png")}, conversion},
        {{"--frames", "a=0:1:3", "--full", path("f-%5d.png")}, conversion},
        {{"--frames", "a=0:1:3", "--full", path("f-%010d.png")}, conversion},
        {{"--frames", "a=0:1:3", "--full", path("f-%0d.png")}, conversion},
        {{"--frames", "a=0:1:3", "--full", path("f-%.png")}, conversion},
        // Two patterns that give one name twice.
        {{"--frames", "a=0:1:3", "--full", full, "--inside", full}, sameFile},
        {{"--frames", "a=0:1:12", "--full", full, "--inside", path("f-%02d.png")}, sameFile},
        // Pictures only.
        {{"--frames", "a=0:1:3"}, "nothing to write"},
        {{"--frames", "a=0:1:3", "--full", full, "--print", path("p.pdf")}, picturesOnly},
        {{"--frames", "a=0:1:3", "--full", full, "--save-problem", path("p.kivo")}, picturesOnly},
        {{"--frames", "a=0:1:3", "--full", full, "--out", path("o.txt")}, picturesOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Result r = render(c.args);
        EXPECT_EQ(r.status, 64);
        EXPECT_TRUE(r.err.startsWith("kivo render: ")) << r.err.toStdString();
        EXPECT_TRUE(r.err.section('\n', 0, 0).contains(c.says)) << r.err.toStdString();
    }
    EXPECT_EQ(listing(), "");

    const Result help = render({"--help"});
    EXPECT_TRUE(help.out.contains("--frames NAME=FROM:TO:N")) << help.out.toStdString();
}

// A frame that cannot be written, found after others are drawn, changes no file: the frames
// already there keep their bytes and no temporary file stays.
TEST_F(RenderFrames, AFrameThatCannotBeWrittenWritesNoFrame) {
    {
        QFile old(path("g-1.png"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir("g-3.png"));
    const Result r =
        render(kOscillator + QStringList{"--frames", "a=0:1:4", "--full", path("g-%d.png")});
    EXPECT_EQ(r.status, 74);
    EXPECT_TRUE(r.err.contains("g-3.png")) << r.err.toStdString();
    EXPECT_EQ(listing(), "g-1.png");
    EXPECT_EQ(bytes("g-1.png"), "old");
}

// A run that fails for some values draws what it reached, as --param does; each failure is said
// under a line naming its frame, every frame is written, and the first failure gives the status.
TEST_F(RenderFrames, AFailingValueDrawsWhatItReachedAndSaysWhichFrame) {
    const QStringList growth{"--eq", "a*X1^2", "--init", "1"};
    const Result r =
        render(growth + QStringList{"--frames", "a=0:2:3", "--full", path("f-%d.png")});
    EXPECT_EQ(r.status, 4);
    const QString outOfRange =
        "Values out of Range\nGraphing Terminated..\nDecrease StepSize or Domain\n";
    EXPECT_EQ(r.err, "kivo render: frame 2, a = 1:\n" + outOfRange +
                         "kivo render: frame 3, a = 2:\n" + outOfRange);
    EXPECT_EQ(listing(), "f-1.png f-2.png f-3.png");

    const Result p = render(growth + QStringList{"--param", "a=1", "--full", path("p.png")});
    EXPECT_EQ(p.status, 4);
    EXPECT_TRUE(bytes("f-2.png") == bytes("p.png"));
}

// Every frame waits as a temporary file until all are written; an interrupted series leaves
// none of them behind, also when more are waiting than a command of single files ever has.
TEST_F(RenderFrames, AnInterruptedSeriesLeavesNoTemporaryFile) {
    const std::string folder = QFile::encodeName(dir.path()).toStdString();
    const pid_t pid = kivo::test::startProgram({KIVO_BINARY, "render", "--eq", "X2", "--eq",
                                                "-X1-a*X2", "--screen", "400x300", "--frames",
                                                "a=0:1:1000", "--inside", folder + "/f-%04d.png"},
                                               "/dev/null", "/dev/null", true);
    constexpr int kWaiting = 80;
    int temporaries = 0;
    bool ended = false;
    for (int polls = 0; temporaries < kWaiting && !ended && polls < 30000; ++polls) {
        usleep(10000);
        temporaries = 0;
        for (const QString& name : files())
            temporaries += name.startsWith('.');
        ended = waitpid(pid, nullptr, WNOHANG) == pid;
    }
    ASSERT_FALSE(ended);
    EXPECT_GE(temporaries, kWaiting);
    kill(pid, SIGINT);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
    EXPECT_EQ(listing(), "");
}

} // namespace

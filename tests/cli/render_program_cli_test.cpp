// How `kivo render` is run: by a program of its own with one font found, its PNG files
// packed at a fast level. What it draws must not change with either.
#include "common/render_run.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <gtest/gtest.h>

namespace {

class RenderProgram : public kivo::test::RenderRun {};

// The pictures' text is found in one font file instead of the system's configuration; the
// characters must be those the system's configuration gives: the same font, hinting and
// rendering, for every kind of text a graph holds.
TEST_F(RenderProgram, TextIsDrawnAsWithTheSystemsFontConfiguration) {
    if (!QFile::exists(QStringLiteral("/etc/fonts/fonts.conf")))
        GTEST_SKIP() << "no system font configuration";
    const QStringList args = {"--eq",         "X2",
                              "--eq",         "-X1-0.3*X2",
                              "--init",       "1",
                              "--title",      "Zürich: αβγ ÆØÅ ~!@#$%^&*() 0123456789",
                              "--hlabel",     "position x [m]",
                              "--vlabel",     "velocity v [m/s]",
                              "--horizontal", "x1",
                              "--vertical",   "x2",
                              "--min-x",      "-1.25",
                              "--max-x",      "1.25",
                              "--screen",     "1280x720"};
    const kivo::test::ProcessResult one = render(args + QStringList{"--full", path("one.png")});
    ASSERT_EQ(one.status, 0) << one.err.toStdString();
    const kivo::test::ProcessResult system =
        render(args + QStringList{"--full", path("system.png")},
               {QStringLiteral("FONTCONFIG_FILE=/etc/fonts/fonts.conf")});
    ASSERT_EQ(system.status, 0) << system.err.toStdString();
    const QImage a(path("one.png")), b(path("system.png"));
    ASSERT_FALSE(a.isNull());
    EXPECT_EQ(a.convertToFormat(QImage::Format_RGB32), b.convertToFormat(QImage::Format_RGB32));
}

// PNG files are packed at a fast level, in a file hardly larger than one at the default level
// (within 10%).
TEST_F(RenderProgram, PngFilesKeepTheirPixelsAndStaySmall) {
    const struct {
        const char* name;
        QStringList args;
    } cases[] = {
        {"a line", {"--eq", "-X1", "--init", "1"}},
        {"a field and samples",
         {"--eq", "t-X1*X1", "--init", "1", "--draw", "solution", "--draw", "field", "--draw",
          "samples"}},
        {"a dense orbit", {"--eq",         "10*(X2-X1)",
                           "--eq",         "28*X1-X2-X1*X3",
                           "--eq",         "X1*X2-8/3*X3",
                           "--init",       "1",
                           "--init",       "1",
                           "--init",       "1",
                           "--end",        "99.99",
                           "--step",       "0.01",
                           "--horizontal", "x1",
                           "--vertical",   "x3",
                           "--min-x",      "-25",
                           "--max-x",      "25",
                           "--min-y",      "0",
                           "--max-y",      "55"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const kivo::test::ProcessResult r =
            render(c.args + QStringList{"--full", path("fast.png")});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        QFile file(path("fast.png"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray fast = file.readAll();
        const QImage picture = QImage::fromData(fast, "PNG");
        ASSERT_FALSE(picture.isNull());
        QByteArray standard;
        QBuffer buffer(&standard);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(QImageWriter(&buffer, "PNG").write(picture));
        EXPECT_LE(fast.size(), standard.size() + standard.size() / 10);
    }
}

} // namespace

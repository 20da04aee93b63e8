// `kivo render` writing the graph as vectors: SVG and PDF for --full and --inside, and the
// printed page of --print.
#include "common/render_run.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using Result = kivo::test::ProcessResult;

// Each test runs the program through the inherited render(), lets it write into the fixture's
// folder, and reads the files back. An SVG goes from contents() to readSvg(), which reduces it to
// texts, point counts and embedded images. A PDF is searched as raw bytes, or its words are taken
// with pdfText(). Tests check the exit status first, because the file checks mean something only
// after a run that ended as expected.
class RenderVectors : public kivo::test::RenderRun {
protected:
    // A file that cannot be opened gives an empty array, which then fails the caller's check for
    // "%PDF" or for well-formed XML.
    QByteArray contents(const char* name) const {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The "-" makes pdftotext write to standard output. If the tool cannot be started or takes
    // over 30 seconds the result is empty, so callers must check for that before looking for
    // words.
    QString pdfText(const char* name) const {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {path(name), QStringLiteral("-")});
        return p.waitForFinished(30000) ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
    }
};

/// An oscillator's phase plane with its direction field and one run, titled.
const QStringList kOscillator = {"--eq",       "X2",     "--eq",    "-X1",          "--init",
                                 "3",          "--init", "0",       "--horizontal", "x1",
                                 "--vertical", "x2",     "--title", "Vector test",  "--draw",
                                 "field",      "--draw", "solution"};

/// The texts of an SVG document and the number of points of its longest path; false when it
/// is not well-formed XML.
struct Svg {
    bool wellFormed = false;
    QStringList texts;
    // The largest count within one element, not a sum over the document: a run broken into many
    // short segments would leave it small.
    int longestPath = 0;
    int images = 0;
};

Svg readSvg(const QByteArray& bytes) {
    Svg svg;
    QXmlStreamReader xml(bytes);
    // Matches one "x,y" pair with no space after the comma, so "10,20 30,-4.5" counts as two
    // points.
    const QRegularExpression pair(QStringLiteral("-?[0-9.]+,-?[0-9.]+"));
    // An XML error also makes atEnd() true, so a broken document ends the loop instead of
    // spinning.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("text")) {
            // This moves the reader on to the closing tag. A child element inside the text raises
            // an error, which also leaves wellFormed false.
            svg.texts << xml.readElementText();
        } else if (xml.name() == QLatin1String("polyline") || xml.name() == QLatin1String("path")) {
            // A polyline keeps its points in "points" and a path in "d". The absent attribute
            // reads as empty, so joining the two gives whichever is there.
            const QString points = xml.attributes().value(QLatin1String("points")).toString() +
                                   xml.attributes().value(QLatin1String("d")).toString();
            int n = 0;
            for (auto it = pair.globalMatch(points); it.hasNext(); it.next())
                ++n;
            svg.longestPath = std::max(svg.longestPath, n);
        } else if (xml.name() == QLatin1String("image")) {
            ++svg.images;
        }
    }
    // Can be judged only after the loop, since an error may come as late as the last tag.
    svg.wellFormed = !xml.hasError();
    return svg;
}

TEST_F(RenderVectors, WritesTheGraphAsSvgAndPdfAndPrintsVectors) {
    const Result r = render(kOscillator + QStringList{"--full", path("g.svg"), "--inside",
                                                      path("in.PDF"), "--print", path("p.pdf")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const Svg full = readSvg(contents("g.svg"));
    ASSERT_TRUE(full.wellFormed);
    // contains() compares whole entries, so each label has to be a single text element, not split
    // into pieces.
    for (const char* text : {"Vector test", "X1'= X2", "X2'= -X1"})
        EXPECT_TRUE(full.texts.contains(QString::fromLatin1(text))) << text;
    EXPECT_GT(full.longestPath, 40) << "the run is one path";
    EXPECT_EQ(full.images, 0);

    const QByteArray inside = contents("in.PDF");
    ASSERT_TRUE(inside.startsWith("%PDF"));
    // A bitmap in a PDF is an object with this subtype. The next test expects the same bytes when
    // a picture was opened, which shows that the search can find them.
    EXPECT_FALSE(inside.contains("/Subtype /Image"));
    const QByteArray printed = contents("p.pdf");
    ASSERT_TRUE(printed.startsWith("%PDF"));
    EXPECT_FALSE(printed.contains("/Subtype /Image")) << "printed as vectors";
    const QString text = pdfText("p.pdf");
    ASSERT_FALSE(text.isEmpty()) << "pdftotext (poppler-utils) is needed";
    EXPECT_TRUE(text.contains("Vector test"));
    EXPECT_TRUE(text.contains("X1'= X2"));
}

TEST_F(RenderVectors, AnOpenedPictureStaysAPictureAndVectorsAreNeverOpened) {
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(qRgb(250, 200, 20));
    ASSERT_TRUE(picture.save(path("pic.png")));
    const Result r = render(kOscillator + QStringList{"--open", path("pic.png"), "--inside",
                                                      path("in.svg"), "--full", path("full.pdf")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const Svg inside = readSvg(contents("in.svg"));
    // Exactly one image, the opened picture; the long path checked next shows that the run over it
    // is still drawn as a vector.
    EXPECT_EQ(inside.images, 1);
    EXPECT_GT(inside.longestPath, 40);
    EXPECT_TRUE(contents("full.pdf").contains("/Subtype /Image"));

    // Listed after the successful run, so it holds the picture and both outputs. The comparison at
    // the end then shows that the refused runs left no g.png or g.Svg behind.
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);
    for (const char* name : {"in.svg", "full.pdf"}) {
        const Result refused = render({"--open", path(name), "--full", path("g.png")});
        EXPECT_EQ(refused.status, 65);
        EXPECT_TRUE(refused.err.contains("Sorry, only Bitmaps, JPEGs\nor PNGs can be opened"));
    }
    EXPECT_EQ(render({"--full", path("g.Svg")}).status, 65);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before);
}

TEST_F(RenderVectors, ThePicturesAreTheSameBesideAVectorOutput) {
    ASSERT_EQ(render(kOscillator + QStringList{"--full", path("alone.png")}).status, 0);
    ASSERT_EQ(
        render(kOscillator + QStringList{"--full", path("beside.png"), "--inside", path("in.svg")})
            .status,
        0);
    // Compares the decoded pixels, not the bytes of the files.
    EXPECT_EQ(QImage(path("alone.png")), QImage(path("beside.png")));
}

/// A PDF document without the moment it was made.
QByteArray withoutDate(QByteArray pdf) {
    // Latin-1 maps every byte to one character and back, so the compressed streams in the PDF come
    // through unchanged; decoding as UTF-8 would damage them.
    static const QRegularExpression date(QStringLiteral("/CreationDate \\([^)]*\\)"));
    return QString::fromLatin1(pdf).remove(date).toLatin1();
}

// A graph that is only printed is drawn as vectors alone; the page must be the one printed
// beside a picture of the graph, whatever the drawings.
TEST_F(RenderVectors, ThePrintedPageIsTheSameWithOrWithoutAPicture) {
    // Made before the loop because the second case opens it.
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(qRgb(250, 200, 20));
    ASSERT_TRUE(picture.save(path("pic.png")));
    const QStringList twoEquations = {"--eq", "X2",           "--eq", "-X1-0.3*X2", "--init",
                                      "2",    "--horizontal", "x1",   "--vertical", "x2"};
    const struct Case {
        const char* name;
        QStringList args;
    } cases[] = {
        {"field and run", kOscillator},
        {"opened picture, line, zoom",
         kOscillator + QStringList{"--open", path("pic.png"), "--vline", "1", "--zoom", "1,1,2"}},
        {"phase plane", twoEquations + QStringList{"--draw", "nullclines", "--draw", "equilibria",
                                                   "--draw", "portrait", "--zoom-to-fit"}},
        {"one equation",
         {"--eq", "-X1+SIN(T)", "--draw", "samples", "--draw", "solution", "--title", "One"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(render(c.args + QStringList{"--print", path("alone.pdf")}).status, 0);
        ASSERT_EQ(render(c.args +
                         QStringList{"--full", path("beside.png"), "--print", path("beside.pdf")})
                      .status,
                  0);
        const QByteArray alone = withoutDate(contents("alone.pdf"));
        // Without this, two unreadable files would both be empty and compare as equal.
        ASSERT_TRUE(alone.startsWith("%PDF"));
        EXPECT_EQ(alone, withoutDate(contents("beside.pdf")));
    }
}

} // namespace

#include "graph/graph_vectors.h"

#include "graph/graph_colors.h"
#include "graph/graph_commands.h"
#include "graph/graph_images.h"
#include "graph/graph_run_view.h"
#include "graph/graph_screen.h"
#include "graph/qt_color.h"
#include "graph/vector_drawing.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace kivo {
namespace {

// ---------------------------------------------------------------------------------------
// The vectors a canvas keeps

/// The paths of a drawing, in order.
std::vector<const VectorLines*> pathsOf(const VectorDrawing& d) {
    std::vector<const VectorLines*> paths;
    for (const VectorItem& item : d.items())
        if (const auto* lines = std::get_if<VectorLines>(&item)) paths.push_back(lines);
    return paths;
}

TEST(VectorDrawingTest, LinesGoingOnFromTheLastEndAreOnePath) {
    DrawingSurface canvas;
    canvas.RecordVectors();
    canvas.Recreate(100, 80);
    canvas.SetPenColor(colors::Red);
    canvas.SetPenWidth(2);
    canvas.MoveTo(QPoint(10, 10), QPointF(10.25, 9.75));
    for (int i = 1; i <= 50; ++i)
        canvas.LineTo(QPoint(10 + i, 10 + i / 2), QPointF(10.25 + i, 9.75 + i / 2.0));
    canvas.LineTo(QPoint(70, 40), QPointF(70, 40));
    // A segment ending where the path ends, in the same pen, goes on from it too...
    canvas.Line(80, 50, 70, 40);
    // ... while another pen or a line elsewhere starts a new path.
    canvas.SetPenColor(colors::Blue);
    canvas.Line(80, 50, 5, 70);
    canvas.Line(0, 0, 3, 3);
    const auto paths = pathsOf(*canvas.Vectors());
    ASSERT_EQ(paths.size(), 3u);
    ASSERT_EQ(paths[0]->points.size(), 53u);
    EXPECT_EQ(paths[0]->points[0], QPointF(10.25, 9.75)); // between pixels, as given
    EXPECT_EQ(paths[0]->points[50], QPointF(60.25, 34.75));
    EXPECT_EQ(paths[0]->points[52], QPointF(80, 50));
    EXPECT_EQ(paths[0]->pen, (VectorPen{colors::Red, 2, false}));
    EXPECT_EQ(paths[1]->points, (std::vector<QPointF>{{80, 50}, {5, 70}}));
}

TEST(VectorDrawingTest, WhatCoversTheWholeCanvasDropsWhatWasUnder) {
    DrawingSurface canvas(60, 40);
    canvas.RecordVectors(); // starts from the picture as it is
    ASSERT_EQ(canvas.Vectors()->items().size(), 1u);
    EXPECT_TRUE(std::holds_alternative<VectorImage>(canvas.Vectors()->items()[0]));
    canvas.Line(1, 1, 30, 30);
    canvas.TextOut(2, 2, "hidden");
    canvas.SetBrushColor(colors::Lime);
    canvas.Rectangle(0, 0, 60, 40);
    const auto& items = canvas.Vectors()->items();
    ASSERT_EQ(items.size(), 2u); // the fill and its outline
    EXPECT_TRUE(std::holds_alternative<VectorFill>(items[0]));
}

TEST(VectorDrawingTest, ATakenDrawingStaysAsItWasWhenTheCanvasGoesOn) {
    DrawingSurface canvas(60, 40);
    canvas.RecordVectors();
    canvas.Line(1, 1, 30, 30);
    const std::shared_ptr<const VectorDrawing> taken = canvas.Vectors();
    const std::size_t before = taken->items().size();
    canvas.SetPenColor(colors::Red);
    canvas.Line(5, 30, 50, 2);
    EXPECT_EQ(taken->items().size(), before);
    EXPECT_EQ(canvas.Vectors()->items().size(), before + 1);
}

/// The SVG of a drawing.
QByteArray svgOf(const VectorDrawing& d) {
    return SvgDocument(d, "test");
}

/// The numbers of every "points" and "d" attribute of an SVG document, as points.
std::vector<QPointF> allPathPoints(const QByteArray& svg) {
    std::vector<QPointF> points;
    QXmlStreamReader xml(svg);
    const QRegularExpression number(QStringLiteral("-?[0-9.]+(e[-+]?[0-9]+)?"));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        for (const char* name : {"points", "d"}) {
            const QString text = xml.attributes().value(QString::fromLatin1(name)).toString();
            std::vector<double> values;
            for (auto it = number.globalMatch(text); it.hasNext();)
                values.push_back(it.next().captured().toDouble());
            for (std::size_t i = 0; i + 1 < values.size(); i += 2)
                points.emplace_back(values[i], values[i + 1]);
        }
    }
    return points;
}

TEST(VectorDrawingTest, AnSvgHoldsNothingBeyondTheCanvas) {
    // A curve leaving the picture and coming back, a rectangle half outside: Qt's SVG
    // generator writes no clipping, so the shapes are cut at the picture's edges.
    DrawingSurface canvas;
    canvas.RecordVectors();
    canvas.Recreate(100, 50);
    canvas.SetPenWidth(2);
    canvas.MoveTo(10, 10);
    canvas.LineTo(300, 20);
    canvas.LineTo(40, 40);
    canvas.SetBrushColor(colors::Red);
    canvas.Rectangle(80, 30, 200, 90);
    const QByteArray svg = svgOf(*canvas.Vectors());
    const std::vector<QPointF> points = allPathPoints(svg);
    ASSERT_FALSE(points.empty());
    for (const QPointF& p : points) {
        EXPECT_GE(p.x(), -1.5);
        EXPECT_LE(p.x(), 101.5);
        EXPECT_LE(p.y(), 51.5);
    }
    EXPECT_FALSE(svg.contains("width=\"120\"")) << "the rectangle is cut";
}

// ---------------------------------------------------------------------------------------
// The graph as vectors

/// A graph of two equations on a 1440 x 900 screen with a title, labels, a direction field
/// and a run going round a circle.
struct Graph {
    std::unique_ptr<ProblemState> state = std::make_unique<ProblemState>();
    ProblemState& s = *state;
    GraphScreen screen{s};

    Graph() {
        s.Choice = '2';
        s.M = 2;
        Chosen(s, 1440, 900);
        s.EquationText(1) = "X2";
        s.EquationText(2) = "-X1";
        s.Title = "Harmonic oscillator";
        s.HorStr = "position";
        s.VertStr = "velocity";
        ShowProblem(screen);
        s.HorAns = 1;
        s.VerAns = 2;
        screen.ScreenSetup();
    }
    void field() { DrawDirectionField(screen); }
    void run(double x1) {
        s.Init[1] = x1;
        s.Init[2] = 0;
        GraphRunView view(screen);
        DrawSolution(screen, view);
    }
    /// The steps of the runs drawn, as Image1 pixels and in order.
    std::vector<std::vector<QPoint>> runPixels() const {
        std::vector<std::vector<QPoint>> runs;
        for (const auto& drawing : screen.scene().drawings()) {
            const auto* path = dynamic_cast<const PathDrawing*>(drawing.get());
            if (!path) continue;
            runs.emplace_back();
            for (const PathStep& step : path->steps)
                if (step.kind == PathStep::Start || step.kind == PathStep::Continue)
                    runs.back().push_back(screen.Shape(step.x, step.y));
        }
        return runs;
    }
};

/// What an SVG document holds: its paths with their stroke colour, and its texts.
struct SvgContents {
    struct Path {
        QString stroke;
        std::vector<QPointF> points;
    };
    std::vector<Path> paths;
    QStringList texts;
    int images = 0;
    bool wellFormed = false;
};

SvgContents readSvg(const QByteArray& svg) {
    SvgContents c;
    QXmlStreamReader xml(svg);
    std::vector<QString> strokes{QStringLiteral("none")};
    const QRegularExpression pair(QStringLiteral("(-?[0-9.]+),(-?[0-9.]+)"));
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("g"))
            strokes.pop_back();
        if (token != QXmlStreamReader::StartElement) continue;
        const auto a = xml.attributes();
        if (xml.name() == QLatin1String("g")) {
            strokes.push_back(a.hasAttribute(QLatin1String("stroke"))
                                  ? a.value(QLatin1String("stroke")).toString()
                                  : strokes.back());
        } else if (xml.name() == QLatin1String("polyline") || xml.name() == QLatin1String("path")) {
            SvgContents::Path p{strokes.back(), {}};
            const QString text =
                a.value(QLatin1String(xml.name() == QLatin1String("path") ? "d" : "points"))
                    .toString();
            for (auto it = pair.globalMatch(text); it.hasNext();) {
                const auto m = it.next();
                p.points.emplace_back(m.captured(1).toDouble(), m.captured(2).toDouble());
            }
            c.paths.push_back(std::move(p));
        } else if (xml.name() == QLatin1String("text")) {
            c.texts << xml.readElementText();
        } else if (xml.name() == QLatin1String("image")) {
            ++c.images;
        }
    }
    c.wellFormed = !xml.hasError();
    return c;
}

QString svgColour(Color c) {
    return ToQColor(c).name();
}

TEST(GraphVectorsTest, TheSvgHoldsTheRunAsOnePathOnItsPixels) {
    Graph g;
    g.field();
    g.run(3);
    const auto runs = g.runPixels();
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_GT(runs[0].size(), 40u);
    for (const GraphPicture which : {GraphPicture::Full, GraphPicture::Inside}) {
        SCOPED_TRACE(which == GraphPicture::Full ? "full" : "inside");
        const QByteArray svg = GraphDocument(g.screen, which, ImageFileType::Svg);
        const SvgContents c = readSvg(svg);
        ASSERT_TRUE(c.wellFormed);
        // The run in the drawing colour: one path of all its steps.
        std::vector<const SvgContents::Path*> inRunColour;
        for (const auto& p : c.paths)
            if (p.stroke == svgColour(g.s.DColor) && p.points.size() > 20)
                inRunColour.push_back(&p);
        ASSERT_EQ(inRunColour.size(), 1u);
        const std::vector<QPointF>& points = inRunColour[0]->points;
        ASSERT_EQ(points.size(), runs[0].size());
        // Mapped back (the rectangle's place in the picture, the pixel's centre), each point
        // is the pixel the run drew.
        const QPointF origin = which == GraphPicture::Full
                                   ? QPointF(g.screen.DestRect().Left, g.screen.DestRect().Top)
                                   : QPointF(0, 0);
        for (std::size_t i = 0; i < points.size(); ++i) {
            const QPointF back = points[i] - origin - QPointF(0.5, 0.5);
            EXPECT_LE(std::fabs(back.x() - runs[0][i].x()), 0.5) << i;
            EXPECT_LE(std::fabs(back.y() - runs[0][i].y()), 0.5) << i;
        }
        EXPECT_EQ(c.images, 0);
    }
}

TEST(GraphVectorsTest, TheTitleLabelsAndEquationsAreTexts) {
    Graph g;
    g.run(2);
    const SvgContents c = readSvg(GraphDocument(g.screen, GraphPicture::Full, ImageFileType::Svg));
    ASSERT_TRUE(c.wellFormed);
    for (const char* text : {"Harmonic oscillator", "position", "velocity", "X1'= X2", "X2'= -X1"})
        EXPECT_TRUE(c.texts.contains(QString::fromLatin1(text))) << text;
    // The placeholders of the laid-out graph were covered by the composition.
    EXPECT_FALSE(c.texts.contains(QStringLiteral("Hor Axis")));
    // The inside holds the axis names, not the title.
    const SvgContents inside =
        readSvg(GraphDocument(g.screen, GraphPicture::Inside, ImageFileType::Svg));
    EXPECT_TRUE(inside.texts.contains(QStringLiteral("X1")));
    EXPECT_FALSE(inside.texts.contains(QStringLiteral("Harmonic oscillator")));
}

/// The fraction of pixels of `a` with no pixel of a near colour (within `tolerance` in each
/// channel) at their place in `b` or beside it: what is missing or misplaced, not the
/// antialiased edges.
double differingPart(const QImage& a, const QImage& b, int tolerance) {
    const auto near = [&](QRgb p, QRgb q) {
        return std::abs(qRed(p) - qRed(q)) <= tolerance &&
               std::abs(qGreen(p) - qGreen(q)) <= tolerance &&
               std::abs(qBlue(p) - qBlue(q)) <= tolerance;
    };
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx)
                    found = b.valid(x + dx, y + dy) && near(a.pixel(x, y), b.pixel(x + dx, y + dy));
            if (!found) ++differing;
        }
    return static_cast<double>(differing) / (a.width() * a.height());
}

TEST(GraphVectorsTest, TheVectorsDrawTheSamePictureAsThePixelsAndLeaveThemAsTheyWere) {
    Graph g;
    ChangeBackgroundColor(g.screen, [](Color) { return std::optional<Color>(0x00C0FFFF); });
    g.field();
    g.run(3);
    ChoosePaletteColor(g.screen, 4);
    g.run(1.5);
    DrawVerticalLine(g.screen);
    ComposeGraph(g.screen);
    const QImage full = g.screen.LMap().image();
    const QImage inside = g.screen.PicMap().image();
    const QImage rectangle = g.screen.Image1().image();
    for (const GraphPicture which : {GraphPicture::Full, GraphPicture::Inside}) {
        const auto vectors = GraphVectors(g.screen, which);
        const QImage& pixels = which == GraphPicture::Full ? full : inside;
        ASSERT_EQ(vectors->size(), pixels.size());
        QImage drawn(pixels.size(), QImage::Format_RGB32);
        drawn.fill(Qt::black);
        {
            QPainter painter(&drawn);
            vectors->Paint(painter);
        }
        // Antialiased edges and letters differ a little; nothing is missing or misplaced.
        EXPECT_LT(differingPart(pixels, drawn, 100), 0.002);
        // The other way round, past the antialiased edges' blends: nothing is added.
        EXPECT_LT(differingPart(drawn, pixels, 140), 0.002);
    }
    EXPECT_EQ(g.screen.LMap().image(), full);
    EXPECT_EQ(g.screen.PicMap().image(), inside);
    EXPECT_EQ(g.screen.Image1().image(), rectangle);
}

/// The text of a PDF document (pdftotext of poppler-utils).
QString pdfText(const QTemporaryDir& dir, const QByteArray& pdf) {
    QFile file(dir.filePath(QStringLiteral("g.pdf")));
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(pdf);
    file.close();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {file.fileName(), QStringLiteral("-")});
    if (!p.waitForFinished(30000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(GraphVectorsTest, ThePdfHoldsTheTextsAndAPictureOnlyWhenOneWasOpened) {
    QTemporaryDir dir;
    Graph g;
    g.field();
    g.run(2);
    const QByteArray pdf = GraphDocument(g.screen, GraphPicture::Full, ImageFileType::Pdf);
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_TRUE(pdf.contains("/MediaBox [0 0 906.000000 626.000000]")) << "one point a pixel";
    const QString text = pdfText(dir, pdf);
    ASSERT_FALSE(text.isEmpty()) << "pdftotext (poppler-utils) is needed";
    for (const char* shown : {"Harmonic oscillator", "X1'= X2", "X2'= -X1", "position"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(shown))) << shown;
    EXPECT_FALSE(pdf.contains("/Subtype /Image"));

    // An opened picture is a picture in the document, under the drawings made after it.
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(qRgb(250, 200, 20));
    ASSERT_EQ(PasteGraph(g.screen, picture).status, PlaceResult::Placed);
    g.run(1);
    EXPECT_TRUE(GraphDocument(g.screen, GraphPicture::Full, ImageFileType::Pdf)
                    .contains("/Subtype /Image"));
    const SvgContents c =
        readSvg(GraphDocument(g.screen, GraphPicture::Inside, ImageFileType::Svg));
    EXPECT_EQ(c.images, 1);
    EXPECT_FALSE(c.paths.empty());
}

TEST(GraphVectorsTest, SavedAsSvgAndPdfByTheExactExtension) {
    QTemporaryDir dir;
    Graph g;
    g.run(2);
    ComposeGraph(g.screen);
    struct Case {
        const char* name;
        SaveResult::Status status;
        QByteArray start;
    } cases[] = {
        {"g.svg", SaveResult::Saved, "<?xml"}, {"g.SVG", SaveResult::Saved, "<?xml"},
        {"g.pdf", SaveResult::Saved, "%PDF"},  {"g.PDF", SaveResult::Saved, "%PDF"},
        {"g.Svg", SaveResult::Refused, {}},    {"g.pdF", SaveResult::Refused, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.filePath(QString::fromLatin1(c.name)).toStdString();
        const SaveResult r = SaveGraph(g.screen, GraphPicture::Full, path);
        EXPECT_EQ(r.status, c.status);
        QFile written(QString::fromStdString(path));
        EXPECT_EQ(written.exists(), c.status == SaveResult::Saved);
        if (written.open(QIODevice::ReadOnly)) {
            EXPECT_TRUE(written.readAll().startsWith(c.start));
        }
    }
    // Written only, never opened.
    EXPECT_EQ(ReadGraphImage(dir.filePath(QStringLiteral("g.svg")).toStdString()).status,
              ReadResult::Refused);
    // An SVG renders at the picture's size.
    QSvgRenderer svg(dir.filePath(QStringLiteral("g.svg")));
    ASSERT_TRUE(svg.isValid());
    EXPECT_EQ(svg.viewBox(), QRect(0, 0, 906, 626));
}

} // namespace
} // namespace kivo

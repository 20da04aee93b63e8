#include "graph/kivo_picture.h"

#include <QColor>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <string>

namespace kivo {
namespace {

int count(const QImage& image, const QColor& c) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == c;
    return n;
}

// The picture at the main menu's size and at the sizes of the icons: the same picture, its
// lines growing with it, in a navy frame.
TEST(KivoPicture, IsTheSamePictureAtEverySize) {
    int curveAt72 = 0;
    for (const int side : {48, 72, 128, 256}) {
        SCOPED_TRACE(side);
        const QImage picture = KivoPicture(side);
        ASSERT_EQ(picture.size(), QSize(side, side));
        for (const QPoint corner :
             {QPoint(0, 0), QPoint(side - 1, 0), QPoint(0, side - 1), QPoint(side - 1, side - 1)})
            EXPECT_EQ(picture.pixelColor(corner), QColor(0, 0, 128));
        // Cream around the drawing, the starting point red, the trajectory blue.
        EXPECT_EQ(picture.pixelColor(side / 8, side / 8), QColor(255, 251, 240));
        EXPECT_GT(count(picture, QColor(255, 0, 0)), side / 10);
        const int curve = count(picture, QColor(0, 0, 255));
        if (side == 72) curveAt72 = curve;
        EXPECT_GT(curve, side) << "the spiral is there";
    }
    // The curve's lines grow with the picture: four times the side, over ten times its ink.
    EXPECT_GT(count(KivoPicture(256), QColor(0, 0, 255)), 10 * curveAt72);
}

TEST(KivoPicture, TheScalableFormIsAnSvgDocument) {
    const std::string svg = KivoPictureSvg(256);
    QXmlStreamReader xml(QByteArray::fromStdString(svg));
    int lines = 0, polylines = 0;
    QString root;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (root.isEmpty()) {
            root = xml.name().toString();
            EXPECT_EQ(xml.namespaceUri().toString(), QStringLiteral("http://www.w3.org/2000/svg"));
            EXPECT_EQ(xml.attributes().value(QStringLiteral("width")).toString(), "256");
            EXPECT_EQ(xml.attributes().value(QStringLiteral("viewBox")).toString(), "0 0 72 72");
        }
        lines += xml.name() == QStringLiteral("line");
        polylines += xml.name() == QStringLiteral("polyline");
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(root, QStringLiteral("svg"));
    EXPECT_EQ(lines, 64 + 2) << "the slope field and the two axes";
    EXPECT_EQ(polylines, 1) << "the trajectory";
}

} // namespace
} // namespace kivo

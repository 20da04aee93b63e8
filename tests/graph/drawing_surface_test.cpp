/*
 * Draws on small in-memory pictures and checks the result pixel by pixel: lines, shapes, text,
 * copies, resizing and the area reported as changed. Each test builds its own surface, sets pen,
 * brush or font, draws, and then reads pixels back one at a time, as a count of one colour, or as
 * the bounding box of whatever is no longer white. The checks lean on two facts: a new picture is
 * white, and colours are never blended, so exact counts are meaningful. Where a count would prove
 * too little, the same drawing is made with a bare QPainter and the two images are compared whole.
 * Pen, brush, font and copy mode stay set on a surface between calls, so the order of the setters
 * within a test matters.
 */
#include "graph/canvas_text.h"
#include "graph/drawing_surface.h"
#include "graph/qt_color.h"

#include <QFontMetrics>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>

namespace kivo {
namespace {

constexpr Color kWhite = colors::White;
constexpr Color kRed = colors::Red;
constexpr Color kBlue = colors::Blue;

// Pixels of the colour within the rectangle.
int countColor(const DrawingSurface& s, Color c, const Rect& r) {
    // Right and Bottom are exclusive, so Rect{0, 0, 4, 3} visits 12 pixels. The rectangle is not
    // clipped here, so callers pass one that lies inside the picture.
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            if (s.Pixel(x, y) == c) ++n;
    return n;
}

// Bounding box of the pixels that are not white; empty Rect when there are none.
Rect inkBox(const DrawingSurface& s) {
    // Starts inside out, with Left and Top at their largest and Right and Bottom at 0, so the
    // first inked pixel sets all four sides. Without ink it stays that way and is turned into a
    // plain empty Rect at the end.
    Rect box{s.Width(), s.Height(), 0, 0};
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            if (s.Pixel(x, y) != kWhite) {
                box.Left = std::min(box.Left, x);
                box.Top = std::min(box.Top, y);
                // One past the pixel, because Right and Bottom are exclusive: ink in column 5
                // alone gives Left 5, Right 6 and a width of 1.
                box.Right = std::max(box.Right, x + 1);
                box.Bottom = std::max(box.Bottom, y + 1);
            }
    return box.IsEmpty() ? Rect{} : box;
}

TEST(DrawingSurface, FreshPictureIsWhiteAndColoursKeepTheirByteOrder) {
    DrawingSurface s(4, 3);
    EXPECT_EQ(s.Width(), 4);
    EXPECT_EQ(s.Height(), 3);
    EXPECT_EQ(countColor(s, kWhite, Rect{0, 0, 4, 3}), 12);
    s.SetPenColor(kRed); // 0x000000FF is red, not blue
    s.Line(0, 1, 4, 1);
    EXPECT_EQ(s.image().pixelColor(0, 1), QColor(255, 0, 0));
    EXPECT_EQ(s.Pixel(0, 1), kRed);
}

TEST(DrawingSurface, ThinLinesLeaveOutTheirEndPixelAndZeroLengthDrawsNothing) {
    DrawingSurface s(10, 10);
    s.SetPenColor(kBlue);
    s.MoveTo(2, 2);
    s.LineTo(7, 2);
    // The pen position moves to the end point although that pixel is not painted. A following
    // LineTo would start there and paint it, so joined lines leave no gap.
    EXPECT_EQ(s.PenPos(), QPoint(7, 2));
    for (int x = 2; x < 7; ++x)
        EXPECT_EQ(s.Pixel(x, 2), kBlue) << x;
    EXPECT_EQ(s.Pixel(7, 2), kWhite);
    EXPECT_EQ(s.Pixel(1, 2), kWhite);

    // Start and end are the same pixel here, and the end pixel is left out, so nothing remains to
    // paint.
    s.MoveTo(5, 5);
    s.LineTo(5, 5);
    EXPECT_EQ(s.Pixel(5, 5), kWhite);
    EXPECT_EQ(s.PenPos(), QPoint(5, 5));
}

TEST(DrawingSurface, WidePenDrawsTwoPixelsThick) {
    DrawingSurface s(20, 20);
    s.SetPenColor(kBlue);
    s.SetPenWidth(2);
    s.Line(5, 10, 15, 10);
    const Rect box = inkBox(s);
    EXPECT_EQ(box.Height(), 2);
    // The ends of a wide line may reach slightly past its end points, so the columns get some
    // slack while the thickness must be exact.
    EXPECT_GE(box.Left, 4);
    EXPECT_LE(box.Right, 17);
    // Columns 5 to 14 in rows 9 and 10 make 10 x 2 = 20 pixels: the two-pixel line covers the row
    // of its coordinate and the one above it.
    EXPECT_EQ(countColor(s, kBlue, Rect{5, 9, 15, 11}), 20);
}

TEST(DrawingSurface, DashDotLeavesGapsSolidDoesNot) {
    DrawingSurface s(100, 4);
    s.SetPenColor(kBlue);
    s.SetPenStyle(PenStyle::DashDot);
    s.Line(0, 1, 100, 1);
    // Counts row 1 alone. The limits are wide because the test asks for visible gaps, not for a
    // particular dash pattern.
    const int dashed = countColor(s, kBlue, Rect{0, 1, 100, 2});
    EXPECT_GT(dashed, 30);
    EXPECT_LT(dashed, 95);
    s.SetPenStyle(PenStyle::Solid);
    s.Line(0, 2, 100, 2);
    EXPECT_EQ(countColor(s, kBlue, Rect{0, 2, 100, 3}), 100);
}

TEST(DrawingSurface, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
    DrawingSurface s(10, 10);
    s.SetPenColor(kRed);
    s.SetBrushColor(kBlue);
    s.Rectangle(1, 1, 6, 5); // covers columns 1..5, rows 1..4
    EXPECT_EQ(s.Pixel(1, 1), kRed);
    EXPECT_EQ(s.Pixel(5, 4), kRed);
    EXPECT_EQ(s.Pixel(5, 1), kRed);
    EXPECT_EQ(s.Pixel(1, 4), kRed);
    EXPECT_EQ(s.Pixel(3, 2), kBlue);
    EXPECT_EQ(s.Pixel(6, 2), kWhite);
    EXPECT_EQ(s.Pixel(3, 5), kWhite);
    // The shape covers 5 x 4 = 20 pixels. Its interior is 3 x 2 = 6, which leaves 14 for the
    // outline, so the two counts also show that nothing was painted outside.
    EXPECT_EQ(countColor(s, kRed, Rect{0, 0, 10, 10}), 14);
    EXPECT_EQ(countColor(s, kBlue, Rect{0, 0, 10, 10}), 6);
}

TEST(DrawingSurface, ClearBrushFillsNothingUntilItGetsAColour) {
    DrawingSurface s(10, 10);
    s.SetBrushStyle(BrushStyle::Clear);
    s.Rectangle(0, 0, 10, 10);
    EXPECT_EQ(s.Pixel(5, 5), kWhite);
    EXPECT_EQ(s.Pixel(0, 0), 0u); // black outline of the default pen
    // A clear brush given a colour is solid again.
    s.SetBrushColor(kBlue);
    EXPECT_EQ(s.brushStyle(), BrushStyle::Solid);
    s.Rectangle(0, 0, 10, 10);
    EXPECT_EQ(s.Pixel(5, 5), kBlue);
}

TEST(DrawingSurface, TextHasItsTopLeftAtThePointAndFitsItsMeasuredCell) {
    DrawingSurface s(200, 100);
    // A clear brush leaves the text cell unfilled, so the box found below holds the letters alone.
    s.SetBrushStyle(BrushStyle::Clear);
    s.SetFontSize(18);
    s.SetFontColor(kBlue);
    const std::string text = "X1'= 0";
    s.TextOut(20, 30, text);
    const Rect box = inkBox(s);
    ASSERT_FALSE(box.IsEmpty());
    EXPECT_GE(box.Left, 20);
    EXPECT_GE(box.Top, 30);
    EXPECT_LE(box.Right, 20 + s.TextWidth(text));
    EXPECT_LE(box.Bottom, 30 + s.TextHeight(text));
    // A point is a pixel: an 18-point font is about 18 pixels tall, not 24.
    EXPECT_GE(s.TextHeight(text), 18);
    EXPECT_LE(s.TextHeight(text), 23);
    // Only whole-pixel colours: no blending with the background.
    EXPECT_EQ(countColor(s, kBlue, box) + countColor(s, kWhite, box), box.Width() * box.Height());
}

TEST(DrawingSurface, TextsOfBlanksAndTextsLargerThanThePictureAreWrittenWithoutAHugeCell) {
    // Qt gives a text without ink (tabs, spaces) an empty bounding box at 100000, 100000;
    // taken as ink, it asked for a picture of letters 100000 pixels square.
    const std::string texts[] = {
        "\t", "\t\t\t\t", "   ", "\n", "W\tW", std::string(400, 'W'), "\t" + std::string(400, 'W')};
    for (const std::string& text : texts) {
        // The length identifies the failing text, since tabs and blanks would not be readable in
        // the output.
        SCOPED_TRACE(text.size());
        DrawingSurface s(120, 40);
        s.SetBrushStyle(BrushStyle::Clear);
        s.SetFontSize(18);
        s.SetFontColor(kBlue);
        s.TextOut(2, 2, text);
        // Even the text made of a line break must measure as a single line of the 18-point font.
        EXPECT_LE(s.TextHeight(text), 23);
        // A long text is written, clipped, as a short one would be.
        if (text.find('W') != std::string::npos) {
            // Texts with a W are the ones that have ink, so the others are not expected to leave a
            // blue pixel.
            EXPECT_GT(countColor(s, kBlue, Rect{0, 0, 120, 40}), 0);
        }
    }
    CanvasText letters;
    // The picture size is passed in so that the rendered letters can be cut to what could ever
    // show.
    const QSize picture(120, 40);
    for (const std::string& text : texts) {
        const auto& rendered =
            letters.Rendered(18, QString::fromStdString(text), qRgb(0, 0, 255), picture);
        // A text may yield no rendering at all; then there is no size to check.
        if (rendered) {
            // The letters may exceed the picture by at most 4 pixels each way, here 124 x 44,
            // although 400 letters in a row would run far wider.
            EXPECT_LE(rendered->Picture.width(), picture.width() + 4) << text.size();
            EXPECT_LE(rendered->Picture.height(), picture.height() + 4) << text.size();
        }
    }
}

TEST(DrawingSurface, UpwardTextLiesAboveAndRightOfThePoint) {
    DrawingSurface s(100, 200);
    s.SetBrushStyle(BrushStyle::Clear);
    s.SetFontSize(16);
    // The angle is in tenths of a degree, so 900 is a quarter turn anticlockwise.
    s.SetFontOrientation(900);
    const std::string text = "Vertical";
    // Width is measured along the text and height across it, even with the turned font. In the
    // picture they swap: the ink may extend h to the right of x = 30 and w above y = 150.
    const int w = s.TextWidth(text);
    const int h = s.TextHeight(text);
    s.TextOut(30, 150, text);
    const Rect box = inkBox(s);
    ASSERT_FALSE(box.IsEmpty());
    EXPECT_GE(box.Left, 30);
    EXPECT_LE(box.Right, 30 + h);
    EXPECT_GE(box.Top, 150 - w);
    EXPECT_LE(box.Bottom, 150);
    EXPECT_GT(box.Height(), box.Width()); // it reads upwards
}

TEST(DrawingSurface, SolidBrushFillsTheTextCellUnlessTransparent) {
    DrawingSurface s(100, 40);
    s.SetBrushColor(kRed);
    s.SetFontColor(kBlue);
    s.TextOut(0, 0, "o");
    const int w = s.TextWidth("o"), h = s.TextHeight("o");
    // No white may be left anywhere in the cell: what the letter does not cover must have been
    // filled by the brush.
    EXPECT_EQ(countColor(s, kWhite, Rect{0, 0, w, h}), 0);
    EXPECT_GT(countColor(s, kRed, Rect{0, 0, w, h}), 0);

    // The brush is still solid red, so this shows that the transparent setting alone suppresses
    // the fill.
    s.SetTransparentText(true);
    s.TextOut(50, 0, "o");
    EXPECT_EQ(countColor(s, kRed, Rect{50, 0, 50 + w, h}), 0);
    EXPECT_GT(countColor(s, kBlue, Rect{50, 0, 50 + w, h}), 0);
}

TEST(DrawingSurface, TextWrittenAgainInTheBackgroundErasesItCompletely) {
    DrawingSurface s(60, 40);
    s.SetTransparentText(true);
    s.SetFontSize(14);
    s.SetFontColor(colors::Fuchsia);
    s.TextOut(10, 10, "o");
    // Stops here if the first text left no ink, as the erasing check below would then pass without
    // proving anything.
    ASSERT_GT(countColor(s, colors::Fuchsia, Rect{0, 0, 60, 40}), 0);
    s.SetFontColor(kWhite);
    s.TextOut(10, 10, "o");
    // Holds only if the second writing covers exactly the pixels of the first and none of them was
    // a blended shade.
    EXPECT_EQ(countColor(s, kWhite, Rect{0, 0, 60, 40}), 60 * 40);
}

// Writing a text the canvas has written before reuses its rendered letters; the pixels must
// be exactly those the font itself draws there, in every colour, size and place.
TEST(DrawingSurface, RepeatedTextGivesTheFontsOwnPixels) {
    // The reference drawing: it writes the text with a bare QPainter and the canvas font, without
    // any remembered letters.
    const auto direct = [](QImage& image, int x, int y, const QString& text, int points,
                           Color colour, std::optional<Color> cellFill) {
        QPainter p(&image);
        // Without antialiasing each pixel has either the full ink colour or the background, as on
        // the surface.
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.translate(x, y);
        const QFont font = DrawingSurface::CanvasFont(points);
        const QFontMetrics metrics(font);
        if (cellFill)
            p.fillRect(QRect(0, 0, metrics.horizontalAdvance(text), metrics.height()),
                       ToQColor(*cellFill));
        p.setFont(font);
        p.setPen(ToQColor(colour));
        // drawText takes the baseline, whereas TextOut takes the top left corner, so the ascent is
        // added to y.
        p.drawText(QPoint(0, metrics.ascent()), text);
    };
    const char* texts[] = {"o", "X1' = x2 - 0.5", "jÄgy_|", "Wide text"};
    // On the 100 x 40 picture these are a place inside, one cut off at the left edge, and one at
    // the lower right where the text runs over the edges.
    const QPoint places[] = {{5, 5}, {-4, 2}, {80, 30}};
    const Color inks[] = {colors::Fuchsia, kBlue,      colors::Cream, kWhite, colors::Lime, kRed,
                          0x00123456,      0x00654321, 0x00ABCDEF,    0};
    for (const char* text : texts)
        for (int points : {8, 13, 21})
            for (const QPoint at : places)
                for (bool transparent : {true, false}) {
                    DrawingSurface s(100, 40);
                    s.SetBrushColor(colors::SkyBlue);
                    s.SetTransparentText(transparent);
                    s.SetFontSize(points);
                    // QImage shares its data until one side is written to, so painting on this
                    // copy does not touch the surface.
                    QImage expected = s.image();
                    // Twice through more colours than are kept: fresh and remembered letters.
                    for (int round = 0; round < 2; ++round)
                        for (Color ink : inks) {
                            s.SetFontColor(ink);
                            s.TextOut(at.x(), at.y(), text);
                            direct(expected, at.x(), at.y(), QString::fromUtf8(text), points, ink,
                                   transparent ? std::nullopt : std::optional(colors::SkyBlue));
                            // Both pictures collect all the texts in the same order and are never
                            // cleared, so one wrong pixel could spoil every later comparison. The
                            // assertion therefore stops at the first difference.
                            ASSERT_EQ(s.image(), expected)
                                << text << " at " << points << " px, (" << at.x() << ", " << at.y()
                                << "), ink " << ink << ", round " << round;
                        }
                }
}

TEST(DrawingSurface, TextObserverSeesEveryTextOut) {
    DrawingSurface s(50, 50);
    std::vector<TextOutRecord> seen;
    s.setTextObserver([&](const TextOutRecord& r) { seen.push_back(r); });
    s.SetFontSize(16);
    s.SetFontOrientation(900);
    s.SetFontColor(kRed);
    s.TextOut(3, 40, "V");
    s.TextOut(1, 2, "");
    // The empty text is reported too, although it has nothing to draw.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].X, 3);
    EXPECT_EQ(seen[0].Y, 40);
    EXPECT_EQ(seen[0].Text, "V");
    EXPECT_EQ(seen[0].Orientation, 900);
    EXPECT_EQ(seen[0].FontSize, 16);
    EXPECT_EQ(seen[0].FontColor, kRed);
}

TEST(DrawingSurface, CopyRectCopiesScalesAndMerges) {
    DrawingSurface src(4, 2);
    src.SetPenColor(kRed);
    // With a height of 2 both rows belong to the outline, so the pen colours all 8 pixels and the
    // brush does not matter.
    src.Rectangle(0, 0, 4, 2); // all red

    DrawingSurface dst(20, 20);
    dst.CopyRect(Rect{2, 3, 6, 5}, src, Rect{0, 0, 4, 2});
    // The same count over the whole picture and over the target rectangle shows that nothing
    // landed outside it.
    EXPECT_EQ(countColor(dst, kRed, Rect{0, 0, 20, 20}), 8);
    EXPECT_EQ(countColor(dst, kRed, Rect{2, 3, 6, 5}), 8);

    dst.CopyRect(Rect{10, 10, 18, 14}, src, Rect{0, 0, 4, 2}); // twice the size
    EXPECT_EQ(countColor(dst, kRed, Rect{10, 10, 18, 14}), 32);

    // Merge: source AND brush colour.
    DrawingSurface white(2, 2);
    // White is 0x00FFFFFF, so AND with 0x0000FF00 leaves 0x0000FF00: the source acts as a mask for
    // the brush colour.
    dst.SetBrushColor(0x0000FF00);
    dst.SetCopyMode(CopyMode::MergeCopy);
    dst.CopyRect(Rect{0, 0, 2, 2}, white, Rect{0, 0, 2, 2});
    EXPECT_EQ(dst.Pixel(1, 1), 0x0000FF00u);

    // Empty rectangles copy nothing.
    dst.SetCopyMode(CopyMode::SrcCopy);
    // The copy mode lasts until it is changed, hence the reset above. Pixel (4, 14) is the last
    // one inside the second target, which must stay white because its source is empty.
    dst.CopyRect(Rect{}, src, Rect{0, 0, 4, 2});
    dst.CopyRect(Rect{0, 10, 5, 15}, src, Rect{});
    EXPECT_EQ(dst.Pixel(4, 14), kWhite);
}

// A plain copy of a part at its own size gives the pixels a painter's copy gives, where the
// part lies inside both pictures and where it reaches over an edge of the destination; a part
// reaching outside the source copies as before (what lies outside is black).
TEST(DrawingSurface, PlainCopyGivesThePaintersPixels) {
    // The slanted line and the off-centre ellipse make the source uneven, so a copy shifted by a
    // pixel would not match. In 0x00FF8000 the low byte is red, giving blue 255, green 128 and red
    // 0.
    DrawingSurface src(9, 7);
    src.SetPenColor(kRed);
    src.SetPenWidth(2);
    src.Line(0, 0, 8, 6);
    src.SetBrushColor(0x00FF8000);
    src.Ellipse(1, 3, 6, 7);
    const struct {
        const char* what;
        Rect dest, source;
    } cases[] = {
        {"the whole picture", Rect{0, 0, 9, 7}, Rect{0, 0, 9, 7}},
        {"a part into the middle", Rect{4, 5, 9, 9}, Rect{2, 1, 7, 5}},
        {"over the right and bottom edges", Rect{8, 9, 17, 16}, Rect{0, 0, 9, 7}},
        {"over the left and top edges", Rect{-3, -2, 6, 5}, Rect{0, 0, 9, 7}},
        {"wholly outside", Rect{20, 20, 29, 27}, Rect{0, 0, 9, 7}},
        {"from beyond the source", Rect{0, 0, 9, 7}, Rect{3, 2, 12, 9}},
    };
    for (const auto& c : cases) {
        DrawingSurface dst(12, 11);
        // A green diagonal in the destination shows whether pixels outside the target are kept and
        // those inside are overwritten.
        dst.SetPenColor(0x0000FF00);
        dst.Line(0, 10, 11, 0);
        QImage expected = dst.image().copy();
        {
            // The inner block ends the painter before its image is compared.
            QPainter p(&expected);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(QPoint(c.dest.Left, c.dest.Top), src.image().copy(c.source.toQRect()));
        }
        // Reading the changed area also resets it. This call drops what the diagonal left behind,
        // so the next one reports the copy alone.
        dst.TakeDirty();
        dst.CopyRect(c.dest, src, c.source);
        EXPECT_TRUE(dst.image() == expected) << c.what;
        const QRect inside = c.dest.toQRect() & dst.image().rect();
        const QRect dirty = dst.TakeDirty();
        // The reported area may be larger than the part that was copied but must contain it. For a
        // target wholly outside the picture there is nothing to contain.
        EXPECT_TRUE(inside.isEmpty() || dirty.contains(inside)) << c.what;
    }
}

TEST(DrawingSurface, CopyRectFromItselfUsesTheOldPixels) {
    DrawingSurface s(10, 2);
    s.SetPenColor(kRed);
    s.Line(0, 0, 3, 0);
    // Source and target overlap, shifted by 2. Copying in place from left to right would read
    // pixels already overwritten: 5 would take the new red of 3, and so on to the edge, giving 10
    // red pixels instead of 5.
    s.CopyRect(Rect{2, 0, 10, 2}, s, Rect{0, 0, 8, 2});
    EXPECT_EQ(countColor(s, kRed, Rect{0, 0, 10, 1}), 5); // 0,1,2 and the copies at 2,3,4
}

TEST(DrawingSurface, StretchDrawFillsTheRectangleIgnoringAspect) {
    QImage picture(2, 1, QImage::Format_RGB32);
    picture.setPixelColor(0, 0, QColor(255, 0, 0));
    picture.setPixelColor(1, 0, QColor(0, 0, 255));
    DrawingSurface s(20, 20);
    s.StretchDraw(Rect{0, 0, 10, 6}, picture);
    // Two source pixels stretched to 10 x 6 give each a block of 5 x 6 = 30 pixels, with no mixed
    // colours at the seam.
    EXPECT_EQ(countColor(s, kRed, Rect{0, 0, 20, 20}), 30);
    EXPECT_EQ(countColor(s, kBlue, Rect{0, 0, 20, 20}), 30);
    EXPECT_EQ(s.Pixel(9, 5), kBlue);
    EXPECT_EQ(s.Pixel(10, 5), kWhite);
    s.Draw(15, 15, picture);
    EXPECT_EQ(s.Pixel(15, 15), kRed);
    EXPECT_EQ(s.Pixel(16, 15), kBlue);
}

TEST(DrawingSurface, SetSizeKeepsSettingsAndRecreateResetsThem) {
    DrawingSurface s(5, 5);
    s.SetPenColor(kRed);
    s.SetFontSize(30);
    s.Line(0, 0, 5, 0);
    s.SetSize(8, 6);
    EXPECT_EQ(s.Width(), 8);
    // The line covered columns 0 to 4, so its last pixel survives the resize, while column 6 is
    // newly added and starts out white.
    EXPECT_EQ(s.Pixel(4, 0), kRed);
    EXPECT_EQ(s.Pixel(6, 0), kWhite);
    EXPECT_EQ(s.PenColor(), kRed);
    EXPECT_EQ(s.FontSize(), 30);
    s.Recreate(3, 3);
    EXPECT_EQ(s.Pixel(0, 0), kWhite);
    EXPECT_EQ(s.PenColor(), 0u);
    EXPECT_EQ(s.FontSize(), DrawingSurface::kDefaultFontSize);
}

// What a window must repaint after a drawing covers every pixel it changed and stays inside
// the picture, also for points at the ends of the int range (where the pixel mapping puts a
// huge world coordinate, such as an axis range of zero width).
TEST(DrawingSurface, DrawnPartCoversTheInkAndStaysInsideThePicture) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    // A small red picture for the cases that place an image at or beyond an edge.
    const QImage dot = [] {
        QImage img(3, 3, QImage::Format_RGB32);
        img.fill(Qt::red);
        return img;
    }();
    const struct {
        const char* what;
        std::function<void(DrawingSurface&)> draw;
    } cases[] = {
        {"a short line", [](DrawingSurface& s) { s.Line(2, 3, 6, 3); }},
        {"a line to the largest point", [](DrawingSurface& s) { s.Line(5, 5, kMax, kMax); }},
        {"a line from the smallest point", [](DrawingSurface& s) { s.Line(kMin, kMin, 5, 5); }},
        {"a line over the whole range", [](DrawingSurface& s) { s.Line(kMin, 10, kMax, 10); }},
        {"a wide pen from the far right",
         [](DrawingSurface& s) {
             s.SetPenWidth(3);
             s.Line(kMax, 0, 2, 19);
         }},
        {"a polyline through far points",
         [](DrawingSurface& s) {
             s.Polyline({{1, 1}, {kMax, kMin}, {kMin, kMax}, {4, 4}});
         }},
        {"text at the largest point",
         [](DrawingSurface& s) { s.TextOut(kMax - 3, kMax - 3, "o"); }},
        {"text reaching in from the left",
         [](DrawingSurface& s) { s.TextOut(-5, 2, "Wide text"); }},
        {"a picture at the largest point", [&](DrawingSurface& s) { s.Draw(kMax - 1, 4, dot); }},
        {"a picture half outside", [&](DrawingSurface& s) { s.Draw(-1, 18, dot); }},
        {"a filled ellipse",
         [](DrawingSurface& s) {
             s.SetBrushColor(kRed);
             s.Ellipse(4, 5, 11, 12);
         }},
        {"an ellipse in a wide pen over the edge",
         [](DrawingSurface& s) {
             s.SetPenWidth(4);
             s.SetBrushStyle(BrushStyle::Clear);
             s.Ellipse(12, -3, 23, 8);
         }},
    };
    for (const auto& c : cases) {
        DrawingSurface s(20, 20);
        s.SetPenColor(kRed);
        // Clears whatever has been marked so far, so that the area read after drawing belongs to
        // the case alone.
        s.TakeDirty();
        c.draw(s);
        const QRect dirty = s.TakeDirty();
        // An empty area is accepted because a drawing may miss the picture altogether.
        EXPECT_TRUE(dirty.isEmpty() || s.image().rect().contains(dirty)) << c.what;
        // The picture was white before the drawing, so any pixel that is not white now was changed
        // by it. The reported area may be larger than this box but never smaller.
        const Rect ink = inkBox(s);
        if (!ink.IsEmpty()) {
            EXPECT_TRUE(dirty.contains(ink.toQRect())) << c.what;
        }
    }
}

} // namespace
} // namespace kivo

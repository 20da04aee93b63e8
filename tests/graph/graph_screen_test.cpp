/*
 * Tests how GraphScreen lays out its surfaces, maps world points to pixels, draws axes, ticks and
 * curves, and composes the full graph. The fixture's open puts a mode and a window size into
 * ProblemState and then calls Second for the layout and ScreenSetup for the drawing, in that
 * order. Tests then change s and call one operation. Results are read back as pixels counted by
 * colour, as texts caught by an observer on a surface, or as recorded pauses and repaint requests.
 * CompositionTest adds the recording of texts on the full graph.
 */
#include "graph/graph_screen.h"

#include "base/number_format.h"

#include "common/recording_clock.h"
#include <cmath>

#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace kivo {
namespace {

using test::CountingPump;
using test::RecordingPause;

// A graph window of the given size in a mode, laid out and cleared as showing it does.
class GraphScreenTest : public ::testing::Test {
protected:
    // The screen refers to s, pump and pause, so they are declared before it and destroyed after
    // it.
    std::unique_ptr<ProblemState> state = std::make_unique<ProblemState>();
    ProblemState& s = *state;
    CountingPump pump;
    RecordingPause pause;
    GraphScreen screen{s, &pump, &pause};
    int repaints = 0;

    // With m left at 0, M follows the mode: 4 for '4', otherwise the digit itself, so '3' gives 3.
    // First sets a window size from the screen size, so the wanted size is written after it and
    // before Second, which computes the layout from it.
    void open(char choice, int windowWidth, int windowHeight, int m = 0) {
        s.Choice = choice;
        s.M = m ? m : (choice == '4' ? 4 : choice - '0');
        First(s, 1920, 1080);
        s.WindowWidth = windowWidth;
        s.WindowHeight = windowHeight;
        screen.setRepaintRequest([this] { ++repaints; });
        screen.Second();
        screen.ScreenSetup();
    }

    // Right and Bottom are exclusive. The rectangle is cut to the surface first, so callers may
    // pass one that reaches past an edge without reading pixels outside.
    int count(const DrawingSurface& d, Color c, const Rect& r) const {
        int n = 0;
        for (int y = std::max(r.Top, 0); y < std::min(r.Bottom, d.Height()); ++y)
            for (int x = std::max(r.Left, 0); x < std::min(r.Right, d.Width()); ++x)
                if (d.Pixel(x, y) == c) ++n;
        return n;
    }
    int countAll(const DrawingSurface& d, Color c) const {
        return count(d, c, Rect{0, 0, d.Width(), d.Height()});
    }
};

// ---------------------------------------------------------------------------------------
// Layout

struct LayoutCase {
    char choice;
    int w, h;
    int fLeft, fHi, fRight, fLo;
};

TEST_F(GraphScreenTest, SecondLaysTheRectangleOutForEachMode) {
    // The numbers follow from FLeft = 0.12 w, FHi = 0.1 h, a frame width of 0.6 w and a height of
    // 0.65 h, each rounded by itself. For 1296 x 720: 155.52 gives 156, 777.6 gives 778, so FRight
    // = 934; FLo = 72 + 468 = 540. Pursuit uses the height for both sides: 120 + 455 = 575.
    const LayoutCase cases[] = {
        {'1', 1000, 700, 120, 70, 720, 525},
        {'4', 1000, 700, 120, 70, 575, 525},  // pursuit: a square
        {'2', 1296, 720, 156, 72, 934, 540},  // 1440 x 900 screen
        {'3', 1728, 864, 207, 86, 1244, 648}, // 1920 x 1080 screen
        // Halves round to even: 0.1 * 725 = 72.5 gives 72; 0.65 * 730 = 474.5 gives 474.
        {'1', 1000, 725, 120, 72, 720, 543},
        {'4', 1000, 730, 120, 73, 594, 547},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.choice << " " << c.w << "x" << c.h);
        open(c.choice, c.w, c.h, c.choice == '3' ? 3 : 0);
        EXPECT_EQ(s.FLeft, c.fLeft);
        EXPECT_EQ(s.FHi, c.fHi);
        EXPECT_EQ(s.FRight, c.fRight);
        EXPECT_EQ(s.FLo, c.fLo);
        // Image1 lies one pixel inside the frame on each side, so a frame from 120 to 720 holds a
        // picture 598 wide starting at 121.
        EXPECT_EQ(screen.Image1Rect(), Rect::FromBounds(c.fLeft + 1, c.fHi + 1,
                                                        c.fRight - c.fLeft - 2, c.fLo - c.fHi - 2));
        EXPECT_EQ(screen.Image1().Width(), c.fRight - c.fLeft - 2);
        EXPECT_EQ(screen.Image1().Height(), c.fLo - c.fHi - 2);
        EXPECT_EQ(screen.Window().Width(), c.w);
        EXPECT_EQ(screen.Window().Height(), c.h);
    }
}

TEST_F(GraphScreenTest, ScreenSetupPlacesTheSurfacesOfA1440By900Screen) {
    s.Choice = '2';
    s.M = 2;
    First(s, 1440, 900);
    ASSERT_EQ(s.WindowWidth, 1296);
    ASSERT_EQ(s.WindowHeight, 720);
    screen.Second();
    screen.ScreenSetup();
    // The frame is 156..934 by 72..540, hence 778 - 2 = 776 by 468 - 2 = 466. The label strip is
    // 10 shorter than the frame, 458, and the full graph adds 130 to the picture's width and 160
    // to its height.
    EXPECT_EQ(screen.Image1Rect(), Rect::FromBounds(157, 73, 776, 466));
    EXPECT_EQ(screen.Image2Rect(), Rect::FromBounds(56, 92, 40, 458));
    EXPECT_EQ(screen.Image2().Width(), 40);
    EXPECT_EQ(screen.Image2().Height(), 458);
    EXPECT_EQ(screen.PRect(), (Rect{0, 0, 776, 466}));
    EXPECT_EQ(screen.PicMap().Width(), 776);
    EXPECT_EQ(screen.PicMap().Height(), 466);
    EXPECT_EQ(screen.LMap().Width(), 906);
    EXPECT_EQ(screen.LMap().Height(), 626);
}

TEST_F(GraphScreenTest, ScreenSetupDrawsFrameBlankGraphAndRunsItsStepsInOrder) {
    // Gets one entry per call of the callback, so its size shows that ScreenSetup called it
    // exactly once.
    std::vector<std::string> order;
    s.Choice = '1';
    s.M = 1;
    First(s, 1920, 1080);
    s.WindowWidth = 1000;
    s.WindowHeight = 700;
    screen.setRepaintRequest([this] { ++repaints; });
    screen.Second();
    screen.ScreenSetup([&] {
        order.push_back("controls");
        // The panels are placed after the strip and before ticks and axes are drawn.
        EXPECT_EQ(count(screen.Image1(), s.ColorAxes, Rect{0, 0, 598, 453}), 0);
        EXPECT_EQ(screen.Image2().Width(), 40);
    });
    EXPECT_EQ(order.size(), 1u);

    // The frame on the window in ColorTick, one pixel outside Image1.
    const DrawingSurface& w = screen.Window();
    // These four points lie on the frame's top left corner and its right, bottom and left sides;
    // the pixel at (60, 30) is outside it and keeps the window's colour.
    EXPECT_EQ(w.Pixel(120, 70), s.ColorTick);
    EXPECT_EQ(w.Pixel(720, 300), s.ColorTick);
    EXPECT_EQ(w.Pixel(400, 525), s.ColorTick);
    EXPECT_EQ(w.Pixel(120, 300), s.ColorTick);
    EXPECT_EQ(w.Pixel(60, 30), s.PColor);

    // The blank graph: BColor inside an outline of the default pen (black).
    const DrawingSurface& img = screen.Image1();
    // The opposite corners of a 598 x 453 picture: the outline takes the outermost row and column
    // on each side.
    EXPECT_EQ(img.Pixel(0, 0), 0u);
    EXPECT_EQ(img.Pixel(597, 452), 0u);
    EXPECT_EQ(img.Pixel(50, 50), s.BColor);
    // Axes: the horizontal one dash-dotted in ColorAxes at world 0.
    const int axisRow = screen.Shape(0, 0).y();
    EXPECT_EQ(axisRow, 227); // 525 - 227.5 rounds to even 298, minus 71
    // The line is dash-dotted, so a good part of the 598 pixels in the row is coloured, but not
    // all of them.
    EXPECT_GT(count(img, s.ColorAxes, Rect{0, axisRow, 598, axisRow + 1}), 200);
    EXPECT_GE(pump.calls, 2); // Tick and the end of the set-up
    EXPECT_GT(repaints, 0);

    // PicMap holds the blank graph as it was before ticks and axes were drawn.
    const DrawingSurface& pic = screen.PicMap();
    EXPECT_EQ(pic.Pixel(0, 0), 0u);
    EXPECT_EQ(pic.Pixel(50, 50), s.BColor);
    EXPECT_EQ(count(pic, s.ColorAxes, Rect{0, 0, 598, 453}), 0);
    // The whole inside of the outline, 598 - 2 by 453 - 2, with nothing drawn on it yet.
    EXPECT_EQ(count(pic, s.BColor, Rect{0, 0, 598, 453}), 596 * 451);
}

TEST_F(GraphScreenTest, TheVerticalLabelStripIsCentredAndOnlyFilledWhenEmpty) {
    open('1', 1000, 700);
    // With no label the strip is plain PColor over its full 40 x 445 pixels.
    EXPECT_EQ(countAll(screen.Image2(), s.PColor), 40 * (525 - 70 - 10));

    s.VertStr = "Height";
    s.ColorFont = colors::Red;
    std::vector<TextOutRecord> seen;
    screen.Image2().setTextObserver([&](const TextOutRecord& r) { seen.push_back(r); });
    screen.DrawVertLabelStrip();
    // The observer refers to the local vector, so it is taken off as soon as the strip has been
    // drawn.
    screen.Image2().setTextObserver({});
    const DrawingSurface& strip = screen.Image2();
    const int w = strip.TextWidth("Height");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].X, 8);
    // The orientation is in tenths of a degree, so 900 turns the text upwards from its starting
    // point. Starting half its length below the middle centres it.
    EXPECT_EQ(seen[0].Y, w / 2 + strip.Height() / 2);
    EXPECT_EQ(seen[0].Orientation, 900);
    // The turned font must not stay behind on the surface, or later texts would be drawn sideways.
    EXPECT_EQ(strip.FontOrientation(), 0);
    EXPECT_EQ(strip.FontSize(), s.FontSize);
    // The text reads upwards from y = w/2 + h/2, so it is centred along the strip.
    int top = strip.Height(), bottom = 0;
    for (int y = 0; y < strip.Height(); ++y)
        for (int x = 0; x < strip.Width(); ++x)
            if (strip.Pixel(x, y) == colors::Red) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    const int centre = strip.Height() / 2;
    EXPECT_GE(top, centre - w / 2 - 1);
    EXPECT_LE(bottom, centre + w / 2);
    // The visible strokes need not fill the measured width of the text, so the middle is allowed
    // to be a few pixels off.
    EXPECT_NEAR((top + bottom) / 2.0, centre, 4);
}

// ---------------------------------------------------------------------------------------
// Mapping

TEST_F(GraphScreenTest, ShapeMapsTheWorldWindowOntoImage1) {
    open('1', 1000, 700);
    // World 0 is halfway along the 600 pixel frame: 120 + 300 = 420 in the window. Shape subtracts
    // FLeft + 1 = 121 to give 299 in Image1.
    EXPECT_EQ(screen.Shape(0, 0).x(), 299);
    EXPECT_EQ(screen.SShape(0, 0).x(), 420);
    // The corners of the world window fall on the frame, one pixel outside the picture, so -1 is
    // the correct result here.
    EXPECT_EQ(screen.Shape(-5, 5), QPoint(-1, -1));
    EXPECT_EQ(screen.Shape(5, -5), QPoint(720 - 120 - 1, 525 - 70 - 1));
    EXPECT_EQ(screen.SShape(-5, -5), QPoint(120, 525));

    // Half pixels round to even: with one world unit per pixel px = 120 + x.
    s.MinX = 0;
    s.MaxX = 600;
    // 120 + 300.5 = 420.5 goes to 420 and 120 + 301.5 = 421.5 goes to 422, both even.
    EXPECT_EQ(screen.SShape(300.5, 0).x(), 420);
    EXPECT_EQ(screen.SShape(301.5, 0).x(), 422);
    EXPECT_EQ(screen.Shape(300.5, 0).x(), 299);
}

TEST_F(GraphScreenTest, ShapeClampsFarAndInvalidPoints) {
    open('1', 1000, 700);
    // Converting a double beyond the range of int is undefined in C++, so window pixels are held
    // between 1 and this value first. The offset of 121 or 71 is taken off afterwards: 1 - 121 =
    // -120 at the left, and NaN counts as the upper limit.
    const int big = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ(screen.Shape(1e300, 0).x(), big - 120 - 1);
    EXPECT_EQ(screen.Shape(-1e300, 0).x(), -120);
    EXPECT_EQ(screen.Shape(0, 1e300).y(), -70);       // far above: window pixel 1
    EXPECT_EQ(screen.Shape(0, -1e300).y(), big - 71); // far below
    EXPECT_EQ(screen.Shape(std::nan(""), 0).x(), big - 121);
    EXPECT_EQ(screen.Shape(INFINITY, -INFINITY), QPoint(big - 121, big - 71));
}

TEST_F(GraphScreenTest, UnshapeIsTheMouseInverseWithoutTheOffset) {
    open('1', 1000, 700);
    // Uneven bounds show that pixel 0 returns MinX and MaxY themselves, without rounding.
    s.MinX = -3.7;
    s.MaxY = 12.25;
    const QPointF origin = screen.Unshape(0, 0);
    EXPECT_EQ(origin.x(), s.MinX);
    EXPECT_EQ(origin.y(), s.MaxY);
    s.MinX = -5;
    s.MaxY = 5;
    // Column 299 is x = 0 by Shape; Unshape has no one-pixel offset, so it lands a pixel left.
    EXPECT_DOUBLE_EQ(screen.Unshape(300, 0).x(), 0.0);
    // The frame is 525 - 70 = 455 high, so row 455 spans the full range from 5 down to -5.
    EXPECT_DOUBLE_EQ(screen.Unshape(0, 455).y(), -5.0);
}

// ---------------------------------------------------------------------------------------
// Curves and speed

TEST_F(GraphScreenTest, SketchPausesThenDrawsAWideSegmentInDColor) {
    open('1', 1000, 700);
    s.DColor = colors::Red;
    s.DrawSpeed = 40;
    // Forgets any pauses made while the window was opened, so the list holds those of this curve
    // alone.
    pause.pauses.clear();
    screen.PlotPoint(-4, 1);
    EXPECT_TRUE(pause.pauses.empty());
    EXPECT_EQ(countAll(screen.Image1(), colors::Red), 0); // a point alone draws nothing
    screen.Sketch(4, 1);
    EXPECT_EQ(pause.pauses, std::vector<int>{40});
    const DrawingSurface& img = screen.Image1();
    // The segment is drawn wider, and the pen must be back at width 1 for whatever is drawn next.
    EXPECT_EQ(img.PenWidth(), 1);
    const QPoint a = screen.Shape(-4, 1), b = screen.Shape(4, 1);
    // The pen covers the two rows a.y - 1 and a.y. With x from 59 to 539 and the end column left
    // out, that is 2 * 480 = 960 pixels.
    EXPECT_EQ(count(img, colors::Red, Rect{a.x(), a.y() - 1, b.x(), a.y() + 1}),
              2 * (b.x() - a.x()));

    s.SpeedUp = true;
    s.DrawSpeed = 0; // slider at "Fast": SpeedUp still waits 1 ms
    screen.Sketch(4, -1);
    EXPECT_EQ(pause.pauses.back(), 1);
}

// A higher position means a shorter pause, and the steps are uneven: 80, 40, 5, 0.
TEST(GraphScreenSpeed, SliderPositionsMapToPauses) {
    EXPECT_EQ(GraphScreen::DrawSpeedForSlider(0), 80);
    EXPECT_EQ(GraphScreen::DrawSpeedForSlider(1), 40);
    EXPECT_EQ(GraphScreen::DrawSpeedForSlider(2), 5);
    EXPECT_EQ(GraphScreen::DrawSpeedForSlider(3), 0);
}

TEST_F(GraphScreenTest, WithoutPumpOrPauseEverythingIsANoOp) {
    auto other = std::make_unique<ProblemState>();
    other->Choice = '1';
    other->M = 1;
    First(*other, 1000, 800);
    // Neither a pump nor a pause is passed and no repaint request is set, so each call below has
    // to cope without them.
    GraphScreen bare(*other);
    bare.Second();
    bare.ScreenSetup();
    bare.PlotPoint(0, 0);
    bare.Sketch(1, 1);
    bare.SaveTheGraph();
    EXPECT_EQ(bare.LMap().Width(), bare.Image1().Width() + 130);
}

TEST_F(GraphScreenTest, VerticalLineGoesOnImage1AndPicMap) {
    open('1', 1000, 700);
    s.DColor = colors::Red;
    s.XVert = 2.5;
    // Two decimals in a field of six characters, hence the two leading spaces.
    EXPECT_EQ(screen.VertLineFieldText(), "  2.50");
    screen.DrawVertLine();
    const int col = screen.Shape(2.5, 0).x();
    for (const DrawingSurface* d : {&screen.Image1(), &screen.PicMap()}) {
        // The whole height except the outline rows, in a pen of width 2 or 1.
        EXPECT_GE(count(*d, colors::Red, Rect{col - 1, 1, col + 2, 452}), 451);
        EXPECT_EQ(count(*d, colors::Red, Rect{0, 0, col - 2, 453}), 0);
    }
}

// ---------------------------------------------------------------------------------------
// Ticks and numbers

struct NumCase {
    double min, max, value;
    const char* numX;
    const char* numY;
};

TEST_F(GraphScreenTest, TickNumbersTakeTheirDecimalsFromTheRange) {
    open('1', 1000, 700);
    // A range of 10 gives two decimals on x and one on y, a range of 1 gives three and two, and
    // 0.1 gives four and three. Beyond 10, as with 0 to 10.5, both get one. Texts are padded on
    // the left to a fixed width, but a longer number such as -0.0500 is not cut.
    const NumCase cases[] = {
        {-5, 5, -5, "-5.00", "-5.0"}, // c = 100
        {-5, 5, 1, " 1.00", " 1.0"},
        {1, 2, 1.2, "1.200", "1.20"}, // c = 10
        {1, 2, 2, "2.000", "2.00"},
        {-0.05, 0.05, -0.05, "-0.0500", "-0.050"}, // c = 1: written in full
        {-0.05, 0.05, 0.03, "0.0300", "0.030"},
        {-50, 50, -50, "-50.0", "-50.0"}, // c > 100
        {-50, 50, 10, " 10.0", " 10.0"},
        {0, 10.5, 2.1, "  2.1", "  2.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Both axes get the same range, so one row of the table checks NumX and NumY together.
        s.MinX = s.MinY = c.min;
        s.MaxX = s.MaxY = c.max;
        EXPECT_EQ(screen.NumX(c.value), c.numX);
        EXPECT_EQ(screen.NumY(c.value), c.numY);
    }
}

TEST_F(GraphScreenTest, PTickWritesNumbersUnderAndLeftOfTheFrame) {
    open('1', 1000, 700);
    std::vector<TextOutRecord> seen;
    screen.Window().setTextObserver([&](const TextOutRecord& r) {
        // Texts made of blanks alone are skipped, so the list holds just the visible numbers.
        if (r.Text.find_first_not_of(' ') != std::string::npos) seen.push_back(r);
    });
    const int before = repaints;
    screen.PTick();
    EXPECT_EQ(repaints, before + 1);
    // Six numbers for each axis, the x ones written first; the second loop relies on that by
    // starting at seen[6].
    ASSERT_EQ(seen.size(), 12u);
    // A separate surface with the tick font measures the texts, so the expected places do not
    // depend on the font the window is left with.
    DrawingSurface measure;
    measure.SetFontSize(s.TickFont);
    const char* xs[] = {"-5.00", "-3.00", "-1.00", " 1.00", " 3.00", " 5.00"};
    for (int i = 0; i < 6; ++i) {
        // Numbers stand at every fifth of the range: -5, -3, up to 5. Here that is 120 pixels
        // apart, starting on the frame at 120.
        const int tx = screen.SShape(-5 + 2 * i, 0).x();
        EXPECT_EQ(seen[i].Text, xs[i]);
        EXPECT_EQ(seen[i].X, tx - measure.TextWidth(xs[i]) / 2);
        EXPECT_EQ(seen[i].Y, 525 + 7);
        EXPECT_EQ(seen[i].FontSize, 13);
        EXPECT_EQ(seen[i].FontColor, s.ColorFont);
    }
    const char* ys[] = {"-5.0", "-3.0", "-1.0", " 1.0", " 3.0", " 5.0"};
    for (int i = 0; i < 6; ++i) {
        const int ty = screen.SShape(0, -5 + 2 * i).y();
        EXPECT_EQ(seen[6 + i].Text, ys[i]);
        // The y numbers are aligned on the right, ending 10 pixels left of the frame, and centred
        // on their tick in height.
        EXPECT_EQ(seen[6 + i].X, 120 - measure.TextWidth(ys[i]) - 10);
        EXPECT_EQ(seen[6 + i].Y, ty - measure.TextHeight(ys[i]) / 2);
    }
    // Tick marks: 4 pixels below the bottom edge, left of the left edge, right of the right.
    const DrawingSurface& w = screen.Window();
    for (int dy = 1; dy <= 3; ++dy)
        EXPECT_EQ(w.Pixel(420, 525 + dy), s.ColorTick);
    EXPECT_EQ(w.Pixel(117, 298), s.ColorTick);
    EXPECT_EQ(w.Pixel(723, 298), s.ColorTick);
    // Painting draws the same and does not ask for another paint.
    const int painted = repaints;
    // If painting asked for a repaint, each paint would bring on the next without end.
    screen.FormPaint();
    EXPECT_EQ(repaints, painted);
}

// A world window of no width, or with infinite or NaN bounds, maps the ticks of its far sides
// to the last pixel of the int range: they stay out there, beside the pictures, and never wrap
// round into lines across the window or the full graph.
TEST_F(GraphScreenTest, TicksOfAWindowOfNoWidthStayOutsideThePictures) {
    const double inf = INFINITY, nan = std::nan("");
    const struct {
        const char* what;
        double minX, maxX, minY, maxY;
    } cases[] = {
        {"no width", -1e300, -1e300, -5, 5},
        {"no height", -5, 5, 1e300, 1e300},
        {"infinite bounds", inf, inf, -inf, -inf},
        {"bounds that are not numbers", nan, 5, -5, nan},
    };
    // The pixel counts of an ordinary window of the same mode and size set the limit. A tick line
    // wrapped across a picture would add pixels above it, while ticks that fall outside only lower
    // the count.
    open('2', 1000, 700);
    screen.PTick();
    screen.SaveTheGraph();
    const int windowTicks = countAll(screen.Window(), s.ColorTick);
    const int fullGraphTicks = countAll(screen.LMap(), s.ColorTick);
    for (const auto& c : cases) {
        open('2', 1000, 700);
        s.MinX = c.minX;
        s.MaxX = c.maxX;
        s.MinY = c.minY;
        s.MaxY = c.maxY;
        // Needed a second time, because open has already drawn the graph before these bounds were
        // put in.
        screen.ScreenSetup();
        screen.PTick();
        screen.SaveTheGraph();
        EXPECT_LE(countAll(screen.Window(), s.ColorTick), windowTicks) << c.what;
        EXPECT_LE(countAll(screen.LMap(), s.ColorTick), fullGraphTicks) << c.what;
    }
}

TEST_F(GraphScreenTest, TicksSitAtWorldZeroEvenOnTheEdgeOfTheWindow) {
    open('1', 1000, 700);
    s.MinY = 0;
    s.MaxY = 10;
    screen.ScreenSetup();
    const DrawingSurface& img = screen.Image1();
    const int h = img.Height();
    // y = 0 is the bottom edge (row h + 1): no axis line, but the ticks of the horizontal axis
    // reach into the picture's last rows.
    EXPECT_EQ(screen.Shape(0, 0).y(), h + 1);
    // The rectangle stops at column 297, just short of the vertical axis at 299, so any axis pixel
    // found would belong to the horizontal one.
    EXPECT_EQ(count(img, s.ColorAxes, Rect{0, 0, 297, h}), 0); // only the vertical axis
    for (int k : {1, 2, 3, 4, 6, 7, 8, 9}) {                   // k = 5 is under the vertical axis
        const int ix = screen.Shape(-5 + k, 0).x();
        EXPECT_EQ(img.Pixel(ix, h - 2), s.ColorTick) << k;
    }

    // 0 outside the vertical range: no ticks on the horizontal axis at all.
    s.MinY = 0.5;
    screen.ScreenSetup();
    const int ix = screen.Shape(-4, 0).x();
    EXPECT_NE(screen.Image1().Pixel(ix, h - 2), s.ColorTick);
}

TEST_F(GraphScreenTest, AxisNamesFollowTheModeAndTheVariables) {
    struct Case {
        // HorAns and VerAns name what the axes show: 0 is t and n is Xn. In pursuit mode no names
        // are written, hence the empty list.
        char choice;
        int m, hor, ver;
        double minY;
        std::vector<std::string> names;
        // With MinY = 0 the axis lies on the bottom edge, and a name below it would fall outside
        // the picture, so t moves above the line.
        bool tAbove;
    };
    const Case cases[] = {
        {'1', 1, 0, 1, -5, {"t", "X1"}, false},  {'1', 1, 0, 1, 0, {"t", "X1"}, true},
        {'2', 2, 1, 2, -5, {"X1", "X2"}, false}, {'3', 3, 0, 3, -5, {"t", "X3"}, false},
        {'4', 4, 1, 2, -5, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.choice << c.hor << c.ver << c.minY);
        open(c.choice, 1000, 700, c.m);
        s.HorAns = c.hor;
        s.VerAns = c.ver;
        s.MinY = c.minY;
        std::vector<TextOutRecord> seen;
        screen.Image1().setTextObserver([&](const TextOutRecord& r) { seen.push_back(r); });
        // Has to be read before Tick, which changes the surface's font; the widths used further
        // down are measured after it, in the font of the names.
        const int b = screen.Image1().TextHeight("t") + 1; // measured in the font on entry
        screen.Tick();
        screen.Image1().setTextObserver({});
        ASSERT_EQ(seen.size(), c.names.size());
        // Pursuit has nothing to place, and seen[0] would not exist.
        if (seen.empty()) continue;
        const DrawingSurface& img = screen.Image1();
        const QPoint end = screen.Shape(s.MaxX, 0);
        const QPoint top = screen.Shape(0, s.MaxY);
        EXPECT_EQ(seen[0].Text, c.names[0]);
        EXPECT_EQ(seen[0].FontSize, 14);
        if (c.names[0] == "t") {
            EXPECT_EQ(seen[0].X, end.x() - 3 * img.TextWidth("t"));
            EXPECT_EQ(seen[0].Y, c.tAbove ? end.y() - b : end.y() + 5);
        } else {
            EXPECT_EQ(seen[0].X, end.x() - 2 * img.TextWidth("X1"));
            EXPECT_EQ(seen[0].Y, end.y() + 5);
        }
        EXPECT_EQ(seen[1].Text, c.names[1]);
        EXPECT_EQ(seen[1].X, top.x() + img.TextWidth("X1") / 4);
        EXPECT_EQ(seen[1].Y, top.y() + img.TextHeight("X1") / 4);
    }
}

// ---------------------------------------------------------------------------------------
// Composition

TEST(GraphScreenParameters, ParameterTextsForTheFullGraph) {
    struct Case {
        int i;
        double v;
        const char* text;
    };
    // Zero gives no text. From 0.001 to 10000000, both included, the number is written plainly,
    // and outside that with an exponent. Large numbers give up decimals to stay within ten
    // characters: 1234567.25 keeps two, and with a minus sign only one. The index picks the
    // letter, 1 for a up to 6 for f.
    const Case cases[] = {
        {1, 0, ""},
        {1, 2, "a=   2.000"},
        {3, 0.0005, "c=5.000E-04"},
        {2, 12345678, "b=1.235E+07"},
        {1, 0.001, "a=   0.001"}, // not below 0.001 in extended precision
        {4, -0.0005, "d=-5.000E-04"},
        {5, 1234567.25, "e=1234567.25"},
        {6, -1234567.25, "f=-1234567.2"},
        {1, 10000000, "a=10000000.0"}, // not above
        {2, 10000000.5, "b=1.000E+07"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GraphScreen::ParameterText(c.i, c.v), c.text) << c.v;
}

// Records the texts written on the full graph. The observer is set after open, whose ScreenSetup
// rebuilds LMap, and stays on. A test can therefore change s, clear texts and call SaveTheGraph
// again to see the new composition.
class CompositionTest : public GraphScreenTest {
protected:
    std::vector<TextOutRecord> texts;

    // 1440 x 900 screen: a 776 x 466 rectangle.
    void compose(char choice, int m = 0) {
        open(choice, 1296, 720, m);
        screen.LMap().setTextObserver([this](const TextOutRecord& r) {
            if (r.Text.find_first_not_of(' ') != std::string::npos) texts.push_back(r);
        });
        texts.clear();
        screen.SaveTheGraph();
    }
    // Gives the first match or null. The pointer leads into texts, so it is valid only until texts
    // is cleared or grows.
    const TextOutRecord* find(const std::string& text) const {
        for (const auto& r : texts)
            if (r.Text == text) return &r;
        return nullptr;
    }
};

TEST_F(CompositionTest, FullGraphHasTheSizeAndPlacesOfItsParts) {
    s.Choice = '1';
    compose('1');
    s.Title = "Decay";
    s.HorStr = "time";
    s.VertStr = "height";
    s.Par[1] = 2;
    s.Par[2] = 12345678;
    s.Par[3] = 0.0005;
    s.F1Str = "-X1+SIN(T)";
    texts.clear();
    screen.SaveTheGraph();

    const DrawingSurface& l = screen.LMap();
    EXPECT_EQ(l.Width(), 906);
    EXPECT_EQ(l.Height(), 626);
    // The copy starts at (100, 35) and keeps its size: 100 + 776 = 876 and 35 + 466 = 501. This
    // leaves 30 columns on the right and 125 rows below for labels, equation and parameters.
    EXPECT_EQ(screen.DestRect(), (Rect{100, 35, 876, 501}));
    EXPECT_EQ(screen.SourceRect(), (Rect{0, 0, 776, 466}));

    // Two fonts are needed: the title and the horizontal label are placed by their width in the
    // font of size s.FontSize, but drawn at size 16.
    DrawingSurface canvasFont;
    canvasFont.SetFontSize(s.FontSize);
    DrawingSurface graphFont;
    graphFont.SetFontSize(16);
    const int cx = 776 / 2 + 100;

    const TextOutRecord* title = find("Decay");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->Y, 15);
    EXPECT_EQ(title->X, cx - canvasFont.TextWidth("Decay") / 2); // centred by the canvas font
    EXPECT_EQ(title->FontSize, 16);                              // drawn in the graph's
    EXPECT_EQ(title->FontColor, s.ColorFont);

    const TextOutRecord* hor = find("time");
    ASSERT_NE(hor, nullptr);
    // 30 rows below the copy, which ends at 501.
    EXPECT_EQ(hor->Y, 531);
    EXPECT_EQ(hor->X, cx - canvasFont.TextWidth("time") / 2);

    const TextOutRecord* ver = find("height");
    ASSERT_NE(ver, nullptr);
    EXPECT_EQ(ver->Orientation, 900);
    EXPECT_EQ(ver->X, 10);
    // Centred on 313 - 35 = 278: the text runs upwards, so it starts half its width below that
    // row.
    EXPECT_EQ(ver->Y, 626 / 2 - 35 + graphFont.TextWidth("height") / 2);

    const TextOutRecord* eq = find("X1'= -X1+SIN(T)");
    ASSERT_NE(eq, nullptr);
    EXPECT_EQ(eq->X, 0);
    EXPECT_EQ(eq->Y, 546);

    // Parameters stand in columns 115 pixels apart, on a row 25 above the bottom edge: 626 - 25 =
    // 601.
    struct {
        const char* text;
        int x;
    } params[] = {{"a=   2.000", 0}, {"b=1.235E+07", 115}, {"c=5.000E-04", 230}};
    for (const auto& p : params) {
        const TextOutRecord* r = find(p.text);
        ASSERT_NE(r, nullptr) << p.text;
        EXPECT_EQ(r->X, p.x);
        EXPECT_EQ(r->Y, 601);
    }
    // Par[4] is still 0, and a zero parameter gets no text at all.
    EXPECT_EQ(find("d=   0.000"), nullptr);

    // The title's box really holds text of the font colour.
    EXPECT_GT(
        count(l, s.ColorFont, Rect{title->X, 15, title->X + graphFont.TextWidth("Decay"), 15 + 19}),
        20);
    // The margins are PColor, the rectangle its copy.
    EXPECT_EQ(l.Pixel(890, 20), s.PColor);
}

TEST_F(CompositionTest, OnlyTheFirstTwoEquationsAppear) {
    s.Choice = '3';
    compose('3', 5);
    s.F1Str = "X2";
    s.F2Str = "-X1";
    s.F3Str = "X3*2";
    texts.clear();
    screen.SaveTheGraph();
    const TextOutRecord* one = find("X1'= X2");
    const TextOutRecord* two = find("X2'= -X1");
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    // With two equations the rows are 75 and 50 above the bottom edge; the single equation of the
    // previous test stood 80 above it.
    EXPECT_EQ(one->Y, 626 - 75);
    EXPECT_EQ(two->Y, 626 - 50);
    for (const auto& r : texts)
        EXPECT_EQ(r.Text.find("X3"), std::string::npos) << r.Text;
}

TEST_F(CompositionTest, AllParametersZeroWriteNoParameterText) {
    compose('2');
    for (const auto& r : texts)
        EXPECT_NE(r.Y, 601) << r.Text;
}

TEST_F(CompositionTest, PicMapAndTheFullGraphHoldTheRectangleExactly) {
    compose('1');
    s.DColor = colors::Red;
    screen.PlotPoint(-4, -4);
    screen.Sketch(4, 3);
    screen.SaveTheGraph();
    const QImage& img = screen.Image1().image();
    EXPECT_EQ(screen.PicMap().image(), img);
    // Equality with the cut-out shows that the rectangle is copied pixel for pixel, without
    // scaling.
    EXPECT_EQ(screen.LMap().image().copy(screen.DestRect().toQRect()), img);
    // Makes sure that the curve is there, since two blank pictures would be equal as well.
    EXPECT_GT(countAll(screen.PicMap(), colors::Red), 100);
}

TEST_F(CompositionTest, TicksAndNumbersFrameTheCopiedRectangleForEveryWindowSize) {
    const std::pair<int, int> windows[] = {{1000, 700}, {1296, 720}, {1728, 864}, {1153, 512}};
    for (const auto& [ww, wh] : windows) {
        SCOPED_TRACE(testing::Message() << ww << "x" << wh);
        open('1', ww, wh);
        screen.LMap().setTextObserver([this](const TextOutRecord& r) {
            if (r.Text.find_first_not_of(' ') != std::string::npos) texts.push_back(r);
        });
        texts.clear();
        screen.SaveTheGraph();
        const Rect d = screen.DestRect();
        const DrawingSurface& l = screen.LMap();
        // The frame's place around the copy: one column left, one row below.
        const int x0 = d.Left - 1;
        const int y0 = d.Bottom + 1;
        DrawingSurface tickFont;
        tickFont.SetFontSize(s.TickFont);
        // The x numbers have two decimals and the y numbers one, so "-5.00" and "-5.0" tell the
        // two axes apart.
        const TextOutRecord* first = find("-5.00");
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->X, x0 - tickFont.TextWidth("-5.00") / 2);
        EXPECT_EQ(first->Y, y0 + 7);
        const TextOutRecord* low = find("-5.0");
        ASSERT_NE(low, nullptr);
        EXPECT_EQ(low->X, x0 - tickFont.TextWidth("-5.0") - 10);
        // Tick marks below the copy at the middle (x = 0) and right of it at y = 0.
        const int midX = screen.Shape(0, 0).x() + d.Left;
        const int midY = screen.Shape(0, 0).y() + d.Top;
        EXPECT_EQ(l.Pixel(midX, y0 + 2), s.ColorTick);
        EXPECT_EQ(l.Pixel(d.Left - 3, midY), s.ColorTick);
        EXPECT_EQ(l.Pixel(d.Right + 2, midY), s.ColorTick);
    }
}

TEST_F(GraphScreenTest, ScreenSetupRebuildsLMapWithTheBlankGraphAtTheLastPlace) {
    open('1', 1000, 700);
    s.DColor = colors::Red;
    screen.PlotPoint(-4, 0);
    screen.Sketch(4, 0);
    screen.SaveTheGraph();
    // Shows that the curve had reached LMap, so that finding no red after ScreenSetup proves it
    // was cleared.
    ASSERT_GT(countAll(screen.LMap(), colors::Red), 0);
    screen.ScreenSetup();
    EXPECT_EQ(screen.LMap().Width(), 598 + 130);
    EXPECT_EQ(screen.LMap().Height(), 453 + 160);
    EXPECT_EQ(countAll(screen.LMap(), colors::Red), 0);
    EXPECT_EQ(countAll(screen.Image1(), colors::Red), 0);
    EXPECT_EQ(countAll(screen.PicMap(), colors::Red), 0);
    // Five pixels in from the corner is past the outline, so the blank background must show.
    EXPECT_EQ(screen.LMap().Pixel(screen.DestRect().Left + 5, screen.DestRect().Top + 5), s.BColor);
}

} // namespace
} // namespace kivo

#include "graph/field_drawing.h"
#include "graph/graph_commands.h"

#include "common/recording_clock.h"
#include "graph/graph_screen.h"
#include "solver/messages.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace kivo {
namespace {

// ---------------------------------------------------------------------------------------
// The arrow head, in pixels

struct HeadCase {
    QPoint tail, tip;
    QPoint corner1, corner2;
};

TEST(ArrowHead, CornersAtSixtyPercentFifteenPercentAside) {
    // Worked by hand: B = tail + 0.6 (tip - tail); with dy != 0, m = -dx/dy and
    // e = 0.15 |shaft| / sqrt(m^2 + 1), corners B +- (e, e m); with dy = 0, B +- (0, 0.15 |dx|).
    const HeadCase cases[] = {
        {{0, 0}, {10, 0}, {6, 2}, {6, -2}},        // dy = 0: 1.5 rounds to 2, -1.5 to -2
        {{0, 0}, {30, 0}, {18, 4}, {18, -4}},      // dy = 0: 4.5 rounds to even 4
        {{40, 5}, {10, 5}, {22, 10}, {22, 0}},     // leftwards: 9.5 -> 10, 0.5 -> 0
        {{0, 0}, {0, 10}, {2, 6}, {-2, 6}},        // straight down the picture: m = 0
        {{0, 0}, {10, 10}, {8, 4}, {4, 8}},        // B (6, 6), e 1.5: 7.5 -> 8, 4.5 -> 4
        {{3, 7}, {23, 2}, {16, 7}, {14, 1}},       // m 4, e 0.75: B (15, 4)
        {{100, 50}, {90, 70}, {97, 64}, {91, 60}}, // m 0.5, e 3: B (94, 62)
        {{5, 5}, {5, 5}, {5, 5}, {5, 5}},          // a collapsed arrow: the head collapses too
    };
    for (const HeadCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.tail.x() << "," << c.tail.y() << ") -> ("
                                        << c.tip.x() << "," << c.tip.y() << ")");
        const auto corners = ArrowHead(c.tail, c.tip);
        EXPECT_EQ(corners[0], c.corner1);
        EXPECT_EQ(corners[1], c.corner2);
    }
}

// ---------------------------------------------------------------------------------------
// The commands on a graph

struct RecordingSink : MessageSink {
    std::vector<std::string> messages;
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
};

class FieldDrawingTest : public ::testing::Test {
protected:
    std::unique_ptr<ProblemState> state = std::make_unique<ProblemState>();
    ProblemState& s = *state;
    test::CountingPump pump;
    GraphScreen screen{s, &pump};
    RecordingSink sink;

    void open(char choice) {
        s.Choice = choice;
        s.M = choice - '0';
        First(s, 1920, 1080);
        s.WindowWidth = 1000;
        s.WindowHeight = 700;
        s.Messages = &sink;
        s.DColor = colors::Red; // the ticks stay blue
        screen.Second();
        screen.ScreenSetup();
    }
    bool redNear(QPoint p) const {
        for (int y = p.y() - 1; y <= p.y() + 1; ++y)
            for (int x = p.x() - 1; x <= p.x() + 1; ++x)
                if (screen.Image1().Pixel(x, y) == colors::Red) return true;
        return false;
    }
    Color pixelAt(double x, double y) const {
        const QPoint p = screen.Shape(x, y);
        return screen.Image1().Pixel(p.x(), p.y());
    }
};

TEST_F(FieldDrawingTest, ArrowsAreDrawnInDColorWithTheirHeads) {
    open('1');
    s.F1Str = "1";
    ASSERT_TRUE(DrawDirectionField(screen));
    // The arrow at the first grid point (-4.6667, -4.6667), slope 1, 0.25 long.
    const double x = -5 + 1.0 / 3, y = x, o = 0.125 / std::sqrt(2.0);
    const QPoint tail = screen.Shape(x - o, y - o);
    const QPoint tip = screen.Shape(x + o, y + o);
    EXPECT_EQ(pixelAt(x, y), colors::Red) << "the shaft through its grid point";
    // Each head stroke starts at its corner (the line's own pixels may leave the very corner).
    for (const QPoint& corner : ArrowHead(tail, tip)) {
        SCOPED_TRACE(testing::Message() << corner.x() << "," << corner.y());
        EXPECT_TRUE(redNear(corner));
    }
    const QPoint between = screen.Shape(x + 1.0 / 6, y);
    EXPECT_FALSE(redNear(between)) << "nothing between two arrows";
    EXPECT_EQ(screen.Image1().PenWidth(), 2);
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_EQ(screen.LMap().image().copy(screen.DestRect().toQRect()), screen.Image1().image())
        << "the full graph is composed";
}

TEST_F(FieldDrawingTest, TheTicksAreDrawnAgainOverTheField) {
    open('1');
    s.F1Str = "0";
    DrawDirectionField(screen);
    // The level arrow at (-1, 0) covers the tick of -1 on the horizontal axis, and the tick is
    // drawn again over it; beside the tick the arrow shows.
    const QPoint tick = screen.Shape(-1, 0);
    EXPECT_EQ(screen.Image1().Pixel(tick.x(), tick.y()), s.ColorTick);
    EXPECT_EQ(screen.Image1().Pixel(tick.x() + 3, tick.y()), colors::Red);
}

TEST_F(FieldDrawingTest, ARefusedFieldDrawsNothingAndSaysWhy) {
    open('2');
    s.HorAns = 2;
    s.VerAns = 1;
    const QImage before = screen.Image1().image();
    EXPECT_FALSE(DrawDirectionField(screen));
    EXPECT_EQ(screen.Image1().image(), before);
    EXPECT_EQ(sink.messages, std::vector<std::string>{kDirectionFieldMessage});
}

TEST_F(FieldDrawingTest, SamplesAreDrawnInDColorAndComposed) {
    open('1');
    s.F1Str = "0";
    DrawSamples(screen);
    EXPECT_FALSE(s.Drawing);
    const DrawingSurface& image = screen.Image1();
    const int row = screen.Shape(0, 1).y();
    EXPECT_EQ(image.Pixel(screen.Shape(-4.9, 1).x(), row), colors::Red);
    EXPECT_EQ(image.Pixel(screen.Shape(4.9, 1).x(), row), colors::Red);
    EXPECT_NE(image.Pixel(screen.Shape(0, 2).x(), screen.Shape(0, 2).y()), colors::Red)
        << "nothing between the level lines";
    EXPECT_EQ(screen.LMap().image().copy(screen.DestRect().toQRect()), screen.Image1().image());
}

} // namespace
} // namespace kivo

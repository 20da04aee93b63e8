#include "graph/graph_run_view.h"

#include "graph/graph_screen.h"
#include "solver/run.h"

#include "common/recording_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace kivo {
namespace {

// The run's computing takes no time on this clock, so events are serviced only per row
// drawn, however loaded the machine is.
const RunClock stillClock = [] { return std::chrono::steady_clock::time_point{}; };

constexpr Color kMagenta = 0x00FF00FF;

using test::CountingPump;
using test::RecordingPause;

// A pursuit window (a square rectangle) with the pursued point and the pursuer far apart.
class PursuitDrawingTest : public ::testing::Test {
protected:
    std::unique_ptr<ProblemState> state = std::make_unique<ProblemState>();
    ProblemState& s = *state;
    CountingPump pump;
    RecordingPause pause;
    GraphScreen screen{s, &pump, &pause};
    GraphRunView view{screen};

    void SetUp() override {
        s.Choice = '4';
        s.M = 4;
        First(s, 1440, 900);
        screen.Second();
        screen.ScreenSetup();
        s.DColor = colors::Green;
        s.DrawSpeed = 7;
        pump.calls = 0;
        pause.pauses.clear();
    }

    // The start of a pursuit run: TMP at the initial points and the pen at the pursued point.
    void start(double x1, double x2, double x3, double x4) {
        s.TMP1 = x1;
        s.TMP2 = x2;
        s.TMP3 = x3;
        s.TMP4 = x4;
        view.PurPlotPoint(x3, x4);
        view.PurPlotPoint(x1, x2);
    }

    int countAll(const DrawingSurface& d, Color c) const {
        int n = 0;
        for (int y = 0; y < d.Height(); ++y)
            for (int x = 0; x < d.Width(); ++x)
                if (d.Pixel(x, y) == c) ++n;
        return n;
    }
};

TEST_F(PursuitDrawingTest, WithoutBlinkingAStepPausesFourTimes) {
    start(-3, 2, -3, -2);
    view.Trajectories1(-2, 2, -2.5, -1.5);
    EXPECT_EQ(pause.pauses, std::vector<int>(4, 7));
    EXPECT_EQ(pump.calls, 2);
    EXPECT_EQ(s.TMP1, -2);
    EXPECT_EQ(s.TMP2, 2);
    EXPECT_EQ(s.TMP3, -2.5);
    EXPECT_EQ(s.TMP4, -1.5);
    // The pursued path in magenta, the pursuer's in DColor; the pen waits at the pursued point.
    EXPECT_GT(countAll(screen.Image1(), kMagenta), 0);
    EXPECT_GT(countAll(screen.Image1(), colors::Green), 0);
    EXPECT_EQ(screen.Image1().PenPos(), screen.Shape(-2, 2));
    EXPECT_EQ(screen.Image1().PenColor(), kMagenta);
}

TEST_F(PursuitDrawingTest, WithBlinkingAStepPausesTenTimes) {
    start(-3, 2, -3, -2);
    view.Trajectories2(-2, 2, -2.5, -1.5);
    EXPECT_EQ(pause.pauses, std::vector<int>(10, 7));
    EXPECT_EQ(pump.calls, 8);
    EXPECT_EQ(s.TMP3, -2.5);
    EXPECT_EQ(screen.Image1().PenPos(), screen.Shape(-2, 2));
    EXPECT_EQ(screen.Image1().PenColor(), s.DColor); // PlotPoint leaves DColor
}

TEST_F(PursuitDrawingTest, PausesIgnoreSpeedUp) {
    s.SpeedUp = true;
    s.DrawSpeed = 0;
    start(-3, 2, -3, -2);
    view.Trajectories1(-2, 2, -2.5, -1.5);
    EXPECT_EQ(pause.pauses, std::vector<int>(4, 0));
}

TEST_F(PursuitDrawingTest, BlinkingMarksAreErasedWithoutATrace) {
    // The same step drawn with and without the marks leaves the same picture: every mark was
    // written again in ColorBack and the segments drawn again over it.
    start(-3, 2, 3, -2);
    view.Trajectories1(-2, 2.5, 2.5, -1.5);
    const QImage plain = screen.Image1().image();

    screen.ScreenSetup();
    start(-3, 2, 3, -2);
    view.Trajectories2(-2, 2.5, 2.5, -1.5);
    EXPECT_EQ(screen.Image1().image(), plain);
}

TEST_F(PursuitDrawingTest, MarkIsShownCentredOnThePointForOnePause) {
    start(0, 0, 3, 3);
    const DrawingSurface& img = screen.Image1();
    int magentaWhileShown = -1;
    QRect markBox;
    struct PeekingPause : Pause {
        std::function<void()> peek;
        int calls = 0;
        void Delay(int) override {
            // The first pause follows the segment, the second the mark written after it.
            if (++calls == 2) peek();
        }
    } peeking;
    peeking.peek = [&] {
        // At the first pause the pursued point's mark is on the picture.
        int n = 0;
        QRect box;
        const QPoint p = screen.Shape(1, 0);
        for (int y = p.y() - 15; y <= p.y() + 15; ++y)
            for (int x = p.x() - 15; x <= p.x() + 15; ++x)
                if (img.Pixel(x, y) == kMagenta && y != p.y() && y != p.y() - 1 && y != p.y() + 1) {
                    ++n;
                    box |= QRect(x, y, 1, 1);
                }
        magentaWhileShown = n;
        markBox = box;
    };
    screen.setPause(&peeking);
    view.Trajectories2(1, 0, 2.5, 2.5);
    EXPECT_GT(magentaWhileShown, 4);
    const QPoint p = screen.Shape(1, 0);
    EXPECT_NEAR(markBox.center().x(), p.x(), 3);
    EXPECT_NEAR(markBox.center().y(), p.y(), 3);
}

TEST_F(PursuitDrawingTest, RunViewPlotPointAndSketchDrawTheCurve) {
    s.Choice = '1';
    First(s, 1440, 900);
    screen.Second();
    screen.ScreenSetup();
    pause.pauses.clear();
    s.DrawSpeed = 0;
    s.DColor = colors::Red; // not the colour of the ticks
    view.PlotPoint(0, 1);
    view.Sketch(1, 1);
    view.ProcessEvents();
    EXPECT_EQ(pause.pauses, std::vector<int>{0});
    EXPECT_GE(pump.calls, 1);
    EXPECT_GT(countAll(screen.Image1(), s.DColor), 10);
}

// The "Draw" command of a fresh one-equation problem through the engine: X1' = 0 from 0,
// 50 steps over 0..5, drawn along X1 = 0 from t = 0 to t = 4.9 (the last row is not drawn).
TEST(DrawnRun, DefaultProblemIsDrawnFromZeroToTheLastDrawnStep) {
    auto state = std::make_unique<ProblemState>();
    ProblemState& s = *state;
    s.Choice = '1';
    s.M = 1;
    First(s, 1440, 900);
    RecordingPause pause;
    CountingPump pump;
    GraphScreen screen(s, &pump, &pause);
    screen.Second();
    // A window reaching past the end of the domain, so that the end of the curve shows.
    s.MaxX = 6;
    screen.ScreenSetup();
    s.DColor = colors::Red; // unlike ticks and axes
    s.DrawSpeed = 0;
    GraphRunView view(screen);
    pump.calls = 0;
    s.Drawing = true;
    Evaluate(s, view, stillClock);
    EXPECT_EQ(s.SolutionList.size(), 51u);
    EXPECT_EQ(pause.pauses.size(), 49u); // one pause per segment, rows 2..50
    EXPECT_GE(pump.calls, 49);

    const DrawingSurface& img = screen.Image1();
    const int row = screen.Shape(0, 0).y();
    const int from = screen.Shape(0, 0).x();
    const int to = screen.Shape(4.9, 0).x();
    int first = img.Width(), last = -1;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x)
            if (img.Pixel(x, y) == colors::Red) {
                EXPECT_LE(std::abs(y - row), 1) << x << "," << y;
                first = std::min(first, x);
                last = std::max(last, x);
            }
    EXPECT_NEAR(first, from, 1);
    EXPECT_NEAR(last, to, 1);
    EXPECT_LT(last, screen.Shape(5, 0).x() - 2);
    for (int x = from + 1; x < to; ++x)
        EXPECT_TRUE(img.Pixel(x, row) == colors::Red || img.Pixel(x, row - 1) == colors::Red ||
                    img.Pixel(x, row + 1) == colors::Red)
            << x;
}

TEST(DrawnRun, CancelDrawStopsAtTheNextPoint) {
    auto state = std::make_unique<ProblemState>();
    ProblemState& s = *state;
    s.Choice = '1';
    s.M = 1;
    First(s, 1440, 900);
    struct CancellingPump : EventPump {
        ProblemState* s = nullptr;
        int calls = 0;
        void ProcessEvents() override {
            if (++calls == 10) s->Drawing = false; // the Cancel Draw button, pressed while drawing
        }
    } pump;
    pump.s = &s;
    RecordingPause pause;
    GraphScreen screen(s, &pump, &pause);
    screen.Second();
    screen.ScreenSetup();
    pump.calls = 0;
    GraphRunView view(screen);
    s.Drawing = true;
    Evaluate(s, view, stillClock);
    EXPECT_TRUE(s.Drawing); // set on again by the cancelled run
    EXPECT_EQ(pause.pauses.size(), 9u);
}

} // namespace
} // namespace kivo

#include "graph/function_commands.h"

#include "base/problem_state.h"
#include "graph/drawing_surface.h"
#include "graph/graph_run_view.h"
#include "graph/graph_screen.h"
#include "solver/messages.h"

#include "common/recording_clock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kivo {
namespace {

using test::RecordingPause;

struct RecordingMessages : MessageSink {
    std::vector<std::string> texts;
    void ShowMessage(const std::string& text) override { texts.push_back(text); }
};

/// Lets events run as the window would, and presses "Cancel Draw" on the given call.
struct CancellingPump : EventPump {
    ProblemState* state = nullptr;
    int cancelAt = 0;
    int calls = 0;
    void ProcessEvents() override {
        if (++calls == cancelAt) state->Drawing = false;
    }
};

// A one-equation graph on a 1440 x 900 screen, cleared as showing the window does.
class FunctionCommandsTest : public ::testing::Test {
protected:
    std::unique_ptr<ProblemState> state = std::make_unique<ProblemState>();
    ProblemState& s = *state;
    CancellingPump pump;
    RecordingPause pause;
    RecordingMessages messages;
    GraphScreen screen{s, &pump, &pause};
    GraphRunView view{screen};

    void SetUp() override { open('1'); }

    void open(char choice) {
        s.Choice = choice;
        s.M = choice == '1' ? 1 : 2;
        First(s, 1440, 900);
        s.Messages = &messages;
        pump.state = &s;
        screen.Second();
        screen.ScreenSetup();
        s.DrawSpeed = 7;
        s.DColor = colors::Green;
        pause.pauses.clear();
        pump.calls = 0;
    }

    int countAll(const DrawingSurface& d, Color c) const {
        int n = 0;
        for (int y = 0; y < d.Height(); ++y)
            for (int x = 0; x < d.Width(); ++x)
                if (d.Pixel(x, y) == c) ++n;
        return n;
    }
    bool drawnNear(const DrawingSurface& d, double x, double y, Color c) const {
        const QPoint p = screen.Shape(x, y);
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const int px = p.x() + dx, py = p.y() + dy;
                if (px >= 0 && py >= 0 && px < d.Width() && py < d.Height() && d.Pixel(px, py) == c)
                    return true;
            }
        return false;
    }
};

TEST_F(FunctionCommandsTest, DrawYDrawsInTheDrawingColourAndComposes) {
    s.SFunc = "t-2";
    screen.SaveTheGraph(); // what composing alone lets run
    const int composing = pump.calls;
    pump.calls = 0;
    EXPECT_EQ(DrawY(screen, view), FunctionDrawing::Done);
    EXPECT_FALSE(s.Drawing);
    EXPECT_TRUE(s.FunctionCalled);
    EXPECT_EQ(s.FunctionList.size(), 52u);
    for (double t : {0.5, 2.0, 4.5}) {
        EXPECT_TRUE(drawnNear(screen.Image1(), t, t - 2, colors::Green)) << "t = " << t;
        EXPECT_TRUE(drawnNear(screen.PicMap(), t, t - 2, colors::Green)) << "t = " << t;
    }
    // One pause of the draw speed per segment, events once per point after the first.
    EXPECT_EQ(pause.pauses, std::vector<int>(51, 7));
    EXPECT_EQ(pump.calls, 50 + composing);
    EXPECT_TRUE(messages.texts.empty());
}

TEST_F(FunctionCommandsTest, DrawingsAreRefusedUnlessTheHorizontalAxisIsT) {
    open('2'); // X2 against X1
    s.SFunc = "t";
    s.FunctionList = {"kept"};
    const QImage before = screen.Image1().image();

    EXPECT_EQ(DrawY(screen, view), FunctionDrawing::Refused);
    EXPECT_EQ(DrawZ(screen, view), FunctionDrawing::Refused);
    EXPECT_EQ(messages.texts,
              std::vector<std::string>(2, std::string(kHorizontalAxisMustBeTMessage)));
    EXPECT_EQ(screen.Image1().image(), before);
    EXPECT_EQ(s.FunctionList, std::vector<std::string>{"kept"});
    EXPECT_FALSE(s.FunctionCalled);
    EXPECT_FALSE(s.Drawing);

    s.HorAns = 0; // t across: both draw
    EXPECT_EQ(DrawY(screen, view), FunctionDrawing::Done);
    EXPECT_EQ(DrawZ(screen, view), FunctionDrawing::Done);
    EXPECT_EQ(messages.texts.size(), 2u);
}

TEST_F(FunctionCommandsTest, ACancelledDrawingLeavesDrawingClear) {
    s.SFunc = "t";
    pump.cancelAt = 5;
    EXPECT_EQ(DrawY(screen, view), FunctionDrawing::Cancelled);
    EXPECT_FALSE(s.Drawing) << "the mouse and the Draw button must work again";
    EXPECT_EQ(s.FunctionList.size(), 5u);

    pump.calls = 0;
    EXPECT_EQ(DrawZ(screen, view), FunctionDrawing::Cancelled);
    EXPECT_FALSE(s.Drawing);
    EXPECT_FALSE(s.SpeedUp);
}

TEST_F(FunctionCommandsTest, DrawZPausesOneMillisecondPerSegmentWhateverTheSpeed) {
    s.DrawSpeed = 80;
    EXPECT_EQ(DrawZ(screen, view), FunctionDrawing::Done);
    ASSERT_FALSE(pause.pauses.empty());
    EXPECT_EQ(pause.pauses, std::vector<int>(pause.pauses.size(), 1));
    EXPECT_FALSE(s.SpeedUp);
    EXPECT_FALSE(s.Drawing);
    // Z = 2 on the first half unit of each period, 0 on the rest.
    EXPECT_TRUE(drawnNear(screen.Image1(), 0.25, 2, colors::Green));
    EXPECT_TRUE(drawnNear(screen.Image1(), 3, 0, colors::Green));
    EXPECT_TRUE(drawnNear(screen.PicMap(), 3, 0, colors::Green));
}

TEST_F(FunctionCommandsTest, AFailingZShowsItsErrorOnce) {
    s.Z2Str = "sqrt(t-3)";
    EXPECT_EQ(DrawZ(screen, view), FunctionDrawing::FormulaError);
    EXPECT_EQ(messages.texts, std::vector<std::string>{kZErrorMessage});
    EXPECT_FALSE(s.Drawing);
    EXPECT_FALSE(s.SpeedUp);
}

// ---------------------------------------------------------------------------------------
// The Z editor's sample sketches

constexpr Color kTeal = 0x00808000;
constexpr Color kRed = 0x000000FF;
constexpr Color kGreen = 0x0000FF00;
constexpr Color kYellow = 0x0000FFFF;

struct PixelCase {
    int x, y;
    Color left, right;
};

TEST(DrawZSamples, DrawBothSketchesAsDesigned) {
    DrawingSurface left, right;
    DrawZSamples(left, right);
    ASSERT_EQ(left.Width(), 178);
    ASSERT_EQ(left.Height(), 90);
    ASSERT_EQ(right.Width(), 178);
    ASSERT_EQ(right.Height(), 90);

    const PixelCase cases[] = {
        {5, 5, kTeal, kTeal},      // background
        {90, 0, kRed, kRed},       // frame, top
        {0, 45, kRed, kRed},       // frame, left
        {177, 45, kTeal, kTeal},   // the frame's right and bottom lie outside the picture
        {90, 89, kTeal, kTeal},    //
        {30, 60, kRed, kYellow},   // left axis; right: the first piece on it
        {30, 40, kTeal, kRed},     // right axis
        {100, 61, kRed, kTeal},    // left tick at the cut
        {100, 62, kRed, kTeal},    //
        {60, 41, kTeal, kRed},     // right tick at the cut
        {160, 42, kTeal, kRed},    // right tick at the period
        {160, 62, kRed, kTeal},    // left tick at the period
        {56, 40, kYellow, kRed},   // left first piece (12,60)-(100,20) at its middle
        {130, 40, kYellow, kRed},  // left second piece, right axis
        {36, 60, kRed, kYellow},   // right first piece on its own level
        {110, 25, kTeal, kYellow}, // right second piece (60,40)-(160,10) at its middle
    };
    for (const PixelCase& c : cases) {
        EXPECT_EQ(left.Pixel(c.x, c.y), c.left) << "left (" << c.x << ", " << c.y << ")";
        EXPECT_EQ(right.Pixel(c.x, c.y), c.right) << "right (" << c.x << ", " << c.y << ")";
    }
}

/// The green columns of a sample between x0 and x1, below the axis.
std::pair<int, int> greenSpan(const DrawingSurface& d, int x0, int x1, int top) {
    int first = -1, last = -1;
    for (int x = x0; x <= x1; ++x)
        for (int y = top; y < d.Height(); ++y)
            if (d.Pixel(x, y) == kGreen) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

TEST(DrawZSamples, LabelsHangFromTheTicksCentredOnCutAndPeriod) {
    DrawingSurface left, right;
    DrawZSamples(left, right);
    struct Label {
        const DrawingSurface* d;
        int from, to, top, centre;
    };
    // "Cut" under x = 100 (left) and x = 60 (right), "Period" under x = 150.
    for (const Label& l : {Label{&left, 80, 120, 63, 100}, Label{&right, 40, 80, 43, 60},
                           Label{&left, 125, 177, 63, 150}, Label{&right, 125, 177, 43, 150}}) {
        const auto [first, last] = greenSpan(*l.d, l.from, l.to, l.top);
        ASSERT_GE(first, 0);
        EXPECT_NEAR((first + last) / 2.0, l.centre, 2.5);
        // Nothing green above the tick's end.
        for (int y = 0; y < l.top; ++y)
            for (int x = l.from; x <= l.to; ++x)
                ASSERT_NE(l.d->Pixel(x, y), kGreen) << x << ", " << y;
    }
    // "0" starts at the first tick.
    EXPECT_EQ(greenSpan(left, 10, 30, 63).first >= 12, true);
    EXPECT_LE(greenSpan(left, 10, 30, 63).first, 14);
}

} // namespace
} // namespace kivo

/*
 * Checks the colour commands of the graph window against a GraphScreen whose surfaces are read
 * back pixel by pixel. The fixture opens the window through First, Second and ScreenSetup, in that
 * order, on one ProblemState that the screen, the commands and the assertions share. A command
 * takes its colour from a palette number or from a ColorPicker callback, which FakePicker supplies
 * with a preset answer. The outcome is then judged by the colour fields of the state, by NewColor,
 * and by counting pixels of one colour on the surfaces.
 */
#include "graph/graph_colors.h"

#include "graph/graph_run_view.h"
#include "graph/graph_screen.h"

#include "common/recording_clock.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

namespace kivo {
namespace {

using test::CountingPump;
using test::RecordingPause;

// Red sits in the low byte and blue in the high one, the reverse of the usual RGB order: kOrange
// is red 0xFF, green 0xA5, blue 0.
constexpr Color kYellow = 0x0000FFFF;
constexpr Color kOrange = 0x0000A5FF;

// A picker that answers with a fixed colour (none: cancelled) and records what it was shown.
struct FakePicker {
    std::optional<Color> answer;
    std::vector<Color> shown;
    std::function<void()> whilePicking;
    // The returned callback points back to this object, so the FakePicker must outlive it, and a
    // later change of answer takes effect in a callback already handed out. The current colour is
    // recorded before whilePicking runs.
    ColorPicker picker() {
        return [this](Color current) {
            shown.push_back(current);
            if (whilePicking) whilePicking();
            return answer;
        };
    }
};

// A one-equation graph window on a 1440 x 900 screen, cleared as showing it does.
class GraphColorsTest : public ::testing::Test {
protected:
    // The order of these members matters: s refers into state, and screen is built from s, pump
    // and pause, so it is declared last and destroyed first.
    std::unique_ptr<ProblemState> state = std::make_unique<ProblemState>();
    ProblemState& s = *state;
    CountingPump pump;
    RecordingPause pause;
    GraphScreen screen{s, &pump, &pause};

    void SetUp() override { open('1'); }

    // Choice and M are in place before First receives the state. A test may call this again to
    // reopen the window as another kind of problem, as the pursuit test does with '4', which gives
    // M = 4.
    void open(char choice) {
        s.Choice = choice;
        s.M = choice == '4' ? 4 : 1;
        First(s, 1440, 900);
        screen.Second();
        screen.ScreenSetup();
    }

    // The match is exact, so a pixel blended with its surroundings would not be counted.
    int count(const DrawingSurface& d, Color c) const {
        int n = 0;
        for (int y = 0; y < d.Height(); ++y)
            for (int x = 0; x < d.Width(); ++x)
                if (d.Pixel(x, y) == c) ++n;
        return n;
    }
    // A point of the rectangle away from axes, ticks and names.
    Color middleOfAQuadrant() const { return screen.Image1().Pixel(150, 100); }
};

TEST_F(GraphColorsTest, ThePaletteButtonsSetTheDrawingColour) {
    const Color expected[] = {0xFF0000, 0x008000, 0x800080, 0x0000FF, 0x00FF00, 0xFFFFFF};
    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE(k);
        // Both start away from white, so finding them white afterwards proves that the palette
        // command set them and not that they were so already.
        s.PColor = s.BColor = kYellow;
        ChoosePaletteColor(screen, k);
        EXPECT_EQ(s.DColor, expected[k - 1]);
        EXPECT_EQ(s.PColor, colors::White);
        EXPECT_EQ(s.BColor, colors::White);
        for (int i = 1; i <= 6; ++i)
            EXPECT_EQ(s.DrawColor[i], expected[i - 1]) << i;
    }
}

TEST_F(GraphColorsTest, NewColorTellsWhetherTheLastChoiceChangedTheColour) {
    struct Step {
        const char* what;
        std::function<void()> choose;
        bool newColor;
        Color dColor;
    };
    FakePicker picker;
    // The steps depend on their order, since NewColor compares with the DColor that the step
    // before left behind. Cancelling comes right after a real change, so NewColor has to go back
    // from true to false.
    const std::vector<Step> steps = {
        {"Red while blue", [&] { ChoosePaletteColor(screen, 4); }, true, colors::Red},
        {"Red again", [&] { ChoosePaletteColor(screen, 4); }, false, colors::Red},
        {"Others, the same red",
         [&] {
             picker.answer = colors::Red;
             ChangeDrawColor(screen, picker.picker());
         },
         false, colors::Red},
        {"Others, orange",
         [&] {
             picker.answer = kOrange;
             ChangeDrawColor(screen, picker.picker());
         },
         true, kOrange},
        {"Others, cancelled",
         [&] {
             picker.answer.reset();
             ChangeDrawColor(screen, picker.picker());
         },
         false, kOrange},
        {"Green", [&] { ChoosePaletteColor(screen, 2); }, true, colors::Green},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.choose();
        EXPECT_EQ(s.NewColor, step.newColor);
        EXPECT_EQ(s.DColor, step.dColor);
    }
    // The picker was preset with the colour in force each time.
    EXPECT_EQ(picker.shown, (std::vector<Color>{colors::Red, colors::Red, kOrange}));
}

// Runs one scenario over four commands by pairing each function with a pointer to the state field
// it should change. From the second case on, NewColor is still true from the case before, so the
// cancelled call must clear it.
TEST_F(GraphColorsTest, EachPickerCommandPresetsAndStoresItsOwnColour) {
    struct Case {
        const char* what;
        void (*command)(GraphScreen&, const ColorPicker&);
        Color ProblemState::*field;
    } cases[] = {
        {"Others", ChangeDrawColor, &ProblemState::DColor},
        {"TickMarks", ChangeTickColor, &ProblemState::ColorTick},
        {"Axes Color", ChangeAxesColor, &ProblemState::ColorAxes},
        {"FontColor", ChangeFontColor, &ProblemState::ColorFont},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Color before = s.*c.field;
        FakePicker cancelled;
        c.command(screen, cancelled.picker());
        EXPECT_EQ(cancelled.shown, std::vector<Color>{before});
        EXPECT_EQ(s.*c.field, before);
        EXPECT_FALSE(s.NewColor);

        FakePicker picked;
        picked.answer = kOrange;
        c.command(screen, picked.picker());
        EXPECT_EQ(s.*c.field, kOrange);
        EXPECT_TRUE(s.NewColor);
        // The rest of the colours stay.
        for (Color ProblemState::*other : {&ProblemState::DColor, &ProblemState::ColorTick,
                                           &ProblemState::ColorAxes, &ProblemState::ColorFont})
            if (other != c.field) {
                EXPECT_NE(s.*other, kOrange);
            }
        // Without putting the colour back, the next case would find orange in a field it expects
        // to be untouched.
        s.*c.field = before;
    }
}

TEST_F(GraphColorsTest, AxesTicksAndTextsAreRedrawnInTheirNewColours) {
    FakePicker red;
    red.answer = colors::Red;
    // Red must be absent at first, or the later count would not measure the axes alone.
    ASSERT_EQ(count(screen.Image1(), colors::Red), 0);
    ChangeAxesColor(screen, red.picker());
    // The axes through the middle: one line each way, dash-dotted.
    const int axesPixels = count(screen.Image1(), colors::Red);
    // The rectangle is 776 x 466 pixels, so two solid axes would cover about 1242; the bound of
    // 600 leaves room for the gaps of the dash-dotted line.
    EXPECT_GT(axesPixels, 600);
    // Composed: the full graph shows them too.
    EXPECT_GE(count(screen.LMap(), colors::Red), axesPixels);

    FakePicker green;
    green.answer = colors::Green;
    ChangeTickColor(screen, green.picker());
    EXPECT_GT(count(screen.Image1(), colors::Green), 40); // 2 x 11 ticks of 6 pixels

    FakePicker orange;
    orange.answer = kOrange;
    // Gives the strip beside the graph a label, so that Image2 has text to count in the new
    // colour.
    s.VertStr = "Height";
    ChangeFontColor(screen, orange.picker());
    EXPECT_GT(count(screen.Image1(), kOrange), 10);  // the names t and X1
    EXPECT_GT(count(screen.Image2(), kOrange), 20);  // the vertical label
    EXPECT_EQ(screen.Window().FontColor(), kOrange); // the outer numbers
    EXPECT_GT(count(screen.LMap(), kOrange), 100);
}

TEST_F(GraphColorsTest, ANewBackgroundRebuildsTheGraphAndRedrawsTheSolution) {
    FakePicker yellow;
    yellow.answer = kYellow;
    // Any value other than 0 and 3 serves here: the command must drop it to 0 for both callbacks
    // and leave 3 at the end, not the 40 it found.
    s.DrawSpeed = 40;
    std::vector<int> speeds;
    yellow.whilePicking = [&] { speeds.push_back(s.DrawSpeed); };
    int redraws = 0;
    // The redraw callback runs inside the command, after the rectangle has been repainted, so its
    // own check already sees yellow.
    const bool changed = ChangeBackgroundColor(screen, yellow.picker(), [&] {
        ++redraws;
        speeds.push_back(s.DrawSpeed);
        EXPECT_EQ(middleOfAQuadrant(), kYellow); // drawn on the new background
    });
    EXPECT_TRUE(changed);
    EXPECT_TRUE(s.NewColor);
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(speeds, (std::vector<int>{0, 0})); // no pause while picking and redrawing
    EXPECT_EQ(s.DrawSpeed, 3);
    EXPECT_EQ(s.BColor, kYellow);
    EXPECT_EQ(middleOfAQuadrant(), kYellow);
    EXPECT_GT(count(screen.Image1(), s.ColorAxes), 600); // axes drawn again
    EXPECT_EQ(screen.PicMap().Pixel(150, 100), kYellow); // and composed
    // The erasing colour of the pursuit marks is not the background.
    EXPECT_EQ(s.ColorBack, colors::White);
}

TEST_F(GraphColorsTest, TheSameOrNoBackgroundRedrawsNothingAndStillEndsAtSpeed3) {
    // Two ways to change nothing: picking the white that is already the background, and
    // cancelling.
    for (std::optional<Color> answer :
         {std::optional<Color>(colors::White), std::optional<Color>()}) {
        s.DrawSpeed = 80;
        const QImage before = screen.Image1().image();
        FakePicker picker;
        picker.answer = answer;
        int redraws = 0;
        EXPECT_FALSE(ChangeBackgroundColor(screen, picker.picker(), [&] { ++redraws; }));
        EXPECT_EQ(redraws, 0);
        EXPECT_FALSE(s.NewColor);
        EXPECT_EQ(s.DrawSpeed, 3);
        EXPECT_EQ(screen.Image1().image(), before);
    }
}

TEST_F(GraphColorsTest, APaletteChoiceTurnsALaterBackgroundWhiteWithoutRepainting) {
    FakePicker yellow;
    yellow.answer = kYellow;
    ChangeBackgroundColor(screen, yellow.picker());
    // This sets BColor to white but leaves the pixels alone, so state and picture disagree until
    // ScreenSetup paints from BColor.
    ChoosePaletteColor(screen, 2); // "Green"
    EXPECT_EQ(s.BColor, colors::White);
    EXPECT_EQ(s.DColor, colors::Green);
    EXPECT_EQ(middleOfAQuadrant(), kYellow); // the graph is not repainted
    screen.ScreenSetup();                    // later drawing uses white
    EXPECT_EQ(middleOfAQuadrant(), colors::White);
}

TEST_F(GraphColorsTest, WhiteEraseDrawsWhiteAfterAColouredBackground) {
    FakePicker yellow;
    yellow.answer = kYellow;
    ChangeBackgroundColor(screen, yellow.picker());
    ChoosePaletteColor(screen, 6);
    EXPECT_EQ(s.DColor, colors::White);
    // The pen is now white while the rectangle is still yellow, because a palette choice does not
    // repaint.
    screen.PlotPoint(-2.5, 2.5);
    screen.Sketch(-1, 1);
    EXPECT_GT(count(screen.Image1(), colors::White), 20); // a white stroke on yellow
}

TEST_F(GraphColorsTest, PursuitMarksAreErasedInWhiteOnAColouredBackground) {
    open('4');
    FakePicker yellow;
    yellow.answer = kYellow;
    ChangeBackgroundColor(screen, yellow.picker());
    s.DColor = colors::Green;
    GraphRunView view(screen);
    // These are the same two points that are marked next, (-3, 2) and (3, -2), so the step taken
    // by Trajectories2 starts where the marks stand.
    s.TMP1 = -3, s.TMP2 = 2, s.TMP3 = 3, s.TMP4 = -2;
    view.PurPlotPoint(3, -2);
    view.PurPlotPoint(-3, 2);
    view.Trajectories2(-2, 2.5, 2.5, -1.5);
    // Where the marks stood, white letters remain on the yellow.
    EXPECT_GT(count(screen.Image1(), colors::White), 10);
}

TEST_F(GraphColorsTest, SaveToGraphFillsTheRectangleAndRedrawsTheStrip) {
    // A red diagonal gives SaveToGraph something to wipe out; none of it may survive the fill.
    screen.Image1().SetPenColor(colors::Red);
    screen.Line(0, 0, 700, 400);
    s.BColor = kOrange;
    s.VertStr = "Speed";
    SaveToGraph(screen);
    EXPECT_EQ(count(screen.Image1(), colors::Red), 0);
    EXPECT_EQ(screen.Image1().Width(), s.FRight - s.FLeft - 2);
    EXPECT_EQ(screen.Image1().Height(), s.FLo - s.FHi - 2);
    EXPECT_EQ(middleOfAQuadrant(), kOrange);
    EXPECT_GT(count(screen.Image2(), s.ColorFont), 20);
    EXPECT_EQ(screen.Window().PenColor(), s.DColor);
}

} // namespace
} // namespace kivo

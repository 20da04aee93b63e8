/*
 * Tests the record of drawings, the scene, that a graph window keeps. Drawn again at the same view
 * it must give the live pictures pixel for pixel, and a new view or background must leave what
 * drawing afresh there would leave. Graph opens a window over a ProblemState that the tests alter
 * directly between commands, and Pictures copies three surfaces so that two moments or two windows
 * can be compared. ScreenSetup empties the scene and the view history, so settings that need it
 * come before the drawings.
 */
#include "graph/graph_scene.h"

#include "graph/function_commands.h"
#include "graph/graph_colors.h"
#include "graph/graph_commands.h"
#include "graph/graph_images.h"
#include "graph/graph_run_view.h"
#include "graph/graph_screen.h"
#include "graph/graph_view.h"
#include "graph/phase_drawing.h"

#include "common/recording_clock.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kivo {
namespace {

using test::RecordingPause;

/// A graph window of a mode on a 1920 x 1080 screen, shown as the main menu shows it, with
/// a pause that records instead of sleeping.
struct Graph {
    // Members are built in this order and destroyed in reverse: s refers into state, and screen
    // works on s and pause, so both must come before it and outlive it.
    std::unique_ptr<ProblemState> state = std::make_unique<ProblemState>();
    ProblemState& s = *state;
    RecordingPause pause;
    GraphScreen screen{s, nullptr, &pause};

    // Chosen learns the mode through s alone, so Choice and M are set first. The equations must be
    // in place before ShowProblem. EquationText counts from 1, so equations[0] becomes the right
    // side of X1'.
    Graph(char choice, int m, const std::vector<std::string>& equations = {}) {
        s.Choice = choice;
        s.M = m;
        Chosen(s, 1920, 1080);
        for (std::size_t i = 0; i < equations.size(); ++i)
            s.EquationText(static_cast<int>(i) + 1) = equations[i];
        ShowProblem(screen);
    }

    // Draws one solution from the values now in s, with a new view for the run. Tests make several
    // different curves by changing s.Init or s.DColor between calls; Init is indexed from 1 like
    // the variables.
    void run() {
        GraphRunView view(screen);
        DrawSolution(screen, view);
    }
    // Stands in for a colour dialog: the picker ignores the colour it is offered and answers c. It
    // holds c by value, so it stays valid after this call returns.
    ColorPicker colour(Color c) {
        return [c](Color) { return std::optional<Color>(c); };
    }
};

/// The pictures a drawing leaves: the graphing rectangle, its copy and the full graph.
struct Pictures {
    // QImage shares pixels between copies until one is written to, so these members keep the
    // picture of this moment while the surfaces are drawn on further.
    QImage image1, picMap, lMap;
    explicit Pictures(const GraphScreen& screen)
        : image1(screen.Image1().image()), picMap(screen.PicMap().image()),
          lMap(screen.LMap().image()) {}
};

// The comparison is exact, with no tolerance. The three checks are EXPECT, so one failure still
// lets the other pictures be reported, and wrapping == in EXPECT_TRUE keeps image contents out of
// the message.
void expectSamePictures(const Pictures& a, const Pictures& b) {
    EXPECT_TRUE(a.image1 == b.image1) << "the graphing rectangle differs";
    EXPECT_TRUE(a.picMap == b.picMap) << "the copy of the rectangle differs";
    EXPECT_TRUE(a.lMap == b.lMap) << "the full graph differs";
}

// A linear system with characteristic equation k*k + 0.3*k + 1 = 0, so k is about -0.15 +- 0.99i:
// solutions turn round the origin while shrinking slowly towards it.
const std::vector<std::string> kSpiral = {"X2", "-X1 - 0.3*X2"};
// Its equilibria have X2 = 0 and sin(X1) = 0, so for X1 in -5..5 there are three: -pi, 0 and pi.
const std::vector<std::string> kPendulum = {"X2", "-sin(X1) - 0.2*X2"};

// The name becomes part of the test's name, so it must be unique and hold letters and digits
// without spaces. The draw function gets a fresh Graph made from choice, m and equations.
struct ReplayCase {
    const char* name;
    char choice;
    int m;
    std::vector<std::string> equations;
    std::function<void(Graph&)> draw;
};

class SceneReplay : public ::testing::TestWithParam<ReplayCase> {};

// Drawn again at the same view, the scene gives the pictures the drawings gave live.
TEST_P(SceneReplay, DrawnAgainAtTheSameViewGivesThePicturesDrawnLive) {
    const ReplayCase& c = GetParam();
    Graph g(c.choice, c.m, c.equations);
    c.draw(g);
    // Without this check a drawing that did nothing would pass, since a blank graph equals a blank
    // graph.
    ASSERT_FALSE(g.screen.scene().empty());
    // Must be taken before DrawSceneAgain, which draws on the same surfaces.
    const Pictures live(g.screen);
    DrawSceneAgain(g.screen);
    expectSamePictures(live, Pictures(g.screen));
}

// Squares of 5 pixels, 8 across and 6 down. At (0, 0) the sum is 0, giving the blue; at (5, 0) it
// is 1, giving the yellow. The pattern makes a shifted or missing picture show up in the
// comparison.
QImage checkerPicture() {
    QImage picture(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, ((x / 5 + y / 5) % 2) ? qRgb(250, 200, 20) : qRgb(20, 90, 200));
    return picture;
}

INSTANTIATE_TEST_SUITE_P(
    EachDrawingKind, SceneReplay,
    ::testing::Values(
        ReplayCase{"PhasePlaneRun", '2', 2, kSpiral,
                   [](Graph& g) {
                       // The axes are chosen before ScreenSetup, and the run comes after it
                       // because ScreenSetup would empty the scene again.
                       g.s.HorAns = 1;
                       g.s.VerAns = 2;
                       g.screen.ScreenSetup();
                       g.s.Init[1] = 3;
                       g.s.Init[2] = 0;
                       g.run();
                   }},
        ReplayCase{"TwoRunsInTwoColours",
                   '1',
                   1,
                   {"-X1 + sin(t)"},
                   [](Graph& g) {
                       g.run();
                       // The colour changes between two runs, so the scene has to draw the earlier
                       // one in the colour it had then, not in the one current at replay.
                       ChoosePaletteColor(g.screen, 4);
                       g.s.Init[1] = 2;
                       g.run();
                   }},
        ReplayCase{"DirectionFieldThenRun", '2', 2, kSpiral,
                   [](Graph& g) {
                       // The run crosses the field's marks, so the pictures agree only if the
                       // replay keeps the order of the drawings.
                       DrawDirectionField(g.screen);
                       g.run();
                   }},
        ReplayCase{"Samples", '1', 1, {"X1*(1 - X1/4)"}, [](Graph& g) { DrawSamples(g.screen); }},
        ReplayCase{"NullclinesAndEquilibria", '2', 2, kPendulum,
                   [](Graph& g) {
                       NullclinesCommand(g.screen);
                       AllEquilibriaCommand(g.screen);
                       // The search starts at (0.1, 0.1), close to the pendulum's equilibrium at
                       // the origin.
                       FindEquilibriumCommand(g.screen, 0.1, 0.1);
                   }},
        ReplayCase{"YAndZ",
                   '1',
                   1,
                   {"X1"},
                   [](Graph& g) {
                       g.s.SFunc = "sin(2*t)";
                       GraphRunView view(g.screen);
                       DrawY(g.screen, view);
                       ChoosePaletteColor(g.screen, 2);
                       DrawZ(g.screen, view);
                   }},
        ReplayCase{"VerticalLineAndAxes",
                   '1',
                   1,
                   {"-X1"},
                   [](Graph& g) {
                       g.run();
                       g.s.XVert = 1.5;
                       DrawVerticalLine(g.screen);
                       RedrawAxes(g.screen);
                   }},
        ReplayCase{"PastedPictureUnderARun", '2', 2, kSpiral,
                   [](Graph& g) {
                       // The paste comes first, so the replay must put the picture back beneath
                       // the curve, not over it.
                       PasteGraph(g.screen, checkerPicture());
                       g.run();
                   }},
        ReplayCase{"ColourCommands", '2', 2, kSpiral,
                   [](Graph& g) {
                       g.run();
                       ChangeAxesColor(g.screen, g.colour(colors::Green));
                       ChangeTickColor(g.screen, g.colour(colors::Navy));
                       ChangeFontColor(g.screen, g.colour(colors::Maroon));
                       ChangeDrawColor(g.screen, g.colour(colors::Teal));
                       g.s.Init[1] = -2;
                       g.run();
                   }},
        ReplayCase{"NewBackground", '2', 2, kSpiral,
                   [](Graph& g) {
                       g.run();
                       ChangeBackgroundColor(g.screen, g.colour(colors::Cream), [&g] { g.run(); });
                   }},
        ReplayCase{"ErasingPaletteButton",
                   '1',
                   1,
                   {"-X1"},
                   [](Graph& g) {
                       g.run();
                       ChoosePaletteColor(g.screen, 6);
                       g.s.Init[1] = 0.5;
                       g.run();
                   }},
        ReplayCase{"PursuitWithBlinkingMarks",
                   '4',
                   4,
                   {},
                   [](Graph& g) {
                       // Blinking marks are drawn and erased during the run, so the replay has to
                       // end without a trace of them as well.
                       g.s.BlinkingOn = true;
                       g.run();
                   }},
        ReplayCase{"CancelledRunKeepsWhatWasDrawn", '2', 2, kSpiral,
                   [](Graph& g) {
                       // Clearing Drawing from inside a pause ends the run midway, as a button
                       // pressed during drawing would. The scene must then replay the drawn part
                       // and not the whole solution.
                       g.pause.onPause = [&g](int n) {
                           if (n == 40) g.s.Drawing = false; // Cancel Draw
                       };
                       g.run();
                       // The hook is removed so that no pause during the later replay can clear
                       // Drawing.
                       g.pause.onPause = nullptr;
                   }}),
    [](const ::testing::TestParamInfo<ReplayCase>& testCase) {
        return std::string(testCase.param.name);
    });

TEST(GraphSceneTest, ACancelledRunKeepsOnlyThePartThatWasDrawn) {
    Graph whole('2', 2, kSpiral);
    whole.run();
    Graph cancelled('2', 2, kSpiral);
    cancelled.pause.onPause = [&cancelled](int n) {
        if (n == 40) cancelled.s.Drawing = false;
    };
    cancelled.run();
    // A cancelled run still counts as one drawing in the scene.
    ASSERT_EQ(cancelled.screen.scene().size(), 1u);
    EXPECT_LT(cancelled.screen.scene().RunPoints().size(), whole.screen.scene().RunPoints().size());
    // The run pauses once per segment, so when the hook sees 40, about that many segments have
    // been reached and at least 40 points must be kept.
    EXPECT_GE(cancelled.screen.scene().RunPoints().size(), 40u);
}

// A new background draws the whole graph again on it: the pictures are those of the same
// drawings made on a graph that had the new background from its start. A picture opened or
// pasted over the rectangle was the old background: it goes, with what it covered.
TEST(GraphSceneTest, ANewBackgroundDrawsTheWholeGraphAgainOnIt) {
    // Used for both sides of the comparison, since nothing here is lost when the background
    // changes. It sets Init[1] itself before each run, so the starting value given in the loop
    // does not matter to it.
    const auto fieldRunsLineAndNullclines = [](Graph& g) {
        DrawDirectionField(g.screen);
        g.s.Init[1] = 3;
        g.run();
        g.s.DColor = colors::Red;
        g.s.Init[1] = -2;
        g.run();
        g.s.XVert = 1.5;
        DrawVerticalLine(g.screen);
        NullclinesCommand(g.screen);
    };
    // The first function draws on the old background, the second draws what should be left on the
    // new one. In the pasted case the run from 4 and the picture disappear, and the run from 1
    // stays.
    const struct {
        const char* what;
        std::function<void(Graph&)> draw, onTheNewBackground;
    } cases[] = {
        {"a field, two runs in two colours, a vertical line, nullclines",
         fieldRunsLineAndNullclines, fieldRunsLineAndNullclines},
        {"a run on a pasted picture, then another run",
         [](Graph& g) {
             g.run();
             PasteGraph(g.screen, checkerPicture());
             g.s.Init[1] = 1;
             g.run();
         },
         [](Graph& g) {
             g.s.Init[1] = 1;
             g.run();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Graph g('2', 2, kSpiral);
        g.s.Init[1] = 4;
        c.draw(g);
        ASSERT_TRUE(ChangeBackgroundColor(g.screen, g.colour(colors::Cream)));

        Graph fresh('2', 2, kSpiral);
        fresh.s.BColor = colors::Cream;
        // The new BColor takes effect when ScreenSetup fills the blank graph, so this has to come
        // after it and before any drawing.
        fresh.screen.ScreenSetup();
        fresh.s.Init[1] = 4;
        c.onTheNewBackground(fresh);
        expectSamePictures(Pictures(fresh.screen), Pictures(g.screen));
        EXPECT_EQ(g.s.BColor, colors::Cream);
    }
}

TEST(GraphSceneTest, ANewGraphEmptiesTheSceneAndItsHistory) {
    Graph g('2', 2, kSpiral);
    g.run();
    DrawDirectionField(g.screen);
    ASSERT_EQ(g.screen.scene().size(), 2u);
    // Puts one view into the history, so that the checks below show it being emptied and not
    // merely empty from the start.
    ASSERT_EQ(ZoomAbout(g.screen, 0, 0, 2, 2), ViewChange::Changed);
    g.screen.ScreenSetup(); // Clear Screen
    EXPECT_TRUE(g.screen.scene().empty());
    EXPECT_EQ(g.screen.scene().historySize(), 0u);
    EXPECT_EQ(ViewBack(g.screen), ViewChange::Unchanged);
}

// ---------------------------------------------------------------------------------------
// Views

TEST(GraphViewTest, ZoomKeepsThePointWhereItIs) {
    const GraphView v{-5, 5, -5, 5};
    // Distances from the fixed point are divided by the factor: MinX = 1 + (-5 - 1) / 4 = -0.5 and
    // MaxX = 1 + (5 - 1) / 4 = 2.
    const GraphView z = ZoomedView(v, 1, 1, 4, 4);
    EXPECT_DOUBLE_EQ(z.MinX, -0.5);
    EXPECT_DOUBLE_EQ(z.MaxX, 2);
    EXPECT_DOUBLE_EQ(z.MinY, -0.5);
    EXPECT_DOUBLE_EQ(z.MaxY, 2);
    // From 5 to 4 is a step of 1.25. A factor of 1 must leave the other range exactly as it was,
    // hence EXPECT_EQ there.
    const GraphView horizontal = ZoomedView(v, 0, 0, kZoomStep, 1);
    EXPECT_DOUBLE_EQ(horizontal.MaxX, 4);
    EXPECT_EQ(horizontal.MinY, -5);
    EXPECT_EQ(horizontal.MaxY, 5);
    // Shifts are fractions of the window: 0.1 of a width of 10 moves x by 1, and -0.1 of the
    // height moves y by -1.
    const GraphView panned = PannedView(v, 0.1, -0.1);
    EXPECT_DOUBLE_EQ(panned.MinX, -4);
    EXPECT_DOUBLE_EQ(panned.MaxY, 4);
}

TEST(GraphViewTest, ZoomInThenBackRestoresThePicturePixelForPixel) {
    Graph g('2', 2, kSpiral);
    g.s.HorAns = 1;
    g.s.VerAns = 2;
    g.screen.ScreenSetup();
    g.s.Init[1] = 4;
    g.run();
    DrawDirectionField(g.screen);
    NullclinesCommand(g.screen);
    const Pictures before(g.screen);
    const GraphView view = GraphView::Of(g.s);

    for (int notch = 0; notch < 3; ++notch)
        ASSERT_EQ(ZoomAbout(g.screen, 0.3, -0.2, kZoomStep, kZoomStep), ViewChange::Changed);
    EXPECT_FALSE(Pictures(g.screen).image1 == before.image1);
    // Three steps of 1.25 narrow the width from 10 to 10 / 1.953125 = 5.12.
    EXPECT_NEAR(g.s.MaxX - g.s.MinX, 10 / (kZoomStep * kZoomStep * kZoomStep), 1e-12);

    for (int notch = 0; notch < 3; ++notch)
        ASSERT_EQ(ViewBack(g.screen), ViewChange::Changed);
    // Exact equality holds because going back restores stored ranges; zooming out by the inverse
    // factor could leave rounding errors and shift pixels.
    EXPECT_EQ(GraphView::Of(g.s), view);
    expectSamePictures(before, Pictures(g.screen));
    EXPECT_EQ(ViewBack(g.screen), ViewChange::Unchanged);
}

TEST(GraphViewTest, BackRemembersAtLeastTwentyViews) {
    Graph g('1', 1, {"-X1"});
    const GraphView first = GraphView::Of(g.s);
    // Each pan moves the window by one unit, giving 25 distinct views. All 25 steps back must
    // succeed, so a history cut off at 20 would fail here.
    for (int i = 0; i < 25; ++i)
        ASSERT_EQ(Pan(g.screen, 0.1, 0), ViewChange::Changed);
    for (int i = 0; i < 25; ++i)
        ASSERT_EQ(ViewBack(g.screen), ViewChange::Changed) << i;
    EXPECT_EQ(GraphView::Of(g.s), first);
}

// A field, samples and nullclines are computed for the new window: drawing them again after
// a change of view gives what drawing them at the new ranges gives.
TEST(GraphViewTest, ComputedDrawingsAfterAPanEqualDrawingThemAtTheNewRanges) {
    // The order is MinX, MaxX, MinY, MaxY: the starting -5..5 window moved by 2 to the right and 1
    // down, at the same scale.
    const GraphView target{-3, 7, -6, 4};
    Graph moved('2', 2, kPendulum);
    DrawDirectionField(moved.screen);
    NullclinesCommand(moved.screen);
    ASSERT_EQ(ChangeView(moved.screen, target), ViewChange::Changed);

    Graph direct('2', 2, kPendulum);
    target.ApplyTo(direct.s);
    direct.screen.ScreenSetup();
    DrawDirectionField(direct.screen);
    NullclinesCommand(direct.screen);
    expectSamePictures(Pictures(direct.screen), Pictures(moved.screen));

    Graph samples('1', 1, {"X1*(1 - X1/4)"});
    DrawSamples(samples.screen);
    // This window is 4 wide and 7 high, so unlike the pan above the scale changes too.
    ASSERT_EQ(ChangeView(samples.screen, {0, 4, -1, 6}), ViewChange::Changed);
    Graph samplesDirect('1', 1, {"X1*(1 - X1/4)"});
    GraphView{0, 4, -1, 6}.ApplyTo(samplesDirect.s);
    samplesDirect.screen.ScreenSetup();
    DrawSamples(samplesDirect.screen);
    expectSamePictures(Pictures(samplesDirect.screen), Pictures(samples.screen));
}

TEST(GraphViewTest, ZoomToFitHoldsEveryRunPoint) {
    Graph g('2', 2, kSpiral);
    g.s.Init[1] = 9; // the run starts outside the window
    g.s.Init[2] = -7;
    g.run();
    ASSERT_EQ(ZoomToFit(g.screen), ViewChange::Changed);
    const std::vector<QPointF> points = g.screen.scene().RunPoints();
    ASSERT_FALSE(points.empty());
    const int w = g.screen.Image1().Width(), h = g.screen.Image1().Height();
    int onLeft = 0, onRight = 0;
    for (const QPointF& p : points) {
        const QPoint px = g.screen.Shape(p.x(), p.y());
        ASSERT_TRUE(px.x() >= 0 && px.x() < w && px.y() >= 0 && px.y() < h)
            << p.x() << ", " << p.y() << " at " << px.x() << ", " << px.y();
        // Adds 1 for a point in the leftmost tenth of the picture, so the sums count points near
        // either side.
        onLeft += px.x() < w / 10;
        onRight += px.x() > w - w / 10;
    }
    EXPECT_GT(onLeft, 0); // the margin is small: the runs reach near the edges
    EXPECT_GT(onRight, 0);
}

TEST(GraphViewTest, ZoomToFitWithoutRunsChangesNothing) {
    Graph g('2', 2, kSpiral);
    DrawDirectionField(g.screen);
    // A direction field has no run points, so there is nothing to fit.
    EXPECT_EQ(ZoomToFit(g.screen), ViewChange::Unchanged);
    EXPECT_EQ(GraphView::Of(g.s), (GraphView{-5, 5, -5, 5}));
}

TEST(GraphViewTest, ARubberBandZoomsToTheWorldRectangleUnderIt) {
    Graph g('2', 2, kSpiral);
    g.run();
    // Unshape uses the current ranges, so both corners are worked out before the zoom replaces
    // them. The upper pixel row gives MaxY, as rows grow downwards.
    const QPointF topLeft = g.screen.Unshape(120, 60);
    const QPointF bottomRight = g.screen.Unshape(400, 250);
    // Dragged from the bottom right corner to the top left one.
    ASSERT_EQ(ZoomToBand(g.screen, 400, 250, 120, 60), ViewChange::Changed);
    EXPECT_EQ(g.s.MinX, topLeft.x());
    EXPECT_EQ(g.s.MaxY, topLeft.y());
    EXPECT_EQ(g.s.MaxX, bottomRight.x());
    EXPECT_EQ(g.s.MinY, bottomRight.y());

    const GraphView zoomed = GraphView::Of(g.s);
    // A band only 4 pixels wide, and next one only 4 pixels high, is refused although its other
    // side is 200 long. Neither refusal may add to the history.
    EXPECT_EQ(ZoomToBand(g.screen, 100, 100, 104, 300), ViewChange::Unchanged);
    EXPECT_EQ(ZoomToBand(g.screen, 100, 100, 300, 96), ViewChange::Unchanged);
    EXPECT_EQ(GraphView::Of(g.s), zoomed);
    EXPECT_EQ(g.screen.scene().historySize(), 1u);
}

TEST(GraphViewTest, TheViewIsTheProblemsRangesAndTheDomainStays) {
    Graph g('1', 1, {"-X1"});
    // Typed holds a range as text beside its number. The zoom makes MaxX 2.5, so keeping the text
    // "5" would contradict it.
    g.s.Typed.MaxX = "5";
    const double dMaxT = g.s.DMaxT, dMinT = g.s.DMinT, step = g.s.Step;
    ASSERT_EQ(ZoomAbout(g.screen, 0, 0, 2, 1), ViewChange::Changed);
    EXPECT_DOUBLE_EQ(g.s.MaxX, 2.5);
    EXPECT_TRUE(g.s.Typed.MaxX.empty()); // saved as the number it now is
    EXPECT_EQ(g.s.DMaxT, dMaxT);
    EXPECT_EQ(g.s.DMinT, dMinT);
    EXPECT_EQ(g.s.Step, step);

    ASSERT_EQ(AxesAsSet(g.screen), ViewChange::Changed);
    EXPECT_EQ(GraphView::Of(g.s), (GraphView{-5, 5, -5, 5}));
}

TEST(GraphViewTest, ViewsAreRefusedWhileADrawingRunsOrWhenUnusable) {
    Graph g('2', 2, kSpiral);
    const GraphView start = GraphView::Of(g.s);
    g.s.Drawing = true;
    EXPECT_EQ(ZoomAbout(g.screen, 0, 0, 2, 2), ViewChange::Drawing);
    EXPECT_EQ(Pan(g.screen, 0.1, 0), ViewChange::Drawing);
    EXPECT_EQ(ViewBack(g.screen), ViewChange::Drawing);
    g.s.Drawing = false;
    // (-5 - 1e6) / 1e300 is far below the precision of a double at 1e6, so both ends become 1e6
    // exactly.
    EXPECT_EQ(ZoomAbout(g.screen, 1e6, 0, 1e300, 2), ViewChange::Unusable); // no width left
    EXPECT_EQ(ZoomAbout(g.screen, 0, 0, 1e-300, 1), ViewChange::Unusable);  // beyond any number
    EXPECT_EQ(ZoomAbout(g.screen, 0, 0, 0, 2), ViewChange::Unusable);
    EXPECT_EQ(ChangeView(g.screen, {0, std::nan(""), 0, 1}), ViewChange::Unusable);
    EXPECT_EQ(GraphView::Of(g.s), start);
    // An inverted range is corrected as the axes dialog corrects it.
    ASSERT_EQ(ChangeView(g.screen, {2, 1, -1, 1}), ViewChange::Changed);
    // The upper end becomes the lower one plus 1: 2 + 1 = 3.
    EXPECT_EQ(g.s.MaxX, 3);
}

} // namespace
} // namespace kivo

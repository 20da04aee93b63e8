#include "graph/phase_drawing.h"

#include "graph/graph_colors.h"
#include "graph/graph_commands.h"
#include "graph/graph_screen.h"
#include "graph/graph_view.h"
#include "graph/portrait_drawings.h"

#include <gtest/gtest.h>

#include <QPoint>
#include <QRect>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kivo {
namespace {

constexpr double kPi = 3.141592653589793;

/// A freshly shown graph window of the given mode on a 1920 x 1080 screen.
class PhaseDrawingTest : public ::testing::Test {
protected:
    std::unique_ptr<ProblemState> state = std::make_unique<ProblemState>();
    ProblemState& s = *state;
    GraphScreen screen{s};

    void open(const std::vector<std::string>& equations, double lo, double hi) {
        const int m = static_cast<int>(equations.size());
        s.Choice = m == 2 ? '2' : '3';
        s.M = m;
        Chosen(s, 1920, 1080);
        for (int i = 1; i <= m; ++i)
            s.EquationText(i) = equations[static_cast<std::size_t>(i - 1)];
        s.MinX = s.MinY = lo;
        s.MaxX = s.MaxY = hi;
        screen.Second();
        screen.ScreenSetup();
        screen.Frame();
    }

    /// A pixel of colour c within `radius` pixels of p (on Image1).
    bool colourNear(const DrawingSurface& d, QPoint p, Color c, int radius) const {
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx)
                if (d.Pixel(p.x() + dx, p.y() + dy) == c) return true;
        return false;
    }

    int count(const DrawingSurface& d, Color c) const {
        int n = 0;
        for (int y = 0; y < d.Height(); ++y)
            for (int x = 0; x < d.Width(); ++x)
                if (d.Pixel(x, y) == c) ++n;
        return n;
    }
};

TEST_F(PhaseDrawingTest, NullclinesAreDrawnInTheirColoursAndCrossAtTheEquilibrium) {
    open({"X2-X1^2", "X1-2"}, -5, 5);
    std::vector<std::string> texts;
    screen.Image1().setTextObserver([&](const TextOutRecord& r) { texts.push_back(r.Text); });
    const Nullclines n = NullclinesCommand(screen);
    ASSERT_FALSE(n.notPlane || n.syntaxError || n.cancelled);

    const DrawingSurface& img = screen.Image1();
    for (double x : {-2.0, -1.0, 0.5, 1.5, 2.2})
        EXPECT_TRUE(colourNear(img, screen.Shape(x, x * x), kNullclineColors[0], 1)) << x;
    for (double y : {-4.0, 0.0, 3.0})
        EXPECT_TRUE(colourNear(img, screen.Shape(2, y), kNullclineColors[1], 1)) << y;
    EXPECT_FALSE(colourNear(img, screen.Shape(-2, -3), kNullclineColors[0], 3));

    EXPECT_EQ(texts, (std::vector<std::string>{"X1' = 0", "X2' = 0"})) << "the legend";
    // The graph was composed: the curves are in the copy and in the full graph too.
    EXPECT_EQ(count(screen.PicMap(), kNullclineColors[0]), count(img, kNullclineColors[0]));
    EXPECT_GT(count(screen.LMap(), kNullclineColors[1]), 0);
    // Both curves pass within one pixel of the equilibrium's pixel (the line X1 = 2, drawn
    // second, covers the parabola's pixels right at the crossing: it is looked for alone).
    const QPoint e = screen.Shape(2, 4);
    EXPECT_TRUE(colourNear(img, e, kNullclineColors[1], 1));
    Nullclines parabola = n;
    parabola.curves[1].clear();
    screen.ScreenSetup();
    DrawNullclines(screen, parabola);
    EXPECT_TRUE(colourNear(img, e, kNullclineColors[0], 1));
}

TEST_F(PhaseDrawingTest, LegendsOfTwoDrawingsTakeTwoPlaces) {
    // The pendulum: nullclines, then separatrices, each with its legend; in either order the
    // second legend leaves the first one readable.
    for (const bool nullclinesFirst : {true, false}) {
        open({"X2", "-sin(X1)"}, -5, 5);
        std::vector<TextOutRecord> texts;
        screen.Image1().setTextObserver([&](const TextOutRecord& r) { texts.push_back(r); });
        for (int k = 0; k < 2; ++k) {
            if ((k == 0) == nullclinesFirst)
                NullclinesCommand(screen);
            else
                SeparatricesCommand(screen);
        }
        const std::vector<Rect>& boxes = screen.LegendBoxes();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_FALSE(boxes[0].toQRect().intersects(boxes[1].toQRect()))
            << boxes[0].toQRect().x() << "," << boxes[0].toQRect().y() << " "
            << boxes[1].toQRect().x() << "," << boxes[1].toQRect().y();
        // Each name stands in its own box, and the first legend's sample lines are not covered.
        ASSERT_EQ(texts.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_TRUE(boxes[i / 2].toQRect().contains(texts[i].X, texts[i].Y)) << texts[i].Text;
        const Color first = nullclinesFirst ? kNullclineColors[0] : kSeparatrixColors[0];
        int shown = 0;
        const QRect b = boxes[0].toQRect();
        for (int y = b.top(); y <= b.bottom(); ++y)
            for (int x = b.left(); x <= b.right(); ++x)
                shown += screen.Image1().Pixel(x, y) == first;
        EXPECT_GT(shown, 20);
        screen.Image1().setTextObserver({});
        // A new graph starts with no legend.
        screen.ScreenSetup();
        EXPECT_TRUE(screen.LegendBoxes().empty());
    }
}

TEST_F(PhaseDrawingTest, NullclinesLeaveTheCanvasAsTheyFoundIt) {
    open({"X2", "-X1"}, -5, 5);
    DrawingSurface& img = screen.Image1();
    img.SetPenColor(colors::Purple);
    img.SetPenWidth(1);
    img.MoveTo(17, 23);
    img.SetFontSize(9);
    img.SetBrushStyle(BrushStyle::Clear);
    PhaseSystem sys(s);
    DrawNullclines(screen, ComputeNullclines(sys, PhaseWindow::FromState(s)));
    EXPECT_EQ(img.PenColor(), colors::Purple);
    EXPECT_EQ(img.PenWidth(), 1);
    EXPECT_EQ(img.PenPos(), QPoint(17, 23)) << "a curve goes on from where it was";
    EXPECT_EQ(img.FontSize(), 9);
    EXPECT_EQ(img.brushStyle(), BrushStyle::Clear);
}

TEST_F(PhaseDrawingTest, NothingIsDrawnWhenTheGraphIsNoPhasePlane) {
    struct Case {
        std::vector<std::string> equations;
        int hor, ver;
        bool notPlane, syntaxError;
    };
    for (const Case& c :
         {Case{{"X2", "-X1"}, 0, 2, true, false}, Case{{"X2", "-X1", "X1"}, 1, 2, true, false},
          Case{{"X2", "-X1*"}, 1, 2, false, true}}) {
        open(c.equations, -5, 5);
        s.HorAns = c.hor;
        s.VerAns = c.ver;
        const QImage before = screen.Image1().image();
        const Nullclines n = NullclinesCommand(screen);
        EXPECT_EQ(n.notPlane, c.notPlane) << c.equations[1];
        EXPECT_EQ(n.syntaxError, c.syntaxError) << c.equations[1];
        EXPECT_TRUE(screen.Image1().image() == before) << c.equations[1];
    }
}

struct MarkCase {
    EquilibriumType type;
    std::vector<QPoint> inked; ///< offsets from the centre drawn in the marks' colour
    std::vector<QPoint> white; ///< offsets in white: the halo, or inside an open mark
    std::vector<QPoint> blank; ///< offsets left in the background colour
};

class MarkCases : public PhaseDrawingTest, public ::testing::WithParamInterface<MarkCase> {};

// Each type has its mark, in the marks' own colour (not the drawing colour) with a white
// halo that sets it off a coloured background or a field.
TEST_P(MarkCases, EachTypeHasItsMark) {
    const MarkCase& c = GetParam();
    open({"X2", "-X1"}, -5, 5);
    s.BColor = colors::Cream;
    screen.ScreenSetup();
    s.DColor = colors::Green;
    s.ColorEquilibria = colors::Navy;
    Equilibrium e;
    e.x = {1.3, 2.1};
    e.linear.type = c.type;
    DrawEquilibriumMark(screen, e, PhaseWindow::FromState(s));
    const QPoint p = screen.Shape(1.3, 2.1);
    const auto expectAt = [&](const std::vector<QPoint>& offsets, Color colour) {
        for (const QPoint& d : offsets)
            EXPECT_EQ(screen.Image1().Pixel(p.x() + d.x(), p.y() + d.y()), colour)
                << d.x() << ", " << d.y();
    };
    expectAt(c.inked, colors::Navy);
    expectAt(c.white, colors::White);
    expectAt(c.blank, colors::Cream);
    EXPECT_EQ(count(screen.Image1(), colors::Green), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Types, MarkCases,
    ::testing::Values(
        // Filled dot
        MarkCase{EquilibriumType::StableSpiral,
                 {{0, 0}, {2, 2}, {-3, 0}, {6, 0}, {0, -6}},
                 {{8, 0}, {0, 8}},
                 {{11, 0}}},
        MarkCase{EquilibriumType::StableNode, {{0, 0}, {2, -2}}, {{-8, 0}}, {{0, 11}}},
        // Open dot
        MarkCase{EquilibriumType::UnstableSpiral,
                 {{6, 0}, {-6, 0}, {0, 6}},
                 {{0, 0}, {2, 2}, {8, 0}},
                 {{0, 11}}},
        MarkCase{EquilibriumType::Unstable, {{0, -6}}, {{0, 0}, {-2, 1}}, {{-11, 0}}},
        // Cross
        MarkCase{EquilibriumType::Saddle,
                 {{0, 0}, {3, 3}, {-3, 3}, {5, -5}},
                 {{3, 0}, {0, -3}},
                 {{0, 9}, {11, 0}}},
        // Dot in a ring
        MarkCase{EquilibriumType::Centre,
                 {{0, 0}, {6, 0}, {0, -6}},
                 {{4, 0}, {3, 3}, {0, 4}, {8, 0}},
                 {{0, 11}}},
        // Open square
        MarkCase{EquilibriumType::Degenerate,
                 {{6, 6}, {-6, 0}, {6, -6}},
                 {{0, 0}, {3, 2}, {8, 0}},
                 {{11, 11}}}));

// The marks are 13 to 15 pixels across at this size: large enough to find on a field.
TEST_F(PhaseDrawingTest, AMarkIsThirteenToFifteenPixelsAcross) {
    open({"X2", "-X1"}, -5, 5);
    Equilibrium e;
    e.x = {0.5, 0.5};
    e.linear.type = EquilibriumType::StableNode;
    DrawEquilibriumMark(screen, e, PhaseWindow::FromState(s));
    QRect inked;
    for (int y = 0; y < screen.Image1().Height(); ++y)
        for (int x = 0; x < screen.Image1().Width(); ++x)
            if (screen.Image1().Pixel(x, y) == s.ColorEquilibria) inked |= QRect(x, y, 1, 1);
    EXPECT_GE(inked.width(), 13);
    EXPECT_LE(inked.width(), 15);
    EXPECT_GE(inked.height(), 13);
    EXPECT_LE(inked.height(), 15);
}

// Nullclines and axes drawn after the marks go under them, live and when the scene is drawn
// again; a new colour for the marks recolours those on the graph.
TEST_F(PhaseDrawingTest, MarksStayOnTopOfWhatIsDrawnAfterThem) {
    open({"X2", "-SIN(X1)"}, -7, 7);
    AllEquilibriaCommand(screen);
    NullclinesCommand(screen); // X1' = 0 is the line X2 = 0 through every equilibrium
    screen.Tick();
    screen.Axes();
    ComposeGraph(screen);
    const QPoint centre = screen.Shape(0, 0);
    const QPoint saddle = screen.Shape(kPi, 0);
    const auto expectMarksOnTop = [&](const DrawingSurface& d, Color colour) {
        EXPECT_EQ(d.Pixel(centre.x(), centre.y()), colour);            // the centre's dot
        EXPECT_EQ(d.Pixel(centre.x() + 4, centre.y()), colors::White); // inside its ring
        EXPECT_EQ(d.Pixel(saddle.x() + 3, saddle.y() + 3), colour);
        EXPECT_EQ(d.Pixel(saddle.x() + 3, saddle.y()), colors::White); // the halo
    };
    expectMarksOnTop(screen.Image1(), s.ColorEquilibria);
    expectMarksOnTop(screen.PicMap(), s.ColorEquilibria);
    DrawSceneAgain(screen);
    expectMarksOnTop(screen.Image1(), s.ColorEquilibria);

    ChangeEquilibriumColor(screen, [](Color) { return std::optional<Color>(colors::Purple); });
    expectMarksOnTop(screen.Image1(), colors::Purple);
    expectMarksOnTop(screen.PicMap(), colors::Purple);
    EXPECT_EQ(count(screen.Image1(), colors::Orange), 0);
}

TEST_F(PhaseDrawingTest, AllEquilibriaOfThePendulumAreMarked) {
    open({"X2", "-SIN(X1)"}, -7, 7);
    const AllEquilibria all = AllEquilibriaCommand(screen);
    ASSERT_EQ(all.search.found.size(), 5u);
    EXPECT_TRUE(all.marked);
    const Color mark = s.ColorEquilibria;
    for (int k = -2; k <= 2; ++k) {
        const QPoint p = screen.Shape(k * kPi, 0);
        const bool saddle = k % 2 != 0;
        // A saddle's cross runs along the diagonals; a centre's ring is empty inside.
        EXPECT_EQ(screen.Image1().Pixel(p.x() + 4, p.y() - 4), mark) << k;
        EXPECT_EQ(screen.Image1().Pixel(p.x() + 2, p.y() + 2), saddle ? mark : colors::White) << k;
        EXPECT_EQ(screen.PicMap().Pixel(p.x() + 4, p.y() - 4), mark) << "composed";
    }
}

TEST_F(PhaseDrawingTest, ThreeToFiveEquationsAreListedWithoutMarks) {
    open({"10*(X2-X1)", "X1*(28-X3)-X2", "X1*X2-8/3*X3"}, -20, 20);
    const QImage before = screen.Image1().image();
    const AllEquilibria all = AllEquilibriaCommand(screen);
    EXPECT_EQ(all.search.found.size(), 3u);
    EXPECT_FALSE(all.marked);
    EXPECT_TRUE(screen.Image1().image() == before);
}

TEST_F(PhaseDrawingTest, FindEquilibriumMarksWhatNewtonFindsAndNothingElse) {
    open({"X2", "-SIN(X1)"}, -7, 7);
    const FoundEquilibrium found = FindEquilibriumCommand(screen, 2.5, 0.4);
    ASSERT_TRUE(found.equilibrium);
    EXPECT_EQ(found.outcome, NewtonOutcome::Converged);
    EXPECT_NEAR(found.equilibrium->x[0], kPi, 1e-10);
    EXPECT_TRUE(found.marked);
    const QPoint p = screen.Shape(kPi, 0);
    EXPECT_EQ(screen.Image1().Pixel(p.x() + 3, p.y() + 3), s.ColorEquilibria);

    open({"X1^2+1", "X2"}, -5, 5); // no equilibrium at all
    const QImage before = screen.Image1().image();
    const FoundEquilibrium none = FindEquilibriumCommand(screen, 1, 1);
    EXPECT_FALSE(none.equilibrium);
    EXPECT_EQ(none.outcome, NewtonOutcome::NoConvergence);
    EXPECT_FALSE(none.marked);
    EXPECT_TRUE(screen.Image1().image() == before);
}

} // namespace
} // namespace kivo

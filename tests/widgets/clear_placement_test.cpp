#include "widgets/clear_placement.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

// A graph window on a 1280 x 720 screen as it is laid out there: the graphing rectangle on
// the left, the slider, "Cancel Draw" and the status field in the column on its right, the
// menu bar along the top.
const QRect kScreen(0, 0, 1280, 720);
const QList<QRect> kGraphWindow{QRect(40, 60, 900, 560),   // graph with its label strip
                                QRect(0, 25, 1280, 22),    // menu bar
                                QRect(965, 330, 180, 110), // slider
                                QRect(965, 460, 120, 30),  // Cancel Draw
                                QRect(965, 500, 200, 20)}; // status field

struct PlaceCase {
    const char* name;
    QSize frame, minimum;
    bool fitsWhole; ///< there is room at the full size
};

class PlaceClearTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceClearTest, StaysOnTheScreenAndClearOfTheGraph) {
    const PlaceCase& c = GetParam();
    const QRect r = PlaceClear(c.frame, c.minimum, kScreen, kGraphWindow, QPoint(1280, 0));
    EXPECT_TRUE(kScreen.contains(r)) << r.x() << "," << r.y();
    EXPECT_EQ(CoveredArea(r, kGraphWindow), 0)
        << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    EXPECT_GE(r.width(), c.minimum.width());
    EXPECT_GE(r.height(), c.minimum.height());
    if (c.fitsWhole) {
        EXPECT_EQ(r.size(), c.frame);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, PlaceClearTest,
    ::testing::Values(PlaceCase{"equilibria", QSize(300, 260), QSize(300, 260), true},
                      PlaceCase{"colours", QSize(335, 250), QSize(335, 250), true},
                      PlaceCase{"help", QSize(700, 600), QSize(320, 240), false},
                      PlaceCase{"value list", QSize(600, 500), QSize(320, 240), false}),
    [](const ::testing::TestParamInfo<PlaceCase>& p) {
        std::string name = p.param.name;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

TEST(PlaceClear, TakesThePreferredPlaceWhenItIsFree) {
    const QRect r = PlaceClear(QSize(200, 100), QSize(200, 100), kScreen, {}, QPoint(50, 70));
    EXPECT_EQ(r, QRect(50, 70, 200, 100));
}

TEST(PlaceClear, NearestFreePlaceToThePreferredOne) {
    // The preferred place is on the obstacle: the window goes just below it.
    const QList<QRect> keep{QRect(0, 0, 1280, 300)};
    const QRect r = PlaceClear(QSize(200, 100), QSize(200, 100), kScreen, keep, QPoint(500, 250));
    EXPECT_EQ(r, QRect(500, 300, 200, 100));
}

TEST(PlaceClear, CoversTheLeastWhenNothingIsFree) {
    // Only a strip of 50 pixels is free: a fixed window of 100 cannot avoid the obstacle, and
    // covers as little of it as it can.
    const QList<QRect> keep{QRect(0, 50, 1280, 670)};
    const QRect r = PlaceClear(QSize(200, 100), QSize(200, 100), kScreen, keep, QPoint(0, 0));
    EXPECT_EQ(r.size(), QSize(200, 100));
    EXPECT_EQ(r.top(), 0);
    EXPECT_EQ(CoveredArea(r, keep), 200 * 50);
}

// A window of fixed size that finds no free place (the Z editor, 517 x 332 inside a frame, on
// the 1280 x 720 layout) goes over the graph rather than over a control, where it covers the
// least of the graph that any place clear of the controls covers.
TEST(PlaceClear, NoFreePlaceCoversTheGraphRatherThanAControlAndAsLittleAsItCan) {
    const QSize editor(521, 356);
    const QRect graph = kGraphWindow.front();
    const QList<QRect> controls = kGraphWindow.mid(1);
    const QRect r = PlaceClear(editor, editor, kScreen, kGraphWindow, QPoint(1280, 0), graph);
    ASSERT_EQ(r.size(), editor);
    EXPECT_TRUE(kScreen.contains(r));
    EXPECT_EQ(CoveredArea(r, controls), 0) << r.x() << "," << r.y();
    long long least = -1;
    for (int x = 0; x + editor.width() <= kScreen.width(); ++x)
        for (int y = 0; y + editor.height() <= kScreen.height(); ++y) {
            const QRect at(QPoint(x, y), editor);
            if (CoveredArea(at, controls) > 0) continue;
            const long long covered = CoveredArea(at, {graph});
            if (least < 0 || covered < least) least = covered;
        }
    ASSERT_GE(least, 0);
    EXPECT_EQ(CoveredArea(r, {graph}), least) << r.x() << "," << r.y();

    // Without a rectangle that yields, the least of all is covered (here: the graph too, the
    // controls being smaller).
    const QRect any = PlaceClear(editor, editor, kScreen, kGraphWindow, QPoint(1280, 0));
    EXPECT_LE(CoveredArea(any, kGraphWindow), CoveredArea(r, kGraphWindow));
}

TEST(PlaceClear, CoversTheLeastOfTheControlsWhenEachPlaceCoversOne) {
    // A window as tall as the screen must cross the menu bar across the top; it covers that
    // rather than the larger graph, and of the bar as little as it can.
    const QList<QRect> keep{QRect(0, 0, 1280, 20), QRect(100, 100, 600, 600)};
    const QRect r =
        PlaceClear(QSize(300, 720), QSize(300, 720), kScreen, keep, QPoint(0, 0), keep[1]);
    EXPECT_EQ(CoveredArea(r, {keep[1]}), 0) << r.x();
    EXPECT_EQ(CoveredArea(r, {keep[0]}), 300 * 20);
}

} // namespace
} // namespace kivo

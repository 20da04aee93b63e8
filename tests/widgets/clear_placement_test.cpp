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

} // namespace
} // namespace kivo

/*
 * Runs PacedPause on a simulated clock, so the expected sleeps are exact and no test really waits.
 * PacedRun plays the drawing loop: it moves its clock on by the drawing time and calls Delay,
 * whose callbacks move the same clock on for showing and sleeping. The tests compare the recorded
 * sleeps with what is left of each pause, in steady runs and where the rhythm breaks.
 */
#include "window/paced_pause.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace kivo {
namespace {

/// A paced run on a clock of its own: each segment takes `drawMs` before its pause, showing
/// the drawing takes `showMs`, and a sleep lasts `oversleepMs` longer than asked.
struct PacedRun {
    int drawMs = 0, showMs = 0, oversleepMs = 0;
    std::int64_t now = 1000;
    std::vector<int> sleeps;
    int shows = 0;
    // The callbacks hold this, so a PacedRun must stay where it was built.
    PacedPause pause{[this] {
                         ++shows;
                         now += showMs;
                     },
                     [this] { return now; },
                     [this](int ms) {
                         sleeps.push_back(ms);
                         now += ms + oversleepMs;
                     }};

    /// The time `segments` segments with a pause of `pauseMs` each take.
    std::int64_t run(int segments, int pauseMs) {
        const std::int64_t start = now;
        for (int i = 0; i < segments; ++i) {
            now += drawMs;
            pause.Delay(pauseMs);
        }
        return now - start;
    }
};

// The first Delay sleeps the whole pause, so drawing time adds to the total once: at 3 ms the
// first segment takes 3 + 40 = 43 ms and the other 49 take 3 + 37 = 40, 2003 in all.
TEST(PacedPause, TheTimeSpentDrawingCountsAgainstThePause) {
    const struct {
        const char* what;
        int drawMs, showMs, oversleepMs, pauseMs;
        std::int64_t total; ///< of 50 segments
        std::vector<int> firstSleeps;
    } cases[] = {
        {"no time drawing", 0, 0, 0, 40, 50 * 40, {40, 40, 40}},
        {"3 ms drawing each segment", 3, 0, 0, 40, 50 * 40 + 3, {40, 37, 37}},
        {"showing the drawing takes 10 ms", 0, 10, 0, 40, 50 * 40, {30, 30, 30}},
        {"drawing and showing at the slow speed", 2, 5, 0, 80, 50 * 80 + 2, {75, 73, 73}},
        {"each sleep 1 ms too long", 0, 0, 1, 40, 50 * 40 + 1, {40, 39, 39}},
        {"at 5 ms nothing is shown by the pause", 1, 10, 0, 5, 50 * 5 + 1, {5, 4, 4}},
        {"segments slower than their pause", 50, 0, 0, 40, 50 * 50 + 40, {40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PacedRun r;
        r.drawMs = c.drawMs;
        r.showMs = c.showMs;
        r.oversleepMs = c.oversleepMs;
        EXPECT_EQ(r.run(50, c.pauseMs), c.total);
        ASSERT_GE(r.sleeps.size(), c.firstSleeps.size());
        EXPECT_EQ(std::vector<int>(r.sleeps.begin(), r.sleeps.begin() + c.firstSleeps.size()),
                  c.firstSleeps);
        EXPECT_EQ(r.shows, c.pauseMs >= PacedPause::kFrameMs ? 50 : 0);
    }
}

TEST(PacedPause, ASegmentSlowerThanItsPauseLeavesNoDebt) {
    PacedRun r;
    r.run(3, 40);
    r.sleeps.clear();
    r.now += 200; // one segment held up for five pauses (the window was moved)
    r.pause.Delay(40);
    EXPECT_TRUE(r.sleeps.empty());
    r.run(3, 40);
    // Carried over, the 160 ms beyond the one pause would swallow these three.
    EXPECT_EQ(r.sleeps, (std::vector<int>{40, 40, 40}));
}

TEST(PacedPause, ANewDrawingStartsWithAWholePause) {
    PacedRun r;
    r.run(5, 40);
    r.now += PacedPause::kFreshAfterMs + 1; // the next drawing starts later
    r.sleeps.clear();
    r.pause.Delay(80);
    EXPECT_EQ(r.sleeps, std::vector<int>{80});
}

TEST(PacedPause, ARestartedDrawingStartsWithAWholePauseAtOnce) {
    PacedRun r;
    r.run(5, 40);
    r.now += 60; // the next drawing starts soon after
    // Without Restart the 60 ms, longer than the pause, would count as a slow segment and leave no
    // sleep.
    r.pause.Restart();
    r.sleeps.clear();
    r.pause.Delay(40);
    EXPECT_EQ(r.sleeps, std::vector<int>{40});
}

TEST(PacedPause, NoPauseNoSleepAndNothingShown) {
    PacedRun r;
    EXPECT_EQ(r.run(10, 0), 0);
    EXPECT_TRUE(r.sleeps.empty());
    EXPECT_EQ(r.shows, 0);
}

TEST(PacedPause, AClockThatStandsStillNeverSleepsLongerThanThePause) {
    PacedPause pause([] {}, [] { return std::int64_t{0}; }, nullptr);
    std::vector<int> sleeps;
    // On a clock stuck at 0, a due time growing by 40 a call would ask for 40, 80, 120, 160 ms.
    pause.setSleep([&](int ms) { sleeps.push_back(ms); });
    for (int i = 0; i < 4; ++i)
        pause.Delay(40);
    EXPECT_EQ(sleeps, (std::vector<int>{40, 40, 40, 40}));
}

} // namespace
} // namespace kivo

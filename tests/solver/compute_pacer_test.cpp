#include "solver/compute_pacer.h"

#include "common/solver_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace kivo {
namespace {

using namespace std::chrono_literals;
using test::TickingClock;

/// A view whose event servicing takes time on the clock and may press "Cancel Draw".
struct TimedEvents : test::RecordingView {
    TickingClock* clock = nullptr;
    std::chrono::milliseconds cost{0};
    std::vector<int> atUnit; // the unit of work after which each service came
    int unit = 0;
    void ProcessEvents() override {
        atUnit.push_back(unit);
        clock->now += cost;
        RecordingView::ProcessEvents();
    }
};

TEST(ComputePacer, ServicesEventsOncePerIntervalOfWork) {
    struct Case {
        std::chrono::milliseconds unitCost, eventCost;
        int units;
        std::vector<int> serviced;
    };
    const Case cases[] = {
        {0ms, 0ms, 1000, {}},                   // work that takes no time is never interrupted
        {1ms, 0ms, 100, {20, 40, 60, 80, 100}}, // never after each unit of work, but every 20 ms
        {7ms, 0ms, 12, {3, 6, 9, 12}},          // as soon as 20 ms are reached
        {1ms, 50ms, 45, {20, 40}},              // the interval starts after the events
        {25ms, 0ms, 3, {1, 2, 3}},              // a slow unit: events after every one
    };
    for (const Case& c : cases) {
        auto s = test::freshProblem('1');
        s->Drawing = true;
        TickingClock clock;
        clock.tick = c.unitCost;
        TimedEvents view;
        view.clock = &clock;
        view.cost = c.eventCost;
        ComputePacer pacer(*s, view, clock.clock());
        for (view.unit = 1; view.unit <= c.units; ++view.unit)
            EXPECT_TRUE(pacer.KeepComputing());
        EXPECT_EQ(view.atUnit, c.serviced) << c.unitCost.count() << " ms a unit";
    }
}

TEST(ComputePacer, ReportsACancelWhenItServicesEvents) {
    auto s = test::freshProblem('1');
    s->Drawing = true;
    TickingClock clock;
    clock.tick = 1ms;
    TimedEvents view;
    view.clock = &clock;
    view.state = s.get();
    view.cancelAtEvent = 2;
    ComputePacer pacer(*s, view, clock.clock());
    int units = 0;
    for (view.unit = 1; view.unit <= 100 && pacer.KeepComputing(); ++view.unit)
        ++units;
    EXPECT_EQ(units, 39) << "the cancel is seen at the second service, after unit 40";
    EXPECT_FALSE(s->Drawing) << "the caller decides how a cancelled run ends";
}

} // namespace
} // namespace kivo

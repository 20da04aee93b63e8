#include "solver/compute_pacer.h"

#include "common/solver_test_support.h"
#include "expr/long_work.h"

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

TEST(ComputePacer, IsAskedInsideLongWorkWhileItLives) {
    auto s = test::freshProblem('1');
    s->Drawing = true;
    EXPECT_TRUE(expr::KeepWorking()) << "no pacer: work is never stopped";
    {
        TickingClock clock;
        clock.tick = 8ms;
        TimedEvents view;
        view.clock = &clock;
        view.state = s.get();
        view.cancelAtEvent = 2;
        ComputePacer pacer(*s, view, clock.clock());
        // Long work asks as the units of work do: events every 20 ms, a cancel ends it.
        std::vector<bool> answers;
        for (int question = 1; question <= 8; ++question) {
            view.unit = question;
            answers.push_back(expr::KeepWorking());
        }
        EXPECT_EQ(view.atUnit, (std::vector<int>{3, 6}));
        EXPECT_EQ(answers, (std::vector<bool>{true, true, true, true, true, false, false, false}));
        EXPECT_TRUE(pacer.Cancelled());
        EXPECT_TRUE(expr::WorkAbandoned());
        EXPECT_FALSE(pacer.KeepComputing()) << "the cancel stays";
    }
    EXPECT_TRUE(expr::KeepWorking());
    EXPECT_FALSE(expr::WorkAbandoned());
}

TEST(ComputePacer, WorkStartedByTheEventsIsNotPacedAgain) {
    auto s = test::freshProblem('1');
    s->Drawing = true;
    TickingClock clock;
    clock.tick = 30ms;
    int services = 0, nestedAnswers = 0;
    ComputePacer pacer(
        *s,
        [&] {
            ++services;
            // A dialog's formula with a long power, evaluated while events are serviced.
            for (int i = 0; i < 3; ++i)
                nestedAnswers += expr::KeepWorking() ? 1 : 0;
        },
        clock.clock());
    EXPECT_TRUE(expr::KeepWorking());
    EXPECT_EQ(services, 1);
    EXPECT_EQ(nestedAnswers, 3);
}

} // namespace
} // namespace kivo

#include "solver/run_control.h"

#include "common/fresh_problem.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

// "Cancel Draw" inverts the run's mark: an odd number of presses before the run looks cancels
// it, an even number withdraws the request; either way the mark is off once the run is over.
TEST(RunControl, PressesOfCancelDrawDuringARun) {
    struct PressCase {
        int presses;
        bool cancelled;
    };
    for (const PressCase c : {PressCase{0, false}, {1, true}, {2, false}, {3, true}}) {
        auto s = test::freshProblem('2');
        {
            RunScope run(*s);
            EXPECT_TRUE(RunGoing(*s));
            for (int i = 0; i < c.presses; ++i)
                PressCancelDraw(*s);
            EXPECT_EQ(CancelRequested(*s), c.cancelled) << c.presses << " presses";
            EXPECT_EQ(TakeCancel(*s), c.cancelled) << c.presses << " presses";
            EXPECT_TRUE(RunGoing(*s)) << "a taken cancel leaves the run going until its end";
            EXPECT_FALSE(TakeCancel(*s)) << "a cancel is taken once";
        }
        EXPECT_FALSE(RunGoing(*s));
    }
}

TEST(RunControl, NestedScopesAndEndRun) {
    auto s = test::freshProblem('1');
    {
        RunScope outer(*s);
        { RunScope inner(*s); }
        EXPECT_FALSE(RunGoing(*s)) << "the inner command's end ends the run, as before";
    }
    {
        RunScope run(*s);
        EndRun(*s); // closing the window during a run
        EXPECT_TRUE(CancelRequested(*s));
    }
    // A press outside a run marks one as going, so Draw is refused until a second press.
    PressCancelDraw(*s);
    EXPECT_TRUE(RunGoing(*s));
    PressCancelDraw(*s);
    EXPECT_FALSE(RunGoing(*s));
}

} // namespace
} // namespace kivo

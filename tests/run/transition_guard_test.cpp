#include "core/cp1251.h"
#include "support/run_harness.h"

#include <gtest/gtest.h>

namespace {

// The pupil presses, clicks windows and petals at every moment of a timed
// run, and the time runs out in the middle of it: nothing of it may start a
// transition while another one is still being drawn.
TEST(TransitionGuard, NoActNorTheTimeOutStartsATransitionInsideAnother)
{
    for (TWorkMode mode : {TWorkMode::Training, TWorkMode::Hint, TWorkMode::ControlWork}) {
        SCOPED_TRACE(static_cast<int>(mode));
        TTestSettings settings = runSettings(30, mode);
        settings.timeLimit = 1;
        RunHarness h(singleChoiceTasks(30), settings);
        // Every text takes 5 s to come in: the minute runs out while one does.
        h.stage().stepsPerTransition = 5000 / kTransitionStepMs;
        h.start();
        bool timedOutInTransition = false;
        for (int ms = 0; ms < 64000; ++ms) {
            if (ms % 1000 == 500) h.engine().act({ActKind::WindowClick, 1 + ms % 4, 0, {}});
            if (ms % 11 == 0) h.engine().act({ActKind::Ok, 0, 0, {}});
            if (ms % 13 == 0) h.engine().act({ActKind::Petal, 1 + ms % 6, 0, {}});
            if (ms % 17 == 0) h.engine().act({ActKind::Skip, 0, 0, {}});
            const bool running = h.clock().isActive(TimerId::RunClock);
            h.advanceMs(1);
            if (running && !h.clock().isActive(TimerId::RunClock) && h.stage().transitionPending())
                timedOutInTransition = true;
        }
        h.settle();
        EXPECT_TRUE(timedOutInTransition) << "the case this test is for";
        EXPECT_EQ(h.stage().startsDuringTransition, 0);
        EXPECT_EQ(h.run().end, RunEnd::TimedOut);
        EXPECT_EQ(h.stage().lastRendered(), cpText("Час закінчено"));
    }
}

// A transition's steps come at the pace a pupil sees: its first step at once,
// each further one 15 ms later, and the task once the last has been drawn.
TEST(TransitionPace, EachStepOfATransitionComesFifteenMillisecondsAfterTheLast)
{
    RunHarness h(singleChoiceTasks(3), runSettings(3, TWorkMode::Training));
    h.stage().stepsPerTransition = 17; // "Відрив" at the design size
    h.engine().pressOk();
    std::int64_t first = -1, last = -1;
    int steps = 0;
    for (int ms = 0; ms < 2000 && !h.presenting(); ++ms) {
        const int before = h.stage().pendingSteps;
        h.advanceMs(1);
        if (h.stage().pendingSteps < before) {
            ++steps;
            if (first < 0) first = h.clock().nowMs();
            last = h.clock().nowMs();
        }
    }
    ASSERT_TRUE(h.presenting());
    EXPECT_EQ(steps, 17);
    EXPECT_EQ(last - first, 16 * kTransitionStepMs);
}

} // namespace

#include "core/cp1251.h"
#include "support/run_harness.h"
#include <gtest/gtest.h>

namespace {

// Waits for the end, clicks the spinning icon and lets the result display run.
void record(RunHarness& h)
{
    h.advanceMs(1000);
    h.engine().modeIconClick();
    h.advanceMs(1000);
}

TEST(RunEngine, TrainingRunEndsAndScores)
{
    RunHarness h(singleChoiceTasks(3), runSettings(3));
    ASSERT_EQ(h.openResult(), 3);
    EXPECT_EQ(h.stage().okLook, OkLook::On);
    h.start();
    ASSERT_TRUE(h.presenting());
    EXPECT_EQ(h.stage().caption, cpText("Одиничний вибір"));
    EXPECT_EQ(h.stage().windows.size(), 4u);
    h.answerRight();
    h.answerRight();
    h.answerWrong();
    EXPECT_EQ(h.stage().lastRendered(), cpText(" Тест завершено"));
    EXPECT_EQ(h.run().completedCount, 3);
    record(h);
    EXPECT_EQ(h.program().score.score, 80);
    EXPECT_EQ(h.program().score.grade, 8);
    EXPECT_TRUE(h.stage().finalShown);
    EXPECT_EQ(h.run().position, 0);
    EXPECT_FALSE(h.program().testOpen());
}

} // namespace

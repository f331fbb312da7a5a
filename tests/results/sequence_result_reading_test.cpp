// A recorded sequence task read back for review: the pupil's final order
// stands where a judged run keeps it, in the task's outcome.
#include "results/result_reader.h"
#include "results/result_recorder.h"
#include "results_fixture.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace {

TEST_F(TempFolder, ASequencesFinalOrderIsReadBackForTheReview)
{
    RecordedScreen screen;
    RecordedMessages messages;
    auto p = openedTest(dir, TWorkMode::Training, {sequenceTask("Порядок", {"A", "B", "C"})});
    judge(*p, 1, 2, "BAC");
    p->outcome(1).given[1] = "B";
    p->outcome(1).given[2] = "A";
    p->outcome(1).given[3] = "C";
    endRun(*p);
    const RecordOutcome out = recordFinishedRun(*p, screen, messages, {}, LocalTime{2025, 3, 7, 9, 5, 0});
    ASSERT_TRUE(out.resultFileWritten);

    auto review = openedTest(dir, TWorkMode::Training, {sequenceTask("Порядок", {"A", "B", "C"})});
    ASSERT_TRUE(readResult(*review, out.resultName, messages).loaded);
    const TTestTask& t = review->task(1);
    EXPECT_EQ(t.count, 3);
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        const Text expected(1, "BAC"[k - 1]);
        EXPECT_EQ(review->outcome(1).given[static_cast<std::size_t>(k)], expected);
    }
    EXPECT_EQ(review->outcome(1).answerRecord, "BAC");
}

} // namespace

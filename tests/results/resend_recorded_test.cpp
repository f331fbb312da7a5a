// A result resent from a review goes as its file recorded it, whatever the
// screen did with the run in memory since it was read.
#include "results/chart_figures.h"
#include "results/recorded_result.h"
#include "results/result_reader.h"
#include "results/result_recorder.h"
#include "results_fixture.h"
#include "support/run_harness.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace {

const LocalTime kSaved{2025, 3, 7, 9, 5, 0};

class ResendRecorded : public TempFolder {
protected:
    void SetUp() override
    {
        TempFolder::SetUp();
        options.sendToServer = true;
        options.address = {"127", "0", "0", "1"};
        TTestSettings settings = runSettings(3, TWorkMode::Monitoring);
        settings.password = 47302;
        installTest(dir, "Набір", "Тест", singleChoiceTasks(3), settings);
    }
    // A monitoring run presented in the order 3, 1, 2 with these errors per
    // position, recorded under the name.
    void record(const std::string& name, std::vector<int> errors)
    {
        auto p = openedTest(dir, TWorkMode::Monitoring, singleChoiceTasks(3));
        p->run.resultName = name;
        presentInOrder(*p, {3, 1, 2});
        for (int position = 1; position <= 3; ++position)
            judge(*p, position, errors[static_cast<std::size_t>(position - 1)], errors[position - 1] ? "B" : "A");
        endRun(*p);
        ResultOptions quiet = options;
        quiet.sendToServer = false;
        RecordedSender none;
        ResultRecorder(none).recordRun(*p, screen, messages, quiet, kSaved);
    }
    std::unique_ptr<Program> review(const std::string& name)
    {
        auto p = openedTest(dir, TWorkMode::Monitoring, singleChoiceTasks(3));
        p->settings.password = 47302;
        EXPECT_TRUE(readResult(*p, name, messages).loaded);
        p->sets.reviewedResult = name;
        return p;
    }

    ResultOptions options;
    RecordedScreen screen;
    RecordedMessages messages;
};

TEST_F(ResendRecorded, AMonitoringResultUnlockedAndChartedIsResentAsRecorded)
{
    record("V123", {0, 1, 0}); // task 3 right, task 1 wrong, task 2 right
    record("V456", {1, 1, 1});
    auto onScreen = review("V123");
    // What the screen may have done since: the password made the result
    // steppable as control work, and another run's counters were left in it.
    onScreen->run.resultMode = TWorkMode::ControlWork;
    for (int t = 1; t <= 3; ++t) onScreen->outcome(t).errors = 1;
    onScreen->run.errorTotal = 3;

    const auto recorded = recordedResult(*onScreen, onScreen->sets.reviewedResult, messages);
    ASSERT_NE(recorded, nullptr);
    RecordedSender sender;
    ResultRecorder recorder(sender);
    ASSERT_TRUE(recorder.resend(*recorded, options));
    ASSERT_EQ(sender.delivered.size(), 1u);
    const auto lines = linesOf(sender.delivered[0]);
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines[0], "V123");
    EXPECT_EQ(lines[1], "S00-47302"); // a monitoring result carries the password
    EXPECT_EQ(lines[4], "4");
    EXPECT_EQ(lines[6], "0");
    EXPECT_EQ(lines[11], "67");       // one error among three items
    EXPECT_EQ(lines[12], "80");       // R(120 - 40) as the review recomputes it
    EXPECT_EQ(std::vector<Text>(lines.begin() + 14, lines.begin() + 17), (std::vector<Text>{"0", "100", "100"}));
    // The run on screen is left as it was.
    EXPECT_EQ(onScreen->run.resultMode, TWorkMode::ControlWork);
    EXPECT_EQ(onScreen->outcome(2).errors, 1);
}

TEST_F(ResendRecorded, ChartsOfTheTestLeaveTheReviewedRunsCountersAlone)
{
    record("V123", {0, 1, 0});
    record("V456", {1, 1, 1});
    auto onScreen = review("V123");
    const auto before = onScreen->outcomes;
    const auto test = loadChartTest(onScreen->sets.testFolder, onScreen->settings);
    ASSERT_TRUE(test.has_value());
    const auto all = readChartFigures(onScreen->sets.testFolder, *test, ChartScope::AllRuns);
    const auto one = readChartFigures(onScreen->sets.testFolder, *test, ChartScope::OneResult, "V123");
    ASSERT_TRUE(all && one);
    EXPECT_EQ(all->taskSuccess, (std::vector<int>{0, 50, 50}));
    EXPECT_EQ(one->taskSuccess, (std::vector<int>{0, 100, 100}));
    for (int t = 1; t <= 3; ++t) EXPECT_EQ(onScreen->outcome(t).errors, before[static_cast<std::size_t>(t)].errors);
}

TEST_F(ResendRecorded, NothingIsResentWithoutItsFile)
{
    auto onScreen = openedTest(dir, TWorkMode::Monitoring, singleChoiceTasks(3));
    EXPECT_EQ(recordedResult(*onScreen, "V123", messages), nullptr);
    ASSERT_FALSE(messages.messages.empty());
    EXPECT_EQ(messages.messages.back(), cpText("Ошибка доступа "));
}

} // namespace

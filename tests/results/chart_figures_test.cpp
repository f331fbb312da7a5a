/*
 * Checks the figures behind the result charts: success per task, grade per run, grade levels, the
 * mean grade and the chart's texts. A test lays a monitoring file and result files into a
 * temporary folder, describes the test's tasks in a ChartTest and lets readChartFigures combine
 * them. A run counts only while its result file lies directly in that folder, so the same
 * monitoring file gives other figures once results are moved away. The last test needs no files
 * and checks how many bars fit on a page.
 */
#include "results/chart_figures.h"
#include "results/monitor_file.h"
#include "support/monitor_groups.h"
#include "support/temp_folder.h"

#include "core/cp1251.h"

#include <gtest/gtest.h>

namespace {

using RunLine = MonitorRun;

// Gives n one-item tasks without weights, with guessing code 1, which takes no points off. Tests
// that need more items, weights or another code change them afterwards.
ChartTest singleChoices(int n, int gradingSystem = 12)
{
    ChartTest test;
    test.gradingSystem = gradingSystem;
    test.guessingCode = 1;
    for (int t = 0; t < n; ++t) test.tasks.push_back({1, 0, 0, 0, 4, 0});
    return test;
}

class ChartFiguresTest : public TempFolder {
protected:
    // A test folder holding the monitoring file of the runs and the result
    // files of the runs named in `files`.
    void lay(const std::vector<RunLine>& runs, const std::vector<std::string>& files)
    {
        write("Monitor.dm", monitorFileBytes(runs));
        // The content is a mere placeholder: the figures depend on which result files exist, not
        // on what they hold.
        for (const std::string& f : files) write(f, "x");
    }
    ChartFigures figures(const ChartTest& test, ChartScope scope = ChartScope::AllRuns, const char* selected = "")
    {
        const auto f = readChartFigures(dir, test, scope, selected);
        // This function returns a value, so an ASSERT cannot be used; a missing result is recorded
        // as a failure and the test goes on with empty figures.
        EXPECT_TRUE(f.has_value());
        return f.value_or(ChartFigures{});
    }
};

TEST_F(ChartFiguresTest, AveragesPerTaskAreTruncatedOverTheKeptRuns)
{
    struct Case {
        const char* what;
        std::vector<RunLine> runs;
        std::vector<std::string> files;
        std::vector<int> averages;
        std::size_t kept;
    };
    // Two tasks of two items each: errors 0, 1, 2 give 100, 50, 0 percent.
    const Case cases[] = {
        {"three runs (100, 50), (50, 50), (0, 100) give 50 and 66",
         {{"a101", "Іван", {0, 1}}, {"a102", "Марія", {1, 1}}, {"a103", "Олег", {2, 0}}},
         {"a101.rez", "a102.rez", "a103.rez"},
         {50, 66},
         3},
        {"a run whose result was cleared into the archive folder does not count",
         {{"a101", "Іван", {0, 1}}, {"a102", "Марія", {1, 1}}, {"a104", "Петро", {2, 2}}, {"a103", "Олег", {2, 0}}},
         {"a101.rez", "a102.rez", "a103.rez", "Очищено 2026-12-21 10-00/a104.rez"},
         {50, 66},
         3},
        {"result names are matched whatever their letter case",
         {{"A101", "", {0, 0}}, {"a102", "", {2, 2}}},
         {"a101.REZ", "A102.rez"},
         {50, 50},
         2},
        {"no kept run: every average is 0", {{"a101", "Іван", {0, 1}}}, {}, {0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one folder, and result files left from the case before would keep runs
        // that should be dropped.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        lay(c.runs, c.files);
        ChartTest test = singleChoices(2);
        for (auto& t : test.tasks) t.items = 2;
        const ChartFigures f = figures(test);
        EXPECT_EQ(f.taskSuccess, c.averages);
        EXPECT_EQ(f.runs.size(), c.kept);
    }
}

TEST_F(ChartFiguresTest, CountedItemsOfAMultipleChoiceTaskReplaceItsItems)
{
    // Task 1 has 2 items but the pupil's run counted 4 of them: 1 error is 75 percent.
    lay({{"a101", "Іван", {1, 0}, {4, 0}}}, {"a101.rez"});
    ChartTest test = singleChoices(2);
    test.tasks[0].items = 2;
    // With the task's own 2 items, 1 error would give 50; over 4 counted items it gives 3 of 4,
    // 75. The 0 counted for the second task still yields 100 percent.
    EXPECT_EQ(figures(test).taskSuccess, (std::vector<int>{75, 100}));
}

TEST_F(ChartFiguresTest, GradesLevelsAndTheMeanOnTheTwelvePointSystem)
{
    // Twelve one-item tasks without weights or guessing: e errors give grade 12 - e.
    const auto errors = [](int e) {
        // The first e tasks get one error each, which makes them wholly wrong.
        std::vector<int> v(12, 0);
        for (int t = 0; t < e; ++t) v[static_cast<std::size_t>(t)] = 1;
        return v;
    };
    lay({{"a103", "Бойко Оля", errors(9)},
         {"a104", "Чотири", errors(8)},
         {"a106", "Шість", errors(6)},
         {"a107", "Сім", errors(5)},
         {"a109", "Дев'ять", errors(3)},
         {"a110", "Десять", errors(2)},
         {"a100", "", errors(12)}},
        {"a103.rez", "a104.rez", "a106.rez", "a107.rez", "a109.rez", "a110.rez", "a100.rez"});
    const ChartFigures f = figures(singleChoices(12));
    std::vector<int> grades;
    for (const ChartRun& r : f.runs) grades.push_back(r.grade);
    // Every item wrong is grade 0, still "Низький".
    EXPECT_EQ(grades, (std::vector<int>{3, 4, 6, 7, 9, 10, 0}));
    // The grades stand on both sides of each border: 0 and 3, then 4 and 6, then 7 and 9, then 10.
    // A change of any border by one moves a run to another level.
    EXPECT_EQ(f.levels, (std::array<int, 4>{2, 2, 2, 1}));
    // 39 / 7 = 5.57...
    EXPECT_EQ(f.meanTenths, 56);
    EXPECT_EQ(meanGradeText(f, ','), cpText("Середня успішність: 5,6 бал"));
    EXPECT_EQ(f.runs[6].label(), "a100");
    EXPECT_EQ(f.runs[0].label(), cpText("Бойко Оля"));
}

TEST_F(ChartFiguresTest, TheMeanGradeTakesOneDecimal)
{
    struct Case {
        std::vector<int> errorsPerRun; // of one two-item task on the 12-point system
        int tenths;
        const char* text;
    };
    // 0 errors: 12; 1 error: R(12 * 60 / 120) = 6.
    const Case cases[] = {
        {{0}, 120, "12.0"},
        {{0, 1}, 90, "9.0"},
        {{0, 0, 1}, 100, "10.0"},
        {{0, 1, 1}, 80, "8.0"},
        {{1, 1, 1, 0, 0, 0, 0}, 94, "9.4"}, // 66 / 7 = 9.43
        {{}, 0, "0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<RunLine> runs;
        std::vector<std::string> files;
        static const char* names[] = {"a100", "a101", "a102", "a103", "a104", "a105", "a106"};
        for (std::size_t i = 0; i < c.errorsPerRun.size(); ++i) {
            runs.push_back({names[i], "Учень", {c.errorsPerRun[i]}});
            files.push_back(std::string(names[i]) + ".rez");
        }
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // In the last case this lays a monitoring file without runs, which still gives figures,
        // with mean 0; only a missing file gives none.
        lay(runs, files);
        ChartTest test = singleChoices(1);
        test.tasks[0].items = 2;
        const ChartFigures f = figures(test);
        EXPECT_EQ(f.meanTenths, c.tenths);
        EXPECT_EQ(tenthsText(f.meanTenths, '.'), c.text);
    }
}

TEST_F(ChartFiguresTest, OneResultShowsThatRunsSuccessTheLaterOfTwoWithItsName)
{
    lay({{"a101", "Іван", {0, 1}}, {"a102", "Марія", {1, 1}}, {"a101", "Іван", {2, 0}}}, {"a101.rez", "a102.rez"});
    ChartTest test = singleChoices(2);
    for (auto& t : test.tasks) t.items = 2;
    const ChartFigures one = figures(test, ChartScope::OneResult, "A101");
    EXPECT_TRUE(one.selectedFound);
    // Result a101 occurs twice, and its later run with errors (2, 0) counts: 0 and 100 percent.
    // Its first run would give 100 and 50.
    EXPECT_EQ(one.taskSuccess, (std::vector<int>{0, 100}));
    EXPECT_EQ(resultChartTitle(one.scope), cpText("Результат тесту (%)"));
    EXPECT_EQ(chartWindowCaption(one.scope), cpText("Результат тесту"));

    // An unknown result still returns figures; only the flag tells that nothing was selected.
    EXPECT_FALSE(figures(test, ChartScope::OneResult, "a999").selectedFound);
}

TEST_F(ChartFiguresTest, WeightsAndGuessingOfTheTestDecideTheGrade)
{
    lay({{"a101", "Іван", {1, 0}}}, {"a101.rez"});
    ChartTest test = singleChoices(2);
    // Weights 3 and 1, the first task wrong: 30 of 120 points, grade 3.
    test.tasks[0].weight = 3;
    test.tasks[1].weight = 1;
    EXPECT_EQ(figures(test).runs.at(0).grade, 3);
    // Without weights, the guessing "Дуже висока" (2) takes half an item more: 120 - 60 - 30 = 30.
    test.tasks[0].weight = test.tasks[1].weight = 0;
    test.guessingCode = 2;
    EXPECT_EQ(figures(test).runs.at(0).grade, 3);
    // With code 1 nothing is taken off for guessing: one task of two is right, 60 of 120 points,
    // and 12 * 60 / 120 = 6.
    test.guessingCode = 1;
    EXPECT_EQ(figures(test).runs.at(0).grade, 6);
}

TEST_F(ChartFiguresTest, AMissingMonitoringFileGivesNoFiguresAndATornTailIsLeftOut)
{
    EXPECT_FALSE(readChartFigures(dir, singleChoices(2), ChartScope::AllRuns).has_value());
    // Cleared results, monitoring file included, lie in a folder of their own.
    write("Очищено 2026-12-21 10-00/Monitor.dm", monitorGroupBytes({"a101", "Іван", {0, 1}}));
    write("Очищено 2026-12-21 10-00/a101.rez", "x");
    EXPECT_FALSE(readChartFigures(dir, singleChoices(2), ChartScope::AllRuns).has_value());
    const Text whole = monitorGroupBytes({"a101", "Іван", {0, 1}});
    // The tail is the first 100 bytes of a group, too short for a whole one, so reading must stop
    // after the first run and keep it.
    write("Monitor.dm", whole + whole.substr(0, 100));
    write("a101.rez", "x");
    const auto f = readChartFigures(dir, singleChoices(2), ChartScope::AllRuns);
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->runs.size(), 1u);
}

TEST_F(ChartFiguresTest, CountersOfADamagedFileStayWithinTheChart)
{
    lay({{"a101", "Іван", {2147483647, -2147483647 - 1}, {0, -5}}, {"a102", "Марія", {0, 0}}}, {"a101.rez", "a102.rez"});
    ChartTest test = singleChoices(2);
    for (auto& t : test.tasks) t.items = 2;
    const ChartFigures f = figures(test);
    // Percentages are held within 0 to 100. The huge error count gives 0 and the negative one 100,
    // so with the second run's 100 and 100 the averages are 50 and 100. Plain int arithmetic would
    // overflow here: 2 minus the smallest int does not fit.
    EXPECT_EQ(f.taskSuccess, (std::vector<int>{50, 100}));
    EXPECT_EQ(f.runs.at(0).grade, 1); // far below 0 points, as the grading takes it
}

TEST(ChartPages, AchievementBarsPerPageFollowTheLongestName)
{
    ChartFigures f;
    EXPECT_EQ(achievementBarsPerPage(f, 512), kMaxBarsPerPage);
    f.runs.push_back({"a101", cpText("Іван"), 5, Level::Middle});
    // Each character takes 10 pixels: 4 letters need 40, and the 24 characters of the next name
    // need 240. The names must be in the one-byte code page for the length to equal the number of
    // letters.
    EXPECT_EQ(achievementBarsPerPage(f, 512), 12); // 512 / 40
    f.runs.push_back({"a102", cpText("Коваленко Марія Петрівна"), 5, Level::Middle});
    EXPECT_EQ(achievementBarsPerPage(f, 512), 2);  // 512 / 240
    // 100 / 240 is 0, but a page holds at least one bar.
    EXPECT_EQ(achievementBarsPerPage(f, 100), 1);
    // Dropping the long name brings the width back to 40; 4000 / 40 = 100 is then cut to the page
    // limit.
    f.runs.resize(1);
    EXPECT_EQ(achievementBarsPerPage(f, 4000), kMaxBarsPerPage);
}

} // namespace

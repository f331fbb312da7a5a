// The figures of the monitoring charts: the success of each task averaged
// over the recorded runs of a test (or one run's own), the grade every kept
// run reached and how the grades spread over the four levels. They are
// computed on their own copy of each run's counters, so showing the charts
// never changes the run on screen or a result in review.
#pragma once
#include "content/test_settings.h"
#include "content/test_task.h"
#include "core/text.h"
#include "results/monitor_file.h"
#include "scoring/scoring.h"

#include <array>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

enum class ChartScope {
    AllRuns,   // "Моніторинг": every kept run of the test
    OneResult, // "Результат тесту": the selected result only
};

// What the charts take from the test: per task, in the order of the test
// file, its items S, its `count` A and its weight W.
struct ChartTest {
    std::vector<TaskCounts> tasks;
    int gradingSystem = 12;
    int guessingCode = 1;
};

// test: tasks in the order of the test file, as the loader leaves them.
ChartTest chartTestOf(const TTest& test, const TTestSettings& settings);
// The test file of the folder read afresh: the test in memory may stand in
// a run's presentation order, the file is always in its own.
std::optional<ChartTest> loadChartTest(const std::filesystem::path& testFolder, const TTestSettings& settings);

struct ChartRun {
    std::string resultName;
    Text pupilName; // the result name again when the pupil gave none
    int grade = 0;
    Level level = Level::Low;

    // The bar's label in the achievement chart.
    Text label() const;
};

struct ChartFigures {
    ChartScope scope = ChartScope::AllRuns;
    std::vector<int> taskSuccess;  // per task 1..N, percent
    std::vector<ChartRun> runs;    // the kept runs, in file order
    int gradingSystem = 12;
    std::array<int, 4> levels{};   // runs per Level
    int meanTenths = 0;            // the mean grade in tenths
    bool selectedFound = false;    // OneResult: the monitoring file holds the run
};

// Result names are letters and digits; the file system and the name
// records may differ in letter case.
std::string resultKey(std::string_view resultName);

// The result names of the interactive result files lying directly in the
// test folder: only these runs count. Cleared results, moved into a folder
// inside the test folder, are not among them.
std::set<std::string> keptResultNames(const std::filesystem::path& testFolder);

// The bar of each task for one run, 0..100, in the order of the test file.
std::vector<int> taskSuccesses(const MonitorGroup& group, const ChartTest& test);

// kept: as keptResultNames gives them. selected: the result of OneResult.
ChartFigures chartFigures(const std::vector<MonitorGroup>& groups, const ChartTest& test,
                          const std::set<std::string>& kept, ChartScope scope, std::string_view selected = {});

// From the monitoring file of the test folder; nothing when it cannot be
// read ("Ошибка открытия файла БД." is the caller's to show).
std::optional<ChartFigures> readChartFigures(const std::filesystem::path& testFolder, const ChartTest& test,
                                             ChartScope scope, std::string_view selected = {});

// Captions and titles (cp1251).
Text chartWindowCaption(ChartScope scope);  // "Моніторинг" / "Результат тесту"
Text resultChartTitle(ChartScope scope);    // "Середній результат тесту (%)" / "Результат тесту (%)"
Text achievementChartTitle();               // "Досягнення користувачів (в балах)"
Text successChartTitle();                   // "Успішність користувачів"
// tenths with one decimal, e.g. 73 -> "7,3" for the separator ','.
Text tenthsText(int tenths, char decimalSeparator);
// The achievement chart's bottom axis: "Середня успішність: 7,3 бал".
Text meanGradeText(const ChartFigures& figures, char decimalSeparator);
// Bars per page of the achievement chart: the chart width over ten times
// the longest label, at least 1, at most kMaxBarsPerPage.
int achievementBarsPerPage(const ChartFigures& figures, int chartWidth);

constexpr int kResultBarsPerPage = 12;
constexpr int kMinBarsPerPage = 2;
constexpr int kMaxBarsPerPage = 40;

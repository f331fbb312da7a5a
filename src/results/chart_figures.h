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
#include <cstdint>
#include <filesystem>
#include <functional>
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

// The figures a run at a time, as the monitoring file is read: the sums the
// charts need and, for each run that counts, its bar. kept: as
// keptResultNames gives them. selected: the result of OneResult.
class ChartTally {
public:
    ChartTally(const ChartTest& test, std::set<std::string> kept, ChartScope scope, std::string_view selected = {});
    // The run's bar when it counts (its result file is kept); nothing otherwise.
    std::optional<ChartRun> add(const MonitorGroup& group);
    // The figures of the runs added so far, without their bars.
    ChartFigures figures() const;

private:
    ChartTest test_;
    std::set<std::string> kept_;
    ChartScope scope_;
    std::string selectedKey_;
    std::vector<long long> sums_;
    std::array<int, 4> levels_{};
    long long gradeSum_ = 0;
    std::size_t runs_ = 0;
    bool selectedFound_ = false;
};

// From the monitoring file of the test folder, read a run at a time; nothing
// when it cannot be read ("Ошибка открытия файла БД." is the caller's to show).
std::optional<ChartFigures> readChartFigures(const std::filesystem::path& testFolder, const ChartTest& test,
                                             ChartScope scope, std::string_view selected = {});
// The same with each bar given to `bar` as it is read instead of kept in the
// figures, as far as `end` when given; *whole tells where the whole runs of
// the file ended, for a second reading that must find the same runs.
std::optional<ChartFigures> scanChartFigures(const std::filesystem::path& testFolder, const ChartTest& test,
                                             ChartScope scope, std::string_view selected,
                                             const std::function<void(const ChartRun&)>& bar,
                                             std::uint64_t end = UINT64_MAX, std::uint64_t* whole = nullptr);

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

/*
 * Turns the recorded runs of a test into the numbers, captions and titles of the monitoring
 * charts. A ChartTally takes one monitoring group at a time, joins its counters with the test's
 * items, variants and weights, and keeps running sums from which figures() derives averages.
 * scanChartFigures feeds a tally from the monitoring file and passes each kept run on as it is
 * read; readChartFigures also collects those runs. Runs, result files and the selected name are
 * matched through resultKey, so letter case does not matter.
 */
#include "results/chart_figures.h"
#include "core/cp1251.h"
#include "core/files.h"
#include "formats/test_file.h"

#include <algorithm>
#include <cctype>
#include <memory>

ChartTest chartTestOf(const TTest& test, const TTestSettings& settings)
{
    ChartTest c;
    c.gradingSystem = settings.gradingSystem;
    c.guessingCode = settings.guessingCode;
    // Tasks and weights are indexed from 1 in the test and the settings, but from 0 in ChartTest:
    // task 1 lands in c.tasks[0].
    for (int t = 1; t <= test.taskCount; ++t) {
        const TTestTask& task = test.tasks[static_cast<std::size_t>(t)];
        TaskCounts counts;
        counts.items = task.items;
        counts.variants = task.count;
        counts.weight = settings.weights[static_cast<std::size_t>(t)];
        c.tasks.push_back(counts);
    }
    return c;
}

std::optional<ChartTest> loadChartTest(const std::filesystem::path& testFolder, const TTestSettings& settings)
{
    auto test = std::make_unique<TTest>();
    Random random(1);
    // Any outcome but a loaded test gives nothing. The TTest itself is dropped on return, as only
    // its counts and the settings' values are passed on.
    if (!loadTest(testFolder, *test, random, nullptr, LoadOptions{false}).loaded()) return std::nullopt;
    return chartTestOf(*test, settings);
}

Text ChartRun::label() const { return pupilName.empty() ? Text(resultName) : pupilName; }

std::string resultKey(std::string_view name)
{
    std::string key(name);
    // tolower is undefined for negative values other than EOF, so a byte above 127 must pass
    // through unsigned char first.
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

std::set<std::string> keptResultNames(const std::filesystem::path& testFolder)
{
    std::set<std::string> names;
    for (const std::string& file : files::regularFiles(testFolder)) {
        // The length test comes first, so that substr cannot start past the end. The shortest name
        // taken has eight bytes, such as "a123.rez".
        if (file.size() < 4 + 4 || resultKey(file.substr(file.size() - 4)) != ".rez") continue;
        // The names go in as lower-case keys, the form in which ChartTally::add looks them up:
        // "A123.REZ" gives "a123".
        names.insert(resultKey(file.substr(0, 4)));
    }
    return names;
}

namespace {

// No task has this many items; a damaged file's counters are held within
// it, so that no sum or product of them can overflow.
constexpr int kCounterLimit = 1000;

int counter(int value) { return std::clamp(value, 0, kCounterLimit); }

// One run's counters joined with the test's items, variants and weights.
std::vector<TaskCounts> runTasks(const MonitorGroup& group, const ChartTest& test)
{
    // Starting from the test's tasks gives exactly one entry per task of the test. Tasks the group
    // lacks keep the test's entry and surplus ones are ignored, so add() may index the result up
    // to the test's task count.
    std::vector<TaskCounts> tasks = test.tasks;
    for (std::size_t t = 0; t < tasks.size() && t < group.tasks.size(); ++t) {
        tasks[t].errors = counter(group.tasks[t].errors);
        tasks[t].guessableErrors = counter(group.tasks[t].guessableErrors);
        tasks[t].countedItems = counter(group.tasks[t].countedItems);
    }
    return tasks;
}

// A bar of the result chart stands between 0 and 100 even for a run whose
// file books more errors than items.
int success(const TaskCounts& task) { return std::clamp(taskPercent(task), 0, 100); }

int meanTenthsOf(long long gradeSum, std::size_t runs)
{
    if (runs == 0) return 0;
    const long long n = static_cast<long long>(runs);
    // Halves go up, as a mean shown with one decimal is read.
    return static_cast<int>((20 * gradeSum + n) / (2 * n));
}

} // namespace

std::vector<int> taskSuccesses(const MonitorGroup& group, const ChartTest& test)
{
    std::vector<int> bars;
    bars.reserve(test.tasks.size());
    for (const TaskCounts& task : runTasks(group, test)) bars.push_back(success(task));
    return bars;
}

// kept must hold keys as resultKey makes them, since add() searches it with a lower-cased name;
// selected may come in either case.
ChartTally::ChartTally(const ChartTest& test, std::set<std::string> kept, ChartScope scope, std::string_view selected)
    : test_(test), kept_(std::move(kept)), scope_(scope), selectedKey_(resultKey(selected)), sums_(test.tasks.size(), 0)
{
}

std::optional<ChartRun> ChartTally::add(const MonitorGroup& group)
{
    const std::size_t n = test_.tasks.size();
    const std::vector<TaskCounts> tasks = runTasks(group, test_);
    const std::string key = resultKey(group.resultName);
    // This stands before the test for kept results, so the selected run gives its bars even when
    // its result file is gone from the folder. It still adds no grade or level then.
    if (scope_ == ChartScope::OneResult && key == selectedKey_) {
        // A later run under the same name wins.
        for (std::size_t t = 0; t < n; ++t) sums_[t] = success(tasks[t]);
        selectedFound_ = true;
    }
    // From here on only kept runs count. The sums, levels, grade sum and run count must grow
    // together, because figures() divides by runs_.
    if (!kept_.count(key)) return std::nullopt;
    if (scope_ == ChartScope::AllRuns)
        for (std::size_t t = 0; t < n; ++t) sums_[t] += success(tasks[t]);
    ChartRun run;
    run.resultName = group.resultName;
    run.pupilName = group.pupilName;
    run.grade = monitoringGrade(tasks, test_.gradingSystem, test_.guessingCode);
    run.level = levelOf(run.grade, test_.gradingSystem);
    // The level serves as an index into the four counters, so it has to stay within 0..3.
    ++levels_[static_cast<std::size_t>(run.level)];
    gradeSum_ += run.grade;
    ++runs_;
    return run;
}

ChartFigures ChartTally::figures() const
{
    ChartFigures f;
    f.scope = scope_;
    f.gradingSystem = test_.gradingSystem;
    f.levels = levels_;
    f.selectedFound = selectedFound_;
    const long long rows = static_cast<long long>(runs_);
    for (const long long sum : sums_) {
        long long v = sum;
        // Only AllRuns holds sums to be averaged; for OneResult they already are the run's
        // percentages. The division drops the fraction, unlike the mean grade: 200 over 3 runs
        // gives 66.
        if (scope_ == ChartScope::AllRuns) v = rows > 0 ? v / rows : 0;
        f.taskSuccess.push_back(static_cast<int>(v));
    }
    f.meanTenths = meanTenthsOf(gradeSum_, runs_);
    return f;
}

// Gives nothing when the file is missing or the scan reports a fault. As bar is called during the
// reading, a caller may already have received runs when the result turns out empty, and should
// then discard them.
std::optional<ChartFigures> scanChartFigures(const std::filesystem::path& testFolder, const ChartTest& test,
                                             ChartScope scope, std::string_view selected,
                                             const std::function<void(const ChartRun&)>& bar, std::uint64_t end,
                                             std::uint64_t* whole)
{
    const auto path = files::findIgnoringCase(testFolder, "Monitor.dm");
    if (!path) return std::nullopt;
    ChartTally tally(test, keptResultNames(testFolder), scope, selected);
    const MonitorScan scan = scanMonitorFile(
        *path, static_cast<int>(test.tasks.size()),
        [&](const MonitorGroup& group) {
            // The tally takes in each group it is given, even if bar is empty; bar only hears of
            // runs that add() kept.
            if (auto run = tally.add(group); run && bar) bar(*run);
        },
        end);
    if (scan.fault != files::ReadFault::None) return std::nullopt;
    // Set only on success; after a failure the caller's variable keeps its old value.
    if (whole) *whole = scan.wholeBytes;
    return tally.figures();
}

std::optional<ChartFigures> readChartFigures(const std::filesystem::path& testFolder, const ChartTest& test,
                                             ChartScope scope, std::string_view selected)
{
    std::vector<ChartRun> runs;
    auto figures = scanChartFigures(testFolder, test, scope, selected, [&runs](const ChartRun& r) { runs.push_back(r); });
    // figures() leaves the list of runs empty, so it is filled here from those the callback
    // gathered in file order.
    if (figures) figures->runs = std::move(runs);
    return figures;
}

Text chartWindowCaption(ChartScope scope)
{
    return cpText(scope == ChartScope::AllRuns ? "Моніторинг" : "Результат тесту");
}

Text resultChartTitle(ChartScope scope)
{
    return cpText(scope == ChartScope::AllRuns ? "Середній результат тесту (%)" : "Результат тесту (%)");
}

Text achievementChartTitle() { return cpText("Досягнення користувачів (в балах)"); }

Text successChartTitle() { return cpText("Успішність користувачів"); }

Text tenthsText(int tenths, char separator)
{
    // The sign is taken off first because integer division would lose it: -5 / 10 is 0, yet -5
    // must read "-0,5".
    const bool negative = tenths < 0;
    const int v = negative ? -tenths : tenths;
    return (negative ? "-" : "") + std::to_string(v / 10) + separator + std::to_string(v % 10);
}

Text meanGradeText(const ChartFigures& f, char separator)
{
    return cpText("Середня успішність: ") + tenthsText(f.meanTenths, separator) + cpText(" бал");
}

int achievementBarsPerPage(const ChartFigures& f, int chartWidth)
{
    std::size_t longest = 0;
    for (const ChartRun& run : f.runs) longest = std::max(longest, run.label().size());
    // Without runs, or with empty labels alone, there is no length to divide by, so the page takes
    // the maximum.
    if (longest == 0) return kMaxBarsPerPage;
    // A width of 800 and a longest label of 12 give 800 / 120 = 6 bars. A label of 100 would give
    // 0, which the clamp raises to 1.
    const long long bars = chartWidth / (10 * static_cast<long long>(longest));
    return static_cast<int>(std::clamp<long long>(bars, 1, kMaxBarsPerPage));
}

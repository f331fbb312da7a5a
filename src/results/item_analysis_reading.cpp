/*
 * Collects the input of the item analysis from a test folder. Both forms of readAnalysisInput load
 * the test first, because the task descriptions and the reading of the monitoring groups depend on
 * its task count; they differ only in where the settings come from. readRows then matches
 * monitoring groups with result files through resultKey and makes one row per matched name, with
 * percentages from the group and answers from the file. Problems are reported in the fault field
 * of the reading.
 */
#include "results/item_analysis_reading.h"
#include "core/file_limits.h"
#include "core/files.h"
#include "core/random.h"
#include "formats/test_file.h"
#include "results/chart_figures.h"
#include "results/monitor_file.h"
#include "results/result_reader.h"

#include <algorithm>
#include <map>
#include <memory>

namespace {

bool isChoice(TTaskFormat f)
{
    return f == TTaskFormat::SingleChoice || f == TTaskFormat::MultipleChoice || f == TTaskFormat::MultipleChoiceN;
}

// Result name (as resultKey gives it) -> the name of its result file, by
// the rule the charts count runs with.
std::map<std::string, std::string> resultFiles(const std::filesystem::path& testFolder)
{
    std::map<std::string, std::string> files;
    for (const std::string& file : files::regularFiles(testFolder)) {
        // Four characters of name and four of extension are the least a result file can have. Only
        // the first four characters form the key, so "0001.rez" is filed under the key of "0001".
        if (file.size() < 4 + 4 || resultKey(file.substr(file.size() - 4)) != ".rez") continue;
        // emplace keeps the first file listed when two names give the same key.
        files.emplace(resultKey(file.substr(0, 4)), file);
    }
    return files;
}

// The answer records of the choice tasks; the others are not looked at.
std::vector<Text> recordedAnswers(const std::filesystem::path& file, const std::vector<AnalysisTask>& tasks)
{
    // One empty record per task from the start, so an unreadable file still gives a list of full
    // length and its run stays in the analysis.
    std::vector<Text> answers(tasks.size());
    const files::FileRead read = files::readFile(file, {fileLimits::kResultFile, false});
    if (!read) return answers;
    for (RecordedAnswer& a : readResultAnswers(read.bytes)) {
        // Recorded task numbers count from 1 and come from the file, so they are checked before
        // they serve as an index.
        if (a.task < 1 || a.task > static_cast<int>(tasks.size())) continue;
        const std::size_t t = static_cast<std::size_t>(a.task - 1);
        if (!tasks[t].letters.empty()) answers[t] = std::move(a.answer);
    }
    return answers;
}

} // namespace

// The arrays of the test and of the settings are read from index 1, while the returned list starts
// at 0: task 1 becomes element 0.
std::vector<AnalysisTask> analysisTasksOf(const TTest& test, const TTestSettings& settings)
{
    std::vector<AnalysisTask> tasks;
    for (int t = 1; t <= test.taskCount; ++t) {
        const TTestTask& task = test.tasks[static_cast<std::size_t>(t)];
        AnalysisTask a;
        a.format = static_cast<int>(task.format);
        a.weight = settings.weights[static_cast<std::size_t>(t)];
        if (isChoice(task.format)) {
            // The canonical arrangement puts the correct variants first.
            const int correct = task.format == TTaskFormat::SingleChoice ? 1 : task.correctCount;
            std::string key;
            // With four variants of which two are correct, letters receives all four and key the
            // first two.
            for (int k = 1; k <= task.count && k <= kSlots; ++k) {
                const char letter = static_cast<char>(task.letters[static_cast<std::size_t>(k)]);
                a.letters += letter;
                if (k <= correct) key += letter;
            }
            // Set for choice tasks even if key is empty; the other formats leave it without a
            // value, which means that the key is not known.
            a.correct = key;
        }
        tasks.push_back(std::move(a));
    }
    return tasks;
}

namespace {

// Gives null when the folder does not exist or the test does not load; both callers turn that into
// the NoTest fault.
std::unique_ptr<TTest> loadCanonicalTest(const std::filesystem::path& testFolder)
{
    auto test = std::make_unique<TTest>();
    Random random(1);
    if (!std::filesystem::is_directory(testFolder) ||
        !loadTest(testFolder, *test, random, nullptr, LoadOptions{false}).loaded())
        return nullptr;
    return test;
}

AnalysisReading readRows(const std::filesystem::path& testFolder, const TTest& test, const TTestSettings& settings)
{
    AnalysisReading reading;
    AnalysisInput& input = reading.input;
    input.tasks = analysisTasksOf(test, settings);
    const ChartTest chart = chartTestOf(test, settings);

    const auto path = files::findIgnoringCase(testFolder, "Monitor.dm");
    // A folder without monitoring is no fault: the tasks are returned with no rows. A file that is
    // there but cannot be read is reported below.
    if (!path) return reading;
    const files::FileRead file = files::readFile(*path, {fileLimits::kRecordFile, false});
    if (!file) {
        reading.fault = AnalysisReading::Fault::UnreadableMonitoring;
        return reading;
    }
    const std::vector<MonitorGroup> groups = readMonitorGroups(file.bytes, test.taskCount);
    const std::map<std::string, std::string> results = resultFiles(testFolder);
    // The last group of each name decides; the rows keep the order of those groups.
    std::map<std::string, std::size_t> last;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const std::string key = resultKey(groups[g].resultName);
        // Later groups overwrite earlier ones, and names without a result file are dropped.
        if (results.count(key)) last[key] = g;
    }
    // The map is ordered by name, so the pairs are sorted by group index instead. Groups A, B, A
    // leave B at 1 and A at 2, and the rows come out as B, A.
    std::vector<std::pair<std::size_t, std::string>> chosen;
    for (const auto& [key, g] : last) chosen.emplace_back(g, key);
    std::sort(chosen.begin(), chosen.end());
    for (const auto& [g, key] : chosen) {
        AnalysisRow row;
        row.resultName = groups[g].resultName;
        row.percents = taskSuccesses(groups[g], chart);
        row.answers = recordedAnswers(testFolder / results.at(key), input.tasks);
        input.rows.push_back(std::move(row));
    }
    return reading;
}

AnalysisReading noTest()
{
    AnalysisReading reading;
    reading.fault = AnalysisReading::Fault::NoTest;
    return reading;
}

} // namespace

AnalysisReading readAnalysisInput(const std::filesystem::path& testFolder, const TTestSettings& settings)
{
    const auto test = loadCanonicalTest(testFolder);
    return test ? readRows(testFolder, *test, settings) : noTest();
}

AnalysisReading readAnalysisInput(const std::filesystem::path& testFolder)
{
    const auto test = loadCanonicalTest(testFolder);
    if (!test) return noTest();
    // The defaults need the task count, so the test must be loaded before the settings.
    TTestSettings settings = TTestSettings::defaults(test->taskCount, 0);
    readTestSettings(testFolder, test->taskCount, 0, settings);
    return readRows(testFolder, *test, settings);
}

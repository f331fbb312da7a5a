// The rows of the item analysis from a test folder: the test file read
// afresh, then for every result name with a result file in the folder the
// last group of that name in the monitoring file, with the answers that the
// result file records.
#pragma once
#include "content/test_settings.h"
#include "content/test_task.h"
#include "results/item_analysis.h"

#include <filesystem>
#include <optional>

// The tasks as the analysis describes them; test: in the order of the test
// file and in its canonical arrangement, as the charts load it.
std::vector<AnalysisTask> analysisTasksOf(const TTest& test, const TTestSettings& settings);

struct AnalysisReading {
    enum class Fault { None, NoTest, UnreadableMonitoring };
    Fault fault = Fault::None;
    AnalysisInput input; // no row when the folder has no monitoring file
};

// settings: those of the open test, in force since it was opened.
AnalysisReading readAnalysisInput(const std::filesystem::path& testFolder, const TTestSettings& settings);
// With the settings file of the test folder (the kit).
AnalysisReading readAnalysisInput(const std::filesystem::path& testFolder);

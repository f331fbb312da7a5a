// Which tasks of a test work: the facility and discrimination of every task,
// the consistency of the whole test and, for choice tasks, how often each
// variant was chosen by all pupils, the strongest and the weakest. One
// computation for the kit, the monitoring window and the class board: each
// builds the rows from its own files, this turns them into the figures.
//
// A row is one run: the success of every task in whole percent, as the
// result chart counts it, and the answer record of every task. Every sum is
// taken over those integers, so equal totals are equal and a threshold is
// met or missed exactly; only the figures shown are fractions.
#pragma once
#include "core/text.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the analysis knows of one task of the test.
struct AnalysisTask {
    std::optional<int> format; // the format code 0..7; the board does not know it
    int weight = 0;            // "Вага ТЗ"; all weights 0: the test has none
    // The variant letters of a choice task in letter order, as its answer
    // record writes them; empty for the other formats.
    std::string letters;
    // Which of them are correct; nothing when the key is not known.
    std::optional<std::string> correct;
};

struct AnalysisRow {
    std::string resultName;     // orders equal totals
    std::vector<int> percents;  // per task, 0..100
    std::vector<Text> answers;  // per task, the answer record ("" when none was read)
};

struct AnalysisInput {
    std::vector<AnalysisTask> tasks;
    std::vector<AnalysisRow> rows;
    bool weightsKnown = true;   // the board's messages carry no weights
};

// null where a formula divides by zero or has too few runs; never NaN.
using Figure = std::optional<double>;

enum class TaskFlag { Easy, Hard, Weak, Key };
enum class VariantFlag { Unused, AttractsStrong };

struct VariantFigures {
    char letter = 'A';
    std::optional<bool> correct;
    std::optional<int> chosen, upper, lower; // rows; nothing without a row
    std::vector<VariantFlag> flags;
};

struct TaskFigures {
    int task = 0; // 1..P
    std::optional<int> format;
    Figure facility, sd, discrimination, efficiency, intendedWeight, effectiveWeight;
    std::vector<TaskFlag> flags;
    std::vector<VariantFigures> variants; // choice tasks only
};

struct TestFigures {
    // mean, median, sd and standard error in percent of the highest total P.
    Figure mean, median, sd, skewness, kurtosis, alpha, errorRatio, standardError;
};

struct ItemAnalysis {
    int runs = 0;
    TestFigures test;
    std::vector<TaskFigures> tasks;
};

ItemAnalysis analyseItems(const AnalysisInput& input);

// The size of the upper and of the lower group among n rows.
int extremeGroupSize(int rows);

// Thresholds of the flags, in percent.
constexpr int kEasyFacility = 90;   // above: easy
constexpr int kHardFacility = 20;   // below: hard
constexpr int kWeakDiscrimination = 20; // from 0 up to below this: weak

// The fixed keys of the JSON ("easy", "attracts-strong").
const char* flagKey(TaskFlag flag);
const char* flagKey(VariantFlag flag);
// What a teacher reads (cp1251): "легке", "перевірте ключ".
Text flagName(TaskFlag flag);
Text flagName(VariantFlag flag);

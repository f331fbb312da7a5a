// The monitoring file "Monitor.dm" of a test folder: per run one group of
// fixed 44-byte records, the errors, guessable errors and counted items of
// tasks 1..N in the order of the test file, then one name record. The file
// has no header; only the open test's N splits it into groups.
#pragma once
#include "core/text.h"
#include <cstdint>
#include <filesystem>
#include <vector>

struct Program;

struct TMonitorRecord {
    static constexpr std::size_t kSize = 44;
    static constexpr std::size_t kUnused = 0;
    static constexpr std::size_t kErrors = 4;
    static constexpr std::size_t kGuessableErrors = 8;
    static constexpr std::size_t kCountedItems = 12;
    static constexpr std::size_t kResultName = 16; // string[4]
    static constexpr std::size_t kPupilName = 21;  // string[20]; 42..43 padding

    // Each record carries the field of its kind; the others stay zero.
    std::int32_t errors = 0;
    std::int32_t guessableErrors = 0;
    std::int32_t countedItems = 0;
    Text resultName;
    Text pupilName;

    Text encode() const;
    static TMonitorRecord decode(TextView bytes);
};

struct MonitorTask {
    int errors = 0;
    int guessableErrors = 0;
    int countedItems = 0;
};

struct MonitorGroup {
    std::vector<MonitorTask> tasks; // tasks 1..N
    Text resultName;
    Text pupilName; // the result name again when the pupil gave none
};

// The group of a finished run whose per-task values stand in test-file order.
Text monitoringGroup(const Program& program);
std::filesystem::path monitoringFilePath(const std::filesystem::path& testFolder);
// Appends the group whole or not at all.
bool appendMonitoringGroup(const Program& program);

// Group after group for a test of n tasks; a piece too short for a whole
// group at the end is left out.
std::vector<MonitorGroup> readMonitorGroups(TextView bytes, int n);

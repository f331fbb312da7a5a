// The monitoring file "Monitor.dm" of a test folder: per run one group of
// fixed 44-byte records, the errors, guessable errors and counted items of
// tasks 1..N in the order of the test file, then one name record. The file
// has no header; only the open test's N splits it into groups.
#pragma once
#include "core/files.h"
#include "core/text.h"
#include <cstdint>
#include <filesystem>
#include <functional>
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
// Appends the group whole or not at all, cutting a torn tail first.
files::AppendOutcome appendMonitoringGroup(const Program& program);

// A name record as writers leave it: a result name (a letter, three digits)
// and a pupil's name (the result name again when there was none). Nothing
// else in a monitoring file looks like one.
bool isMonitorNameRecord(TextView record);

struct MonitorReading {
    std::vector<MonitorGroup> groups;
    // The groups end here. Bytes after it are a torn tail, or groups of a
    // test with another number of tasks; they are not decoded.
    std::size_t wholeBytes = 0;
};

// Group after group for a test of n tasks, as long as each ends in its
// name record.
MonitorReading readMonitorFile(TextView bytes, int n);
std::vector<MonitorGroup> readMonitorGroups(TextView bytes, int n);

// The same a group at a time from the file, however long it is, in
// constant memory: each whole group goes to `each` as it is read, in file
// order. Reading stops at `end` when given (the length a first reading found).
struct MonitorScan {
    files::ReadFault fault = files::ReadFault::None;
    std::uint64_t wholeBytes = 0; // where the whole groups end
    std::uint64_t size = 0;       // the file's size when it was opened
};
MonitorScan scanMonitorFile(const std::filesystem::path& file, int n,
                            const std::function<void(const MonitorGroup&)>& each, std::uint64_t end = UINT64_MAX);

// Where the whole groups of a monitoring file of a test of n tasks end. Only
// a tail that a killed writer of this test can have left is counted as torn:
// shorter than a group, holding no name record, after a group that ends in one.
std::uint64_t monitorWholeLength(std::uint64_t size, const files::PieceReader& read, int n);

// General results files ("REZULT/<name>.Db" in the program folder), which
// the journal program reads: per control-work or monitoring run one summary
// record, then the percentage of each task, then the answer record of each
// task, all 140-byte records, tasks in the order of the test file.
#pragma once
#include "core/files.h"
#include "core/text.h"
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

struct Program;
struct ResultOptions;

struct TGeneralResultRecord {
    static constexpr std::size_t kSize = 140;
    static constexpr std::size_t kResultName = 0;    // string[4], scrambled
    static constexpr std::size_t kCode = 5;          // string[10]
    static constexpr std::size_t kElapsed = 16;
    static constexpr std::size_t kTime = 20;         // string[8]; 29..31 padding
    static constexpr std::size_t kMode = 32;
    static constexpr std::size_t kSorted = 36;
    static constexpr std::size_t kOne = 37;
    static constexpr std::size_t kPupilName = 38;    // string[20]
    static constexpr std::size_t kPupilClass = 59;   // string[4]
    static constexpr std::size_t kDate = 64;         // string[8]
    static constexpr std::size_t kTestName = 73;     // string[25]; 99 padding
    static constexpr std::size_t kSuccess = 100;
    static constexpr std::size_t kScore = 104;
    static constexpr std::size_t kTaskCount = 108;
    static constexpr std::size_t kTaskPercent = 112;
    static constexpr std::size_t kAnswer = 116;      // string[20]; 137..139 padding

    // The fields as stored (the two scrambled ones still scrambled).
    Text resultName;
    Text code;
    std::int32_t elapsedSeconds = 0;
    Text time;
    std::int32_t mode = 0;
    bool sorted = false;
    Text pupilName;
    Text pupilClass;
    Text date;
    Text testName;
    std::int32_t success = 0;
    std::int32_t score = 0;
    std::int32_t taskCount = 0;

    // The summary record: offsets 0..111; the rest zero.
    Text encodeSummary() const;
    static TGeneralResultRecord decodeSummary(TextView bytes);
    // The per-task records: only their one field is set.
    static Text encodeTaskPercent(std::int32_t percent);
    static Text encodeAnswer(TextView answer);
    static std::int32_t decodeTaskPercent(TextView bytes);
    static Text decodeAnswer(TextView bytes);
};

struct GeneralResultGroup {
    TGeneralResultRecord summary;
    std::vector<int> taskPercents; // tasks 1..N
    std::vector<Text> answers;
};

// The group of a finished run whose per-task values stand in test-file
// order; errorPercent is errors x 100 div items counted.
Text generalResultsGroup(const Program& program, int errorPercent);
// REZULT / name + ".Db"; empty when no plain name is chosen.
std::filesystem::path generalResultsPath(const std::filesystem::path& programFolder, const ResultOptions& options);
// Appends the group whole or not at all, cutting a torn tail first.
files::AppendOutcome appendGeneralResults(const Program& program, const std::filesystem::path& path, int errorPercent);

// A summary record as writers leave it: the field that is always 1, a work
// mode, a sorted flag, 1 to 60 tasks and every string within its capacity.
bool isGeneralSummaryRecord(TextView record);

struct GeneralResultsReading {
    std::vector<GeneralResultGroup> groups;
    // The groups end here; bytes after it (a torn tail, or damage) are not decoded.
    std::size_t wholeBytes = 0;
};

// Groups one after another, each sized by the task count of its summary,
// as long as each begins with a summary record, its answers fit their field
// and the file goes on after it with a summary (or ends, or ends torn).
GeneralResultsReading readGeneralResultsFile(TextView bytes);
std::vector<GeneralResultGroup> readGeneralResultGroups(TextView bytes);

// The same a group at a time from the file, however long it is, in constant
// memory: each whole group goes to `each` as it is read, in file order.
// Reading stops at `end` when given (the length a first reading found).
struct GeneralResultsScan {
    files::ReadFault fault = files::ReadFault::None;
    std::uint64_t wholeBytes = 0; // where the whole groups end
    std::uint64_t size = 0;       // the file's size when it was opened
};
GeneralResultsScan scanGeneralResultsFile(const std::filesystem::path& file,
                                          const std::function<void(const GeneralResultGroup&)>& each,
                                          std::uint64_t end = UINT64_MAX);

// Where the whole groups of a general results file end. Only a tail that a
// killed writer can have left is counted as torn: a piece of a summary
// record, or a summary whose group the file's end cuts off.
std::uint64_t generalWholeLength(std::uint64_t size, const files::PieceReader& read);

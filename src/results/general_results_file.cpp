/*
 * Writes finished runs as groups of fixed-size records and reads such groups back. A group of n
 * tasks takes 2n + 1 records, so the task count in its summary alone tells where the next group
 * begins. isGeneralSummaryRecord is the check on which both the readers and the search for a torn
 * tail rest. The in-memory and the streaming reader share decodeGroup and stop at the first group
 * it refuses, while appending relies on generalWholeLength to find the end of the whole groups.
 */
#include "results/general_results_file.h"
#include "core/byte_record.h"
#include "core/cp1251.h"
#include "core/files.h"
#include "results/result_options.h"
#include "results/result_values.h"
#include "session/program.h"

Text TGeneralResultRecord::encodeSummary() const
{
    RecordWriter w(kSize);
    w.putShortString(kResultName, 4, resultName);
    w.putShortString(kCode, 10, code);
    w.putInt32(kElapsed, elapsedSeconds);
    w.putShortString(kTime, 8, time);
    w.putInt32(kMode, mode);
    w.putByte(kSorted, sorted ? 1 : 0);
    // decodeSummary does not return this byte; isGeneralSummaryRecord demands it, so a summary
    // written without it would end the reading.
    w.putByte(kOne, 1);
    w.putShortString(kPupilName, 20, pupilName);
    w.putShortString(kPupilClass, 4, pupilClass);
    w.putShortString(kDate, 8, date);
    w.putShortString(kTestName, 25, testName);
    w.putInt32(kSuccess, success);
    w.putInt32(kScore, score);
    w.putInt32(kTaskCount, taskCount);
    return w.bytes();
}

// Checks nothing itself: the bytes should have passed isGeneralSummaryRecord first, as decodeGroup
// sees to.
TGeneralResultRecord TGeneralResultRecord::decodeSummary(TextView bytes)
{
    const RecordReader r(bytes);
    TGeneralResultRecord s;
    s.resultName = r.shortString(kResultName, 4);
    s.code = r.shortString(kCode, 10);
    s.elapsedSeconds = r.int32(kElapsed);
    s.time = r.shortString(kTime, 8);
    s.mode = r.int32(kMode);
    s.sorted = r.byte(kSorted) != 0;
    s.pupilName = r.shortString(kPupilName, 20);
    s.pupilClass = r.shortString(kPupilClass, 4);
    s.date = r.shortString(kDate, 8);
    s.testName = r.shortString(kTestName, 25);
    s.success = r.int32(kSuccess);
    s.score = r.int32(kScore);
    s.taskCount = r.int32(kTaskCount);
    return s;
}

Text TGeneralResultRecord::encodeTaskPercent(std::int32_t percent)
{
    RecordWriter w(kSize);
    w.putInt32(kTaskPercent, percent);
    return w.bytes();
}

Text TGeneralResultRecord::encodeAnswer(TextView answer)
{
    RecordWriter w(kSize);
    w.putShortString(kAnswer, 20, answer);
    return w.bytes();
}

std::int32_t TGeneralResultRecord::decodeTaskPercent(TextView bytes) { return RecordReader(bytes).int32(kTaskPercent); }
Text TGeneralResultRecord::decodeAnswer(TextView bytes) { return RecordReader(bytes).shortString(kAnswer, 20); }

Text generalResultsGroup(const Program& p, int errorPercent)
{
    const TRunState& run = p.run;
    TGeneralResultRecord s;
    s.resultName = scramble(run.resultName);
    s.code = codeField(p, true);
    s.elapsedSeconds = run.elapsedSeconds;
    s.time = run.savedTime;
    s.mode = static_cast<std::int32_t>(run.resultMode);
    s.sorted = run.sorted;
    s.pupilName = run.pupilName;
    s.pupilClass = run.pupilClass;
    s.date = run.savedDate;
    s.testName = testNameText(p);
    s.success = 100 - errorPercent;
    // An errorPercent of 100 makes success 0, and the stored score is then 0 whatever the run's
    // own score says.
    s.score = s.success == 0 ? 0 : p.score.score;
    s.taskCount = p.taskCount();

    Text group = s.encodeSummary();
    // All percentages come before the first answer. taskPercents must give exactly taskCount
    // values, because readers look for the answer of task t at record n + t, counting the summary
    // as record 0.
    for (int percent : taskPercents(p)) group += TGeneralResultRecord::encodeTaskPercent(percent);
    for (int t = 1; t <= p.taskCount(); ++t) group += TGeneralResultRecord::encodeAnswer(p.outcome(t).answerRecord);
    return group;
}

std::filesystem::path generalResultsPath(const std::filesystem::path& programFolder, const ResultOptions& options)
{
    const std::string name = cp1251::toUtf8(options.generalFileName) + ".Db";
    // The empty name is tested by itself, since with the extension added it would no longer be
    // empty.
    if (options.generalFileName.empty() || !files::isPlainFileName(name)) return {};
    const fs::path folder = programFolder / "REZULT";
    // An existing file whose name differs only in letter case is used again, so one results file
    // does not split in two where the file system tells case apart.
    const auto existing = files::findIgnoringCase(folder, name);
    return existing ? *existing : folder / name;
}

files::AppendOutcome appendGeneralResults(const Program& p, const std::filesystem::path& path, int errorPercent)
{
    return files::appendGroup(path, generalResultsGroup(p, errorPercent), generalWholeLength);
}

namespace {

using R = TGeneralResultRecord;

// For 3 tasks this is 7 records, 980 bytes.
std::size_t groupSizeFor(int n) { return static_cast<std::size_t>(2 * n + 1) * R::kSize; }

// The first byte of the field is the string's length, which in an intact record cannot exceed its
// capacity of 20.
bool isAnswerRecord(TextView r) { return RecordReader(r).byte(R::kAnswer) <= 20; }

} // namespace

bool isGeneralSummaryRecord(TextView r)
{
    const RecordReader in(r);
    const std::int32_t mode = in.int32(R::kMode), n = in.int32(R::kTaskCount);
    const std::pair<std::size_t, unsigned char> strings[] = {
        {R::kResultName, 4}, {R::kCode, 10},     {R::kTime, 8},      {R::kPupilName, 20},
        {R::kPupilClass, 4}, {R::kDate, 8},      {R::kTestName, 25},
    };
    if (r.size() != R::kSize || in.byte(R::kOne) != 1 || in.byte(R::kSorted) > 1) return false;
    // The bounds on n also limit the group's size, so that a group and the record after it fit
    // into kLongestGroup.
    if (mode < 0 || mode > 4 || n < 1 || n > kMaxTasks) return false;
    for (const auto& [offset, capacity] : strings)
        if (in.byte(offset) > capacity) return false;
    return true;
}

namespace {

// The bytes a group and the record after it take at most: the most tasks.
constexpr std::size_t kLongestGroup = (2 * kMaxTasks + 2) * R::kSize;

// The group at the start of `ahead` into g, and its length; 0 where the
// whole groups end. `ahead` holds the group and the record after it, or
// everything up to the file's end.
std::size_t decodeGroup(TextView ahead, GeneralResultGroup& g)
{
    const std::size_t size = R::kSize;
    if (ahead.size() < size) return 0;
    const auto record = [&](std::size_t k) { return ahead.substr(k * size, size); };
    if (!isGeneralSummaryRecord(record(0))) return 0;
    g.summary = R::decodeSummary(record(0));
    const auto n = static_cast<std::size_t>(g.summary.taskCount);
    const std::size_t end = groupSizeFor(g.summary.taskCount);
    // The file ends inside this group. Past this point each record(k) used below lies within
    // `ahead`, and ahead.size() - end cannot wrap round.
    if (end > ahead.size()) return 0;
    // Callers pass the same g again for each group, so the previous group's values must go. When 0
    // is returned g may be partly filled and is not to be used.
    g.taskPercents.clear();
    g.answers.clear();
    bool whole = true;
    for (std::size_t t = 0; t < n; ++t) {
        g.taskPercents.push_back(R::decodeTaskPercent(record(1 + t)));
        whole = whole && isAnswerRecord(record(1 + n + t));
        g.answers.push_back(R::decodeAnswer(record(1 + n + t)));
    }
    // A group decoded out of step (after a tear inside the file) runs
    // into the middle of a record: what follows it is no summary.
    const bool followed = ahead.size() - end < size || isGeneralSummaryRecord(ahead.substr(end, size));
    return whole && followed ? end : 0;
}

} // namespace

GeneralResultsReading readGeneralResultsFile(TextView bytes)
{
    GeneralResultsReading reading;
    GeneralResultGroup g;
    // Once all bytes are taken substr gives an empty view, for which decodeGroup returns 0 and the
    // loop ends.
    for (std::size_t taken; (taken = decodeGroup(bytes.substr(reading.wholeBytes), g)) > 0;) {
        reading.groups.push_back(std::move(g));
        reading.wholeBytes += taken;
    }
    return reading;
}

GeneralResultsScan scanGeneralResultsFile(const std::filesystem::path& file,
                                          const std::function<void(const GeneralResultGroup&)>& each,
                                          std::uint64_t end)
{
    GeneralResultsScan scan;
    files::FileStream in(file, {fileLimits::kRecordFile, false});
    in.endAt(end);
    GeneralResultGroup g;
    for (;;) {
        // The longest group and the record after it, or the rest of the file.
        const std::size_t taken = decodeGroup(in.ahead(kLongestGroup), g);
        if (taken == 0) break;
        // g is overwritten by the next pass, so a receiver that needs the group later must copy
        // it.
        each(g);
        in.skip(taken);
        scan.wholeBytes = in.offset();
    }
    // decodeGroup returns 0 for a failed read just as for the end of the groups; only the fault
    // tells them apart. Groups read before it have already been handed out.
    scan.fault = in.fault();
    scan.size = in.size();
    return scan;
}

std::vector<GeneralResultGroup> readGeneralResultGroups(TextView bytes) { return readGeneralResultsFile(bytes).groups; }

std::uint64_t generalWholeLength(std::uint64_t size, const files::PieceReader& read)
{
    std::uint64_t at = 0;
    while (at < size) {
        if (size - at < R::kSize) return at;
        const Text summary = read(at, R::kSize);
        // A full record that is no summary is damage, not a torn tail. Returning the whole size
        // keeps everything in place, although the readers stop here.
        if (!isGeneralSummaryRecord(summary)) return size;
        const std::uint64_t groupSize = groupSizeFor(RecordReader(summary).int32(R::kTaskCount));
        // With groups of 980 bytes in a file of 1400, the second would end at 1960, so 980 is
        // returned.
        if (at + groupSize > size) return at;
        at += groupSize;
    }
    return size;
}

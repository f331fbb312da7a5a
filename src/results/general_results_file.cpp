#include "results/general_results_file.h"
#include "core/byte_record.h"
#include "core/cp1251.h"
#include "core/files.h"
#include "results/result_options.h"
#include "results/result_values.h"
#include "session/program.h"

#include <algorithm>

Text TGeneralResultRecord::encodeSummary() const
{
    RecordWriter w(kSize);
    w.putShortString(kResultName, 4, resultName);
    w.putShortString(kCode, 10, code);
    w.putInt32(kElapsed, elapsedSeconds);
    w.putShortString(kTime, 8, time);
    w.putInt32(kMode, mode);
    w.putByte(kSorted, sorted ? 1 : 0);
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
    s.score = s.success == 0 ? 0 : p.score.score;
    s.taskCount = p.taskCount();

    Text group = s.encodeSummary();
    for (int percent : taskPercents(p)) group += TGeneralResultRecord::encodeTaskPercent(percent);
    for (int t = 1; t <= p.taskCount(); ++t) group += TGeneralResultRecord::encodeAnswer(p.outcome(t).answerRecord);
    return group;
}

std::filesystem::path generalResultsPath(const std::filesystem::path& programFolder, const ResultOptions& options)
{
    const std::string name = cp1251::toUtf8(options.generalFileName) + ".Db";
    if (options.generalFileName.empty() || !files::isPlainFileName(name)) return {};
    const fs::path folder = programFolder / "REZULT";
    const auto existing = files::findIgnoringCase(folder, name);
    return existing ? *existing : folder / name;
}

bool appendGeneralResults(const Program& p, const std::filesystem::path& path, int errorPercent)
{
    return files::appendGroup(path, generalResultsGroup(p, errorPercent));
}

std::vector<GeneralResultGroup> readGeneralResultGroups(TextView bytes)
{
    std::vector<GeneralResultGroup> groups;
    const std::size_t size = TGeneralResultRecord::kSize;
    std::size_t at = 0;
    while (at + size <= bytes.size()) {
        GeneralResultGroup g;
        g.summary = TGeneralResultRecord::decodeSummary(bytes.substr(at, size));
        const int n = std::clamp<int>(g.summary.taskCount, 0, kMaxTasks);
        const std::size_t groupSize = static_cast<std::size_t>(2 * n + 1) * size;
        if (at + groupSize > bytes.size()) break;
        for (int t = 0; t < n; ++t) {
            const std::size_t k = at + static_cast<std::size_t>(1 + t) * size;
            g.taskPercents.push_back(TGeneralResultRecord::decodeTaskPercent(bytes.substr(k, size)));
        }
        for (int t = 0; t < n; ++t) {
            const std::size_t k = at + static_cast<std::size_t>(1 + n + t) * size;
            g.answers.push_back(TGeneralResultRecord::decodeAnswer(bytes.substr(k, size)));
        }
        groups.push_back(std::move(g));
        at += groupSize;
    }
    return groups;
}

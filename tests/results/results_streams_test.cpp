// The results files read a group at a time from disk, as the kit reads a
// school's years of results: the same groups, and the same end of the whole
// groups, as reading the file whole, whatever its length and its damage.
#include "results/general_results_file.h"
#include "results/monitor_file.h"
#include "support/temp_folder.h"

#include "core/cp1251.h"
#include "core/files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Groups of 1 to 60 tasks, far more bytes than the reader holds at once.
Text generalFile(int groups)
{
    Text bytes;
    // Group k depends on k alone, so a longer file begins with exactly the bytes of a shorter one;
    // the cut-off case below relies on this. A group is a summary, then the percents of all its
    // tasks, then all their answers: 3 records for k = 0, 121 for k = 59.
    for (int k = 0; k < groups; ++k) {
        TGeneralResultRecord s;
        s.resultName = cpText("K" + std::to_string(100 + k % 800));
        s.code = cpText("Код");
        s.mode = k % 5;
        s.pupilName = cpText("Учень " + std::to_string(k));
        s.testName = cpText("Тест");
        s.taskCount = 1 + k % 60;
        s.success = k % 101;
        bytes += s.encodeSummary();
        for (int t = 0; t < s.taskCount; ++t) bytes += TGeneralResultRecord::encodeTaskPercent((k + t) % 101);
        for (int t = 0; t < s.taskCount; ++t) bytes += TGeneralResultRecord::encodeAnswer(cpText(std::to_string(t)));
    }
    return bytes;
}

Text monitorFile(int groups, int n)
{
    Text bytes;
    for (int k = 0; k < groups; ++k) {
        // One pass over the tasks per figure: n records of errors, n of guessable errors, n of
        // counted items, then the name record closes the group. That makes 3n + 1 records, 16 for
        // n = 5.
        for (int part = 0; part < 3; ++part)
            for (int t = 0; t < n; ++t) {
                TMonitorRecord r;
                if (part == 0) r.errors = (k + t) % 4;
                if (part == 1) r.guessableErrors = k % 2;
                if (part == 2) r.countedItems = 1 + t % 3;
                bytes += r.encode();
            }
        TMonitorRecord name;
        // Result names repeat after 800 groups while pupil names do not, so a long file also holds
        // duplicate result names.
        name.resultName = cpText("M" + std::to_string(100 + k % 800));
        name.pupilName = cpText("Учень " + std::to_string(k));
        bytes += name.encode();
    }
    return bytes;
}

Text flipped(Text bytes, std::size_t at)
{
    // XOR with a nonzero mask changes the byte whatever it held, and the length stays the same.
    // The copy taken by value leaves the caller's bytes whole; at must lie inside them.
    bytes[at] = static_cast<char>(bytes[at] ^ 0x41);
    return bytes;
}

struct Damage {
    const char* what;
    Text bytes;
};

class ResultsStreams : public TempFolder {
protected:
    fs::path write(const Text& bytes)
    {
        const fs::path file = dir / "results";
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value. Each call replaces the same file, so a path returned earlier shows the newest
        // bytes.
        EXPECT_TRUE(files::writeAtomic(file, bytes));
        return file;
    }
};

TEST_F(ResultsStreams, AGeneralResultsFileGivesTheGroupsOfTheWholeReading)
{
    const Text whole = generalFile(300);
    // Guards the point of the test: a file small enough to fit in one read would pass without
    // crossing a boundary between reads.
    ASSERT_GT(whole.size(), 2u << 20);
    const std::size_t record = TGeneralResultRecord::kSize;
    // For the cut-off group, dropping the length of generalFile(59) from generalFile(60) leaves
    // group 59 alone, the one with 60 tasks, and its first 5000 bytes are appended.
    const Damage damages[] = {
        {"whole", whole},
        {"a piece of a summary at the end", whole + whole.substr(0, 60)},
        {"a group cut off at the end", whole + generalFile(60).substr(generalFile(59).size()).substr(0, 5000)},
        {"garbage after the groups", whole + Text(3000, '\x07')},
        {"a summary damaged in the middle", flipped(whole, whole.size() / 2 / record * record + TGeneralResultRecord::kOne)},
        {"empty", Text()},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        // Reading the bytes in memory is the reference, so the expected groups are not spelled out
        // here; a mistake shared by both readings would go unnoticed.
        const GeneralResultsReading expected = readGeneralResultsFile(d.bytes);
        std::vector<GeneralResultGroup> streamed;
        const GeneralResultsScan scan =
            scanGeneralResultsFile(write(d.bytes), [&](const GeneralResultGroup& g) { streamed.push_back(g); });
        // Damaged content is not a read fault: the file itself could be read. size covers all its
        // bytes, damaged ones included, while wholeBytes must agree with the reference.
        EXPECT_EQ(scan.fault, files::ReadFault::None);
        EXPECT_EQ(scan.wholeBytes, expected.wholeBytes);
        EXPECT_EQ(scan.size, d.bytes.size());
        // Fatal, because the loop below indexes both lists by the same k.
        ASSERT_EQ(streamed.size(), expected.groups.size());
        for (std::size_t k = 0; k < streamed.size(); ++k) {
            const auto& a = streamed[k];
            const auto& b = expected.groups[k];
            // Comparing the encoded form covers the summary's stored fields in one go.
            ASSERT_EQ(a.summary.encodeSummary(), b.summary.encodeSummary()) << k;
            ASSERT_EQ(a.taskPercents, b.taskPercents) << k;
            ASSERT_EQ(a.answers, b.answers) << k;
        }
    }
}

TEST_F(ResultsStreams, AMonitoringFileGivesTheGroupsOfTheWholeReading)
{
    const int n = 5;
    const Text whole = monitorFile(4000, n);
    ASSERT_GT(whole.size(), 2u << 20);
    // A group here is 16 records of 44 bytes, 704 in all. The torn piece of 300 bytes holds six
    // records and 36 bytes of a seventh. The damaged offset skips 2000 groups and then 15 records,
    // which lands in the name record of group 2000, counted from 0. A change to the record layout
    // must be carried into these numbers.
    const Damage damages[] = {
        {"whole", whole},
        {"a torn group at the end", whole + monitorFile(1, n).substr(0, 300)},
        {"a name record damaged in the middle", flipped(whole, 2000 * 704 + 15 * 44 + TMonitorRecord::kResultName + 2)},
        {"empty", Text()},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        const MonitorReading expected = readMonitorFile(d.bytes, n);
        std::vector<MonitorGroup> streamed;
        const MonitorScan scan = scanMonitorFile(write(d.bytes), n, [&](const MonitorGroup& g) { streamed.push_back(g); });
        EXPECT_EQ(scan.fault, files::ReadFault::None);
        EXPECT_EQ(scan.wholeBytes, expected.wholeBytes);
        EXPECT_EQ(scan.size, d.bytes.size());
        ASSERT_EQ(streamed.size(), expected.groups.size());
        for (std::size_t k = 0; k < streamed.size(); ++k) {
            ASSERT_EQ(streamed[k].resultName, expected.groups[k].resultName) << k;
            ASSERT_EQ(streamed[k].pupilName, expected.groups[k].pupilName) << k;
            for (int t = 0; t < n; ++t) {
                const auto &a = streamed[k].tasks[static_cast<std::size_t>(t)], &b = expected.groups[k].tasks[static_cast<std::size_t>(t)];
                ASSERT_EQ(a.errors, b.errors);
                ASSERT_EQ(a.guessableErrors, b.guessableErrors);
                ASSERT_EQ(a.countedItems, b.countedItems);
            }
        }
    }
    // Split by another number of tasks no group ends in its name record.
    std::size_t groups = 0;
    // With 4 tasks the name is looked for in record 12, counted from 0, but here that is still a
    // counted items record and the name is in record 15. The first group already fails, so no
    // bytes count as whole.
    EXPECT_EQ(scanMonitorFile(write(whole), 4, [&](const MonitorGroup&) { ++groups; }).wholeBytes, 0u);
    EXPECT_EQ(groups, 0u);
}

// A second reading stops where the first found the whole groups end: a run
// another PC adds in between is not half counted.
TEST_F(ResultsStreams, ASecondReadingStopsWhereTheFirstEnded)
{
    const fs::path file = write(monitorFile(10, 3));
    // Run just for wholeBytes; the groups are ignored.
    const MonitorScan first = scanMonitorFile(file, 3, [](const MonitorGroup&) {});
    ASSERT_TRUE(files::appendGroup(file, monitorFile(1, 3)).ok);
    int second = 0;
    // The last argument bounds the reading. Without it the appended group, whole and readable,
    // would make the count 11.
    const MonitorScan again = scanMonitorFile(file, 3, [&](const MonitorGroup&) { ++second; }, first.wholeBytes);
    EXPECT_EQ(second, 10);
    EXPECT_EQ(again.wholeBytes, first.wholeBytes);
}

TEST_F(ResultsStreams, WhatCannotBeReadIsSaid)
{
    const auto faultOf = [](const fs::path& file) {
        // The callback fails the test if it is ever called, so each check below covers both the
        // fault and the absence of groups.
        return scanGeneralResultsFile(file, [](const GeneralResultGroup&) { FAIL() << "a group from nothing"; }).fault;
    };
    EXPECT_EQ(faultOf(dir / "missing"), files::ReadFault::Missing);
    EXPECT_EQ(faultOf(dir), files::ReadFault::NotRegular);
    // The link's target is a readable file with two groups, so the refusal can come only from its
    // being a link.
    const fs::path real = write(generalFile(2));
    ASSERT_EQ(::symlink(real.c_str(), (dir / "link").c_str()), 0);
    EXPECT_EQ(faultOf(dir / "link"), files::ReadFault::Link);
}

} // namespace

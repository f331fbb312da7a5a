// Group files as killed writers and older writers leave them: where the
// readers stop, and what an appender may cut before it writes.
#include "results/general_results_file.h"
#include "results/monitor_file.h"
#include "results_fixture.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace {

// Reads pieces of bytes as an appender reads the file it holds.
files::PieceReader piecesOf(const Text& bytes)
{
    // substr throws when it starts past the end, so such a read returns nothing instead; near the
    // end it returns fewer than n bytes. The text is held by reference and must outlive the
    // reader.
    return [&bytes](std::uint64_t at, std::size_t n) { return at >= bytes.size() ? Text() : bytes.substr(at, n); };
}

class TornTail : public TempFolder {
protected:
    // The groups of a finished run of a test of n tasks, the pupil named as given.
    std::pair<Text, Text> groupsOf(int n, const char* pupil)
    {
        std::vector<TTestTask> tasks;
        for (int t = 1; t <= n; ++t) tasks.push_back(singleChoice("q", {"a", "b"}));
        auto p = openedTest(dir, TWorkMode::ControlWork, tasks);
        p->run.pupilName = cpText(pupil);
        // Odd tasks get one error and even ones none, so five tasks carry 1, 0, 1, 0, 1.
        for (int t = 1; t <= n; ++t) judge(*p, t, t % 2, "A");
        endRun(*p);
        // Both groups come from the same run, monitoring first, and are only built as bytes here,
        // not written to a file.
        return {monitoringGroup(*p), generalResultsGroup(*p, 20)};
    }
};

// When cut is false the appender keeps the full length, even where the reader stopped earlier.
struct Damage {
    const char* what;
    std::function<Text(const Text& a, const Text& b)> file; // from two whole groups
    std::size_t groupsRead;                                 // whole groups before the damage
    bool cut;                                               // whether an appender cuts the rest
};

TEST_F(TornTail, MonitorReaderStopsAtDamageAndOnlyATornTailIsCut)
{
    const auto [a, unusedA] = groupsOf(5, "Перший");
    const auto [b, unusedB] = groupsOf(5, "Другий");
    const auto [other, unusedC] = groupsOf(4, "Інший тест");
    ASSERT_EQ(a.size(), 704u);
    // A five-task monitoring group is 704 bytes and its name record starts at 660. The torn tails
    // are shorter than one group and may go. In the fourth case 1004 bytes follow the first group
    // and hold a whole later one, so they stay. Four-task groups are 572 bytes each; none can be
    // read as five tasks, yet all are kept.
    const Damage cases[] = {
        {"whole groups", [](const Text& x, const Text& y) { return x + y; }, 2, false},
        {"a writer killed after 300 bytes", [](const Text& x, const Text& y) { return x + y + x.substr(0, 300); }, 2, true},
        {"a writer killed before the name record", [](const Text& x, const Text&) { return x + x.substr(0, 660); }, 1, true},
        {"an old writer appended behind a tear", [](const Text& x, const Text& y) { return x + x.substr(0, 300) + y; }, 1,
         false},
        {"groups of a test with four tasks", [&](const Text&, const Text&) { return other + other + other; }, 0, false},
        {"a torn first group", [](const Text& x, const Text&) { return x.substr(0, 500); }, 0, true},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        const Text file = c.file(a, b);
        const MonitorReading reading = readMonitorFile(file, 5);
        ASSERT_EQ(reading.groups.size(), c.groupsRead);
        EXPECT_EQ(reading.wholeBytes, c.groupsRead * 704);
        for (const MonitorGroup& g : reading.groups) EXPECT_NE(g.pupilName, cpText("Інший тест"));
        // The appender's function gets the size and reads pieces, not the whole text. A result
        // equal to the size means that nothing is cut.
        const std::uint64_t whole = monitorWholeLength(file.size(), piecesOf(file), 5);
        EXPECT_EQ(whole, c.cut ? reading.wholeBytes : file.size());
    }
}

TEST_F(TornTail, GeneralReaderStopsAtDamageAndOnlyATornTailIsCut)
{
    const auto [unusedA, a] = groupsOf(5, "Перший");
    const auto [unusedB, b] = groupsOf(5, "Другий");
    ASSERT_EQ(a.size(), 1540u);
    // The summary takes the first 140 bytes, so 100 bytes end inside it, while 1000 bytes hold
    // seven whole records and part of the eighth. In the last case 2000 bytes follow, more than a
    // group of 1540, so they are no torn tail and the file is left at full length.
    const Damage cases[] = {
        {"whole groups", [](const Text& x, const Text& y) { return x + y; }, 2, false},
        {"a writer killed inside the summary", [](const Text& x, const Text& y) { return x + y + x.substr(0, 100); }, 2,
         true},
        {"a writer killed after the summary", [](const Text& x, const Text& y) { return x + y + x.substr(0, 1000); }, 2,
         true},
        {"an old writer appended behind a tear", [](const Text& x, const Text& y) { return x + x.substr(0, 300) + y; }, 1,
         false},
        // Nothing tells such a group from one decoded out of step, so it is not trusted either.
        {"a group followed by bytes that are no group", [](const Text& x, const Text&) { return x + Text(2000, '\x01'); },
         0, false},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        const Text file = c.file(a, b);
        // Unlike the monitoring reader, this one is not told the number of tasks.
        const GeneralResultsReading reading = readGeneralResultsFile(file);
        ASSERT_EQ(reading.groups.size(), c.groupsRead);
        EXPECT_EQ(reading.wholeBytes, c.groupsRead * 1540);
        const std::uint64_t whole = generalWholeLength(file.size(), piecesOf(file));
        EXPECT_EQ(whole, c.cut ? reading.wholeBytes : file.size());
    }
}

TEST_F(TornTail, TheNextRunCutsTheTornTailAndBothRunsReadBack)
{
    const auto [m1, g1] = groupsOf(3, "Перший");
    const auto [m2, g2] = groupsOf(3, "Другий");
    // With three tasks a monitoring group is 10 records, 440 bytes, and a general group 7 records,
    // 980 bytes, so both tails are shorter than one group.
    const auto monitor = write("Monitor.dm", m1 + m1.substr(0, 123));
    const auto general = write("Журнал.Db", g1 + g1.substr(0, 777));
    // The monitoring length depends on the number of tasks, which the lambda supplies;
    // generalWholeLength needs no such number and is passed as it is.
    const files::AppendOutcome m = files::appendGroup(monitor, m2, [](std::uint64_t size, const files::PieceReader& r) {
        return monitorWholeLength(size, r, 3);
    });
    const files::AppendOutcome g = files::appendGroup(general, g2, generalWholeLength);
    EXPECT_EQ(m.tornBytesCut, 123u);
    EXPECT_EQ(g.tornBytesCut, 777u);
    // The new group must start right where the last whole one ended; bytes left between them would
    // stop the reader before the second run.
    EXPECT_EQ(files::read(monitor).value(), m1 + m2);
    EXPECT_EQ(files::read(general).value(), g1 + g2);
    EXPECT_EQ(readMonitorFile(m1 + m2, 3).groups.size(), 2u);
    EXPECT_EQ(readGeneralResultsFile(g1 + g2).groups.size(), 2u);
}

} // namespace

// The journal receiver's store on its own: numbering, duplicates, the
// bounded quarantine and journal.csv after a crash.
#include "journal_store.h"
#include "support/temp_folder.h"

#include "core/cp1251.h"
#include "core/files.h"

#include <gtest/gtest.h>
#include <algorithm>

namespace {

// A well-formed message of one task.
Text messageOf(const std::string& result, const std::string& pupil, const std::string& subject = "S00")
{
    // Result name and subject are the first two lines, the ones the tests vary. The "1" near the
    // end is the task count, followed by that task's percent and answer.
    Text m;
    for (const std::string& line : {result, subject, std::string("75"), std::string("09:05:00"),
                                    std::string("2"), std::string("0"), std::string("1"), pupil, std::string(" -"),
                                    std::string("07.03.25"), std::string("Test"), std::string("100"),
                                    std::string("120"), std::string("1"), std::string("100"), std::string("A")})
        m += cpText(line) + "\r\n";
    return m;
}

// Counts line ends, so the heading of journal.csv counts as a line and a half-written last row
// does not.
std::size_t linesIn(const Text& t) { return static_cast<std::size_t>(std::count(t.begin(), t.end(), '\n')); }

class Store : public TempFolder {
protected:
    std::vector<std::string> messages() const { return files::regularFiles(dir / "messages"); }
    // A missing journal.csv reads as empty text, so a test fails on its content rather than on an
    // empty optional.
    Text csv() const { return files::read(dir / "journal.csv").value_or(""); }
};

TEST_F(Store, AMessageSentAgainAfterALostConfirmationIsDropped)
{
    {
        // The inner block destroys this store before the next one opens, which leaves the folder
        // as the only source of what was kept.
        JournalStore store(dir);
        EXPECT_EQ(store.keep(messageOf("a123", "Коваль"), "127.0.0.1", "t").kind, StoreOutcome::Kind::Stored);
        const StoreOutcome again = store.keep(messageOf("a123", "Коваль"), "127.0.0.1", "t");
        EXPECT_EQ(again.kind, StoreOutcome::Kind::Duplicate);
        // A duplicate has to be confirmed as well, or a sender whose first confirmation was lost
        // would never get one.
        EXPECT_TRUE(again.confirmed());
        EXPECT_NE(again.report.find("messages/000001-a123.txt"), std::string::npos) << again.report;
        EXPECT_EQ(store.keep(messageOf("b456", "Коваль"), "127.0.0.1", "t").kind, StoreOutcome::Kind::Stored);
    }
    // Started again, it still knows what it kept and where its numbers stand.
    JournalStore restarted(dir);
    EXPECT_EQ(restarted.keep(messageOf("b456", "Коваль"), "127.0.0.1", "t").kind, StoreOutcome::Kind::Duplicate);
    EXPECT_EQ(restarted.keep(messageOf("c789", "Коваль"), "127.0.0.1", "t").kind, StoreOutcome::Kind::Stored);
    // The two duplicates used up no number: c789 follows b456 directly.
    EXPECT_EQ(messages(), (std::vector<std::string>{"000001-a123.txt", "000002-b456.txt", "000003-c789.txt"}));
    // The heading and one row for each of the three kept messages.
    EXPECT_EQ(linesIn(csv()), 4u);
}

TEST_F(Store, ThreeHundredMessagesAreEachKeptOnceInArrivalOrder)
{
    JournalStore store(dir);
    for (int k = 0; k < 300; ++k)
        ASSERT_EQ(store.keep(messageOf("a" + std::to_string(100 + k), "p"), "127.0.0.1", "t").kind,
                  StoreOutcome::Kind::Stored);
    const auto names = messages();
    ASSERT_EQ(names.size(), 300u);
    // Numbers are padded to six digits, so the order of the names is the order of arrival.
    EXPECT_EQ(names.front(), "000001-a100.txt");
    EXPECT_EQ(names.back(), "000300-a399.txt");
    EXPECT_EQ(linesIn(csv()), 301u);
}

TEST_F(Store, TheQuarantineKeepsOnlyTheLatestRejectedStreamsCut)
{
    // At most five rejected streams are kept, each cut to 100 bytes.
    JournalStore store(dir, StoreLimits{5, 100});
    // Each stream repeats another letter, 'a' to 't', so no two are alike.
    for (int k = 0; k < 20; ++k)
        EXPECT_EQ(store.keep(Text(5000, static_cast<char>('a' + k)), "10.0.0.9", "t").kind,
                  StoreOutcome::Kind::Malformed);
    const auto kept = files::regularFiles(dir / "malformed");
    EXPECT_EQ(kept, (std::vector<std::string>{"000016.txt", "000017.txt", "000018.txt", "000019.txt", "000020.txt"}));
    for (const std::string& name : kept) EXPECT_EQ(files::read(dir / "malformed" / name).value().size(), 100u);
    // The numbers go on after the rejected ones, also after a restart.
    JournalStore restarted(dir, StoreLimits{5, 100});
    restarted.keep(messageOf("a123", "p"), "127.0.0.1", "t");
    // No message was kept before, so the restarted store can only learn from the quarantine's
    // names that 20 is taken.
    EXPECT_EQ(messages(), std::vector<std::string>{"000021-a123.txt"});
}

TEST_F(Store, JournalCsvGetsTheRowACrashLeftOutAndLosesAHalfRow)
{
    {
        JournalStore store(dir);
        store.keep(messageOf("a123", "Перший"), "127.0.0.1", "t");
        store.keep(messageOf("b456", "Другий"), "127.0.0.1", "t");
    }
    // Killed after the second message was written but before its row.
    const Text whole = csv();
    // The search starts before the final line end and so finds the end of the row above; one
    // further is where the last row starts.
    const std::size_t secondRow = whole.rfind('\n', whole.size() - 2) + 1;
    // The message file stays in place and only its row goes, as the crash would leave them.
    write("journal.csv", whole.substr(0, secondRow));
    JournalStore afterCrash(dir);
    const Text repaired = csv();
    ASSERT_EQ(linesIn(repaired), 3u);
    EXPECT_EQ(repaired.substr(0, secondRow), whole.substr(0, secondRow));
    // The same row again, stamped with the time its message was written.
    const auto rest = [](const Text& row) { return row.substr(row.find(',')); };
    // The first column is left out of the comparison: the original row was stamped "t", a value
    // the message file does not hold.
    EXPECT_EQ(rest(repaired.substr(secondRow)), rest(whole.substr(secondRow)));

    // Killed in the middle of a row: the next row replaces the piece.
    write("journal.csv", csv() + "2025-03-07T09:05:00,c7");
    // The piece was added while this store was already open, so the half row must be noticed when
    // a row is written, not only at the start.
    afterCrash.keep(messageOf("d321", "Третій"), "127.0.0.1", "t");
    EXPECT_EQ(linesIn(csv()), 4u);
    EXPECT_EQ(csv().find("c7"), std::string::npos);
}

TEST_F(Store, AMonitoringPasswordIsKeptMaskedInEveryFileAndTheFilesOfBeforeAreMasked)
{
    {
        JournalStore store(dir);
        EXPECT_EQ(store.keep(messageOf("m123", "Коваль", "S00-54321"), "127.0.0.1", "t").kind,
                  StoreOutcome::Kind::Stored);
        // The message arrives in the clear while the kept one is masked, so the two can match only
        // if masking comes before the comparison.
        EXPECT_EQ(store.keep(messageOf("m123", "Коваль", "S00-54321"), "127.0.0.1", "t").kind,
                  StoreOutcome::Kind::Duplicate);
        store.keep(messageOf("m124", "Коваль", "S00-54321") + "junk", "127.0.0.1", "t");
    }
    // Files an earlier receiver left with the password in the clear.
    write("messages/000004-m200.txt", messageOf("m200", "Оля", "S00-777"));
    // The second row has quoted cells, so the subject has to be found and masked inside its
    // quotes.
    write("journal.csv", csv() + "2025-03-07T09:05:00,m200,S00-777,75\r\n2025-03-07T09:06:00,\"=m2\",\"S01-9\",75\r\n");
    write("malformed/000005.txt", "x\r\nS02-4242\r\n");
    JournalStore restarted(dir);
    EXPECT_EQ(restarted.keep(messageOf("m200", "Оля", "S00-777"), "127.0.0.1", "t").kind, StoreOutcome::Kind::Duplicate)
        << "told again by the masked message";
    // Walks the whole folder, so messages, quarantine and journal.csv are all covered.
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        const Text bytes = files::read(e.path()).value_or("");
        // The 9 is searched with its hyphen and closing quote, because a bare 9 also stands in the
        // times.
        for (const char* digits : {"54321", "777", "-9\"", "4242"})
            EXPECT_EQ(bytes.find(digits), std::string::npos) << e.path() << " keeps " << digits;
    }
    // Five digits become five stars and every other byte is unchanged.
    EXPECT_EQ(*files::read(dir / "messages" / "000001-m123.txt"), messageOf("m123", "Коваль", "S00-*****"));
    EXPECT_NE(csv().find(",m123,S00-*****,"), std::string::npos) << csv();
    EXPECT_NE(csv().find(",\"S01-*\",75"), std::string::npos) << csv();
}

TEST_F(Store, APupilNamedLikeAFormulaIsTextInJournalCsv)
{
    JournalStore store(dir);
    store.keep(messageOf("a123", "=HYPERLINK(\"http://x\")"), "127.0.0.1", "t");
    // The cell is made text by an apostrophe, and its inner quotes are doubled.
    EXPECT_NE(csv().find(",\"'=HYPERLINK(\"\"http://x\"\")\","), std::string::npos) << csv();
}

} // namespace

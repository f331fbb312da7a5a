// Failures of the result writers: a full disk, a file in the way. As root a
// read-only folder stops nothing, so a full disk is made with a file-size
// limit in a child process, and a folder stands where a file should be.
#include "results/outbox.h"
#include "results/result_recorder.h"
#include "results_fixture.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

#include "core/files.h"

#include <gtest/gtest.h>

namespace {

// A fixed save time handed to each recording, so nothing in the tests hangs on the real clock.
const LocalTime kSaved{2025, 3, 7, 9, 5, 0};

// Holds what a recording needs besides the program. Sending is switched on so that each run has
// four outputs to try: its own result file, the monitoring group, the general group and the queued
// message.
class WriteFailure : public TempFolder {
protected:
    void SetUp() override
    {
        TempFolder::SetUp();
        options.generalFileName = cpText("Журнал");
        options.sendToServer = true;
    }
    // Answers both tasks and ends the run, because recordFinishedRun is given a finished one. The
    // first text changes only the wording of task 1, which is how a test makes the result file
    // larger.
    std::unique_ptr<Program> twoTasks(const char* firstText = "1")
    {
        auto p = openedTest(dir, TWorkMode::ControlWork, {singleChoice(firstText, {"a", "b"}), singleChoice("2", {"a", "b"})});
        judge(*p, 1, 0, "A");
        judge(*p, 2, 1, "B");
        endRun(*p);
        return p;
    }
    std::filesystem::path testFolder() const { return dir / "Base_U" / "Набір" / "Тест"; }
    std::size_t sizeOf(const std::filesystem::path& f) const { return files::read(f).value_or("").size(); }

    ResultOptions options;
    RecordedScreen screen;
    RecordedMessages messages;
};

TEST_F(WriteFailure, AnAppendThatFailsHalfWayLeavesTheOldBytes)
{
    const auto file = write("Monitor.dm", Text(100, '\x2A'));
    const Text group(704, '\x11');
    // The limit leaves room for 200 of the 704 new bytes, so the write stops part way. The old 100
    // bytes must come back exactly, since a torn group would spoil the file for its reader. With
    // room for 1000 the same append succeeds and gives 804.
    const int status = withFileSizeLimit(300, [&] { return files::appendGroup(file, group) ? 1 : 0; });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(files::read(file).value(), Text(100, '\x2A'));
    EXPECT_EQ(withFileSizeLimit(1000, [&] { return files::appendGroup(file, group) ? 1 : 0; }), 1);
    EXPECT_EQ(sizeOf(file), 804u);
}

TEST_F(WriteFailure, AFullDeviceOrAFolderInTheWayFailsTheAppend)
{
    // /dev/full can be opened but refuses what is written to it, while the folder below cannot be
    // opened for writing at all.
    EXPECT_FALSE(files::appendGroup("/dev/full", Text(44, 'x')));
    std::filesystem::create_directories(dir / "Monitor.dm");
    EXPECT_FALSE(files::appendGroup(dir / "Monitor.dm", Text(44, 'x')));
}

TEST_F(WriteFailure, AnUnwritableResultFileIsReportedAndTheRestStillRuns)
{
    // The task text makes the result file larger than the limit; the
    // monitoring (308 bytes) and general groups (700 bytes) still fit.
    auto p = twoTasks(std::string(3000, 'x').c_str());
    // The child's objects are not seen by the parent, so the outcome returns as bits in the exit
    // status. The files are shared and are checked afterwards.
    const int status = withFileSizeLimit(1500, [&] {
        const RecordOutcome out = recordFinishedRun(*p, screen, messages, options, kSaved);
        const bool reported = messages.messages == std::vector<Text>{cpText("Помилка запису результату")};
        return (out.resultFileWritten ? 1 : 0) | (out.monitoringWritten ? 2 : 0) | (out.generalWritten ? 4 : 0) |
               (out.messageQueued ? 8 : 0) | (reported ? 16 : 0);
    });
    // All bits but 1: only the result file failed, and its message was shown.
    EXPECT_EQ(status, 2 | 4 | 8 | 16);
    // A result file cut off at the limit must not stay behind, because its name would still be
    // listed as a result.
    EXPECT_FALSE(std::filesystem::exists(testFolder() / "a123.rez"));
    EXPECT_TRUE(files::regularFiles(testFolder()) == std::vector<std::string>{"Monitor.dm"});
    EXPECT_EQ(sizeOf(testFolder() / "Monitor.dm"), 308u);
    EXPECT_EQ(sizeOf(dir / "REZULT" / "Журнал.Db"), 700u);
    EXPECT_EQ(Outbox(outboxFolder(dir)).waiting().size(), 1u);
}

// A results name no file can have (a hand-made settings file) writes no
// general results, and every run says so; the rest of the run is kept and sent.
TEST_F(WriteFailure, AResultsNameNoFileCanHaveIsSaidAtEveryRun)
{
    options.generalFileName = cpText("10А/алгебра");
    auto p = twoTasks();
    const RecordOutcome out = recordFinishedRun(*p, screen, messages, options, kSaved);
    EXPECT_TRUE(out.resultFileWritten);
    EXPECT_TRUE(out.monitoringWritten);
    EXPECT_FALSE(out.generalWritten);
    EXPECT_TRUE(out.messageQueued);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0], unusableResultsFileNameMessage(options.generalFileName));
    EXPECT_FALSE(std::filesystem::exists(dir / "REZULT" / "10А"));
}

TEST_F(WriteFailure, AFailedMonitoringAppendAbandonsTheGeneralResultsAndTheSending)
{
    auto p = twoTasks();
    // The folder takes the name of the monitoring file. The result file is written before it and
    // stays; the general group and the message come after it and are not tried.
    std::filesystem::create_directories(testFolder() / "Monitor.dm");
    const RecordOutcome out = recordFinishedRun(*p, screen, messages, options, kSaved);
    EXPECT_TRUE(out.resultFileWritten);
    EXPECT_FALSE(out.monitoringWritten);
    EXPECT_FALSE(out.generalWritten);
    EXPECT_FALSE(out.messageQueued);
    EXPECT_EQ(messages.messages, std::vector<Text>{cpText("Помилка запису файлу Monitor.dm")});
    EXPECT_FALSE(std::filesystem::exists(dir / "REZULT" / "Журнал.Db"));
    EXPECT_TRUE(p->sets.testFolder.empty()); // the run cannot be recorded twice
}

TEST_F(WriteFailure, AFailedGeneralAppendKeepsTheOldGroupsAndSendsNothing)
{
    auto first = twoTasks();
    recordFinishedRun(*first, screen, messages, options, kSaved);
    const Text before = files::read(dir / "REZULT" / "Журнал.Db").value();
    ASSERT_EQ(before.size(), 700u);
    // The first run queued a message of its own. Without this removal the last check could not
    // tell it from one of the second run.
    std::filesystem::remove_all(outboxFolder(dir));

    auto second = twoTasks();
    // A name of its own keeps the second result file apart from the first.
    second->run.resultName = "b456";
    // Another 700 bytes would bring the general file to 1400, over the limit of 1000, so this
    // append is the one that fails.
    const int status = withFileSizeLimit(1000, [&] {
        const RecordOutcome out = recordFinishedRun(*second, screen, messages, options, kSaved);
        return (out.generalWritten ? 1 : 0) | (out.messageQueued ? 2 : 0) |
               (messages.messages.back() == cpText("Помилка запису файлу Журнал.Db") ? 4 : 0);
    });
    EXPECT_EQ(status, 4);
    EXPECT_EQ(files::read(dir / "REZULT" / "Журнал.Db").value(), before);
    EXPECT_TRUE(Outbox(outboxFolder(dir)).waiting().empty());
}

} // namespace

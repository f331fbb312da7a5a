/*
 * Records finished runs built by the fixture and checks the bytes that land in the test's
 * monitoring file and in the general results file. A test opens a program, judges tasks by
 * position, calls endRun for the totals and then records, after which it decodes the files by
 * fixed offsets or through the readers. The order matters: recording uses the totals endRun
 * leaves, puts the tasks back in file order and closes the test.
 */
#include "results/general_results_file.h"
#include "results/monitor_file.h"
#include "results/result_values.h"
#include "results/result_recorder.h"
#include "results_fixture.h"
#include "support/temp_folder.h"

#include "core/files.h"

#include <gtest/gtest.h>

namespace {

const LocalTime kSaved{2025, 3, 7, 9, 5, 0};

// Offsets here count from 0, as in the record layouts, while byteAt counts from 1, hence the extra
// 1.
std::int32_t int32At(const Text& bytes, std::size_t offset)
{
    // The bytes are joined lowest first in an unsigned value, so the shift into the top bit is
    // well defined; F9 FF FF FF comes back as -7.
    std::uint32_t u = 0;
    for (int k = 0; k < 4; ++k) u |= static_cast<std::uint32_t>(byteAt(bytes, offset + k + 1)) << (8 * k);
    return static_cast<std::int32_t>(u);
}

// A short string as stored: the length byte, then the characters.
Text stringAt(const Text& bytes, std::size_t offset) { return bytes.substr(offset + 1, byteAt(bytes, offset + 1)); }

// Covers from up to but not including to, which must not exceed the size of bytes.
bool zeroFrom(const Text& bytes, std::size_t from, std::size_t to)
{
    for (std::size_t i = from; i < to; ++i)
        if (bytes[i] != '\0') return false;
    return true;
}

// The general file is named for every test here; one that wants it left out clears the name before
// recording.
class ResultsFiles : public TempFolder {
protected:
    void SetUp() override
    {
        TempFolder::SetUp();
        options.generalFileName = cpText("Журнал");
    }
    // Five tasks: two multiple choice (3 correct of 5), three single choice.
    std::unique_ptr<Program> fiveTasks(TWorkMode mode)
    {
        // The items add up to 3 + 1 + 1 + 3 + 1 = 9, which the expected percentages rely on.
        return openedTest(dir, mode,
                          {multipleChoice("1", {"a", "b", "c", "d", "e"}, 3), singleChoice("2", {"a", "b"}),
                           singleChoice("3", {"a", "b"}), multipleChoice("4", {"a", "b", "c", "d", "e"}, 3),
                           singleChoice("5", {"a", "b"})});
    }
    RecordOutcome record(Program& p) { return recordFinishedRun(p, screen, messages, options, kSaved); }
    Text monitorFile() const
    {
        // A file that does not exist reads as empty, so the size checks fail plainly instead of
        // throwing.
        return files::read(dir / "Base_U" / "Набір" / "Тест" / "Monitor.dm").value_or("");
    }
    Text generalFile() const { return files::read(dir / "REZULT" / "Журнал.Db").value_or(""); }

    ResultOptions options;
    RecordedScreen screen;
    RecordedMessages messages;
};

// Five tasks take 3 monitoring records each plus one name record: 16 records of 44 bytes, 704 in
// all. The general group is a summary, five percentages and five answers: 11 records of 140 bytes,
// 1540 in all.
TEST_F(ResultsFiles, OneRunOfFiveTasksAddsSixteenMonitorRecordsAndElevenGeneralRecords)
{
    auto p = fiveTasks(TWorkMode::ControlWork);
    for (int t = 1; t <= 5; ++t) judge(*p, t, t == 2 ? 1 : 0, "A");
    endRun(*p);
    const RecordOutcome out = record(*p);
    EXPECT_TRUE(out.monitoringWritten);
    EXPECT_TRUE(out.generalWritten);
    EXPECT_EQ(monitorFile().size(), 704u);
    EXPECT_EQ(generalFile().size(), 1540u);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_TRUE(p->sets.testFolder.empty()); // the test is closed

    // No task is judged and endRun is not called, yet the run still adds a monitoring group of
    // full size.
    record(*fiveTasks(TWorkMode::Training));
    EXPECT_EQ(monitorFile().size(), 2 * 704u);
    EXPECT_EQ(generalFile().size(), 1540u); // training runs stay out of the general file
}

TEST_F(ResultsFiles, MonitorRecordsStandInTestFileOrder)
{
    auto p = fiveTasks(TWorkMode::Monitoring);
    // Position 1 shows task 2, position 2 task 3 and position 3 task 1, so the errors judged at
    // positions 2 and 3 must turn up under tasks 3 and 1.
    presentInOrder(*p, {2, 3, 1, 4, 5});
    judge(*p, 1, 0, "A");
    judge(*p, 2, 1, "B");
    judge(*p, 3, 2, "AD"); // task 1, presented third
    // Set after judge, which leaves these two fields alone, and before endRun, which counts these
    // 4 items in place of the task's own 3.
    p->outcome(3).guessableErrors = 2;
    p->outcome(3).countedItems = 4;
    judge(*p, 4, 0, "ABC");
    judge(*p, 5, 0, "A");
    endRun(*p);
    record(*p);

    const auto groups = readMonitorGroups(monitorFile(), 5);
    ASSERT_EQ(groups.size(), 1u);
    // The tasks of a group are indexed from 0 in file order, so tasks[0] is task 1.
    const auto& g = groups[0];
    EXPECT_EQ(g.tasks[0].errors, 2);
    EXPECT_EQ(g.tasks[0].guessableErrors, 2);
    EXPECT_EQ(g.tasks[0].countedItems, 4);
    EXPECT_EQ(g.tasks[2].errors, 1);
    EXPECT_EQ(g.tasks[1].errors, 0);
    EXPECT_EQ(g.resultName, "V123");
    EXPECT_EQ(g.pupilName, cpText("Петренко І.І."));
    const Text bytes = monitorFile();
    EXPECT_EQ(int32At(bytes, TMonitorRecord::kErrors), 2); // the first errors record is task 1's
    // The run itself now keeps each task's values under its number.
    EXPECT_EQ(p->outcome(1).errors, 2);
    EXPECT_EQ(p->outcome(1).answerRecord, "AD");
    EXPECT_EQ(p->task(1).text, "1");
    // The tasks and outcomes have moved back, but order still says that task 1 was presented
    // third.
    EXPECT_EQ(p->order[3], 1);
}

TEST_F(ResultsFiles, MonitorRecordLayout)
{
    TMonitorRecord name;
    name.resultName = "V123";
    name.pupilName = cpText("Коваль Олена Петрівна-Сидоренко"); // 31 characters
    // Four integers fill bytes 0 to 15. The result name has its length byte at 16 and four
    // characters, the pupil name its length byte at 21 and at most 20 characters, so a longer name
    // is cut. Two zero bytes round the record up to 44.
    const Text bytes = name.encode();
    ASSERT_EQ(bytes.size(), 44u);
    EXPECT_TRUE(zeroFrom(bytes, 0, 16));
    EXPECT_EQ(stringAt(bytes, 16), "V123");
    EXPECT_EQ(stringAt(bytes, 21), cpText("Коваль Олена Петрівн"));
    EXPECT_TRUE(zeroFrom(bytes, 42, 44));

    TMonitorRecord counted;
    // The count is the fourth integer, at offset 12; a negative value shows that the sign
    // survives.
    counted.countedItems = -7;
    const Text c = counted.encode();
    EXPECT_EQ(int32At(c, 12), -7);
    EXPECT_TRUE(zeroFrom(c, 0, 12));
    EXPECT_TRUE(zeroFrom(c, 16, 44));
}

TEST_F(ResultsFiles, MonitoringRunWithoutANameCarriesTheResultNameTwiceAndNoGeneralGroup)
{
    auto p = fiveTasks(TWorkMode::Monitoring);
    p->run.pupilName.clear();
    // Sending is switched on so that the unqueued message at the end can be put down to the
    // missing name and not to the option.
    options.sendToServer = true;
    for (int t = 1; t <= 5; ++t) judge(*p, t, 0, "A");
    endRun(*p);
    const RecordOutcome out = record(*p);
    const Text bytes = monitorFile();
    ASSERT_EQ(bytes.size(), 704u);
    // The name record is the last of the 16, after 15 records of task values.
    const Text nameRecord = bytes.substr(15 * 44);
    EXPECT_EQ(stringAt(nameRecord, 16), "V123");
    EXPECT_EQ(stringAt(nameRecord, 21), "V123");
    EXPECT_FALSE(out.generalWritten);
    EXPECT_FALSE(std::filesystem::exists(dir / "REZULT" / "Журнал.Db"));
    EXPECT_FALSE(out.messageQueued);
}

TEST_F(ResultsFiles, SummaryRecordLayout)
{
    auto p = fiveTasks(TWorkMode::ControlWork);
    p->run.pupilName = cpText("Петренко І.І. ");
    p->run.sorted = true;
    for (int t = 1; t <= 5; ++t) judge(*p, t, t == 2 ? 1 : 0, "A");
    endRun(*p);
    record(*p);
    const Text bytes = generalFile().substr(0, 140);
    ASSERT_EQ(bytes.size(), 140u);
    EXPECT_EQ(stringAt(bytes, 0), "V&'("); // "a123", each byte 11 lower
    EXPECT_EQ(stringAt(bytes, 5), "S00");
    // endRun sets elapsedSeconds to 75.
    EXPECT_EQ(int32At(bytes, 16), 75);
    EXPECT_EQ(stringAt(bytes, 20), "09:05:00");
    EXPECT_TRUE(zeroFrom(bytes, 29, 32));
    EXPECT_EQ(int32At(bytes, 32), 2);
    // byteAt counts from 1, so these two bytes are at offsets 36 and 37, right before the pupil
    // name's length byte at 38.
    EXPECT_EQ(byteAt(bytes, 37), 1);
    EXPECT_EQ(byteAt(bytes, 38), 1);
    EXPECT_EQ(stringAt(bytes, 38), cpText("Петренко І.І.")); // one trailing blank removed
    EXPECT_EQ(stringAt(bytes, 59), " -");                  // no class
    EXPECT_EQ(stringAt(bytes, 64), "07.03.25");
    EXPECT_EQ(stringAt(bytes, 73), cpText("Тест"));
    EXPECT_EQ(byteAt(bytes, 100), 0);
    EXPECT_EQ(int32At(bytes, 100), 100 - 100 / 9);         // 9 items, 1 error
    EXPECT_EQ(int32At(bytes, 104), p->score.score);
    EXPECT_EQ(int32At(bytes, 108), 5);
    EXPECT_TRUE(zeroFrom(bytes, 112, 140));
    // Task 1's percentage record follows the summary and holds just the integer at 112. Each kind
    // of record leaves the fields of the others zero.
    const Text percent = generalFile().substr(140, 140);
    EXPECT_EQ(int32At(percent, 112), 100);
    EXPECT_TRUE(zeroFrom(percent, 0, 112));
    EXPECT_TRUE(zeroFrom(percent, 116, 140));
    // The summary and five percentage records come first, so record 6 is task 1's answer.
    const Text answer = generalFile().substr(6 * 140, 140);
    EXPECT_EQ(stringAt(answer, 116), "A");
    EXPECT_TRUE(zeroFrom(answer, 0, 116));
    // The length byte at 116 and the single letter at 117 are the only bytes set.
    EXPECT_TRUE(zeroFrom(answer, 118, 140));
}

TEST_F(ResultsFiles, MonitoringCodeFieldCarriesTheScrambledPassword)
{
    auto p = fiveTasks(TWorkMode::Monitoring);
    p->settings.password = 812;
    endRun(*p);
    record(*p);
    const Text code = stringAt(generalFile(), 5);
    // The base code and the hyphen stay readable; the password alone is scrambled.
    EXPECT_EQ(code, "S00-" + scramble("812"));
    EXPECT_EQ(scramble("812"), Text("-&'"));
    // Subtracting 11 wraps within the byte: 5 - 11 is -6, stored as FA.
    EXPECT_EQ(scramble(Text("\x05", 1)), Text("\xFA", 1));
    EXPECT_EQ(unscramble(scramble(cpText("Ґава"))), cpText("Ґава"));
}

TEST_F(ResultsFiles, GeneralValuesOfTheEdgeCases)
{
    auto p = fiveTasks(TWorkMode::ControlWork);
    p->run.pupilName = cpText("Абвгдеєжзиіїйклмнопрстуф"); // 24 characters
    p->run.pupilName += "x";
    // These 23 characters do not fit the answer field and are cut to 20.
    judge(*p, 1, 1, cpText("ABCDE-ABCDE-ABCDE-ABCDE").c_str());
    p->outcome(1).countedItems = 4;
    judge(*p, 2, 1, "B");
    judge(*p, 3, 0, "");
    judge(*p, 4, 0, "ABC");
    judge(*p, 5, 0, "A");
    endRun(*p);
    record(*p);
    const auto groups = readGeneralResultGroups(generalFile());
    ASSERT_EQ(groups.size(), 1u);
    const auto& g = groups[0];
    EXPECT_EQ(g.summary.pupilName, cpText("Абвгдеєжзиіїйклмнопр"));
    // Task 1 has 1 error among the 4 counted items, so 100 - 25 = 75; with its own 3 items it
    // would be 67. Task 2 has one item and one error, which leaves 0.
    EXPECT_EQ(g.taskPercents, (std::vector<int>{75, 0, 100, 100, 100}));
    EXPECT_EQ(g.answers[0], "ABCDE-ABCDE-ABCDE-AB");
    EXPECT_EQ(g.answers[2], "");
    // The reader hands the result name over still scrambled.
    EXPECT_EQ(unscramble(g.summary.resultName), "a123");
}

TEST_F(ResultsFiles, NoSuccessMeansNoScore)
{
    auto p = fiveTasks(TWorkMode::ControlWork);
    p->score.score = 37;
    // The second argument of 100 brings success down to 0, and the score of 37 is then stored as
    // 0; with 99 it goes through unchanged.
    const auto groups = readGeneralResultGroups(generalResultsGroup(*p, 100));
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].summary.success, 0);
    EXPECT_EQ(groups[0].summary.score, 0);
    EXPECT_EQ(readGeneralResultGroups(generalResultsGroup(*p, 99))[0].summary.score, 37);
}

TEST_F(ResultsFiles, AnEmptyGeneralFileNameWritesOnlyTheMonitoringGroup)
{
    options.generalFileName.clear();
    auto p = fiveTasks(TWorkMode::ControlWork);
    endRun(*p);
    const RecordOutcome out = record(*p);
    EXPECT_FALSE(out.generalWritten);
    EXPECT_EQ(monitorFile().size(), 704u);
    // The folder is made even though no general file goes into it, and leaving the file out is not
    // reported as an error.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "REZULT"));
    EXPECT_TRUE(files::regularFiles(dir / "REZULT").empty());
    EXPECT_TRUE(messages.messages.empty());
    // A name that leads out of the folder gives an empty path.
    EXPECT_TRUE(generalResultsPath(dir, ResultOptions{cpText("../x")}).empty());
}

TEST_F(ResultsFiles, MonitorFileReadsGroupAfterGroupAndStopsAtAPieceAtTheEnd)
{
    // The error counts differ so that the groups can be told apart and their order checked.
    for (int errors : {1, 2}) {
        auto p = fiveTasks(TWorkMode::Training);
        judge(*p, 4, errors, "A");
        endRun(*p);
        record(*p);
    }
    // 30 bytes are less than one 44-byte record.
    Text bytes = monitorFile() + Text(30, '\x07');
    const MonitorReading reading = readMonitorFile(bytes, 5);
    ASSERT_EQ(reading.groups.size(), 2u);
    EXPECT_EQ(reading.groups[0].tasks[3].errors, 1);
    EXPECT_EQ(reading.groups[1].tasks[3].errors, 2);
    EXPECT_EQ(reading.wholeBytes, 2 * 704u); // the piece is reported, not decoded
    // Split by the wrong number of tasks, no group ends in a name record.
    EXPECT_TRUE(readMonitorFile(bytes, 4).groups.empty());
    // With four tasks a group would be 13 records, 572 bytes. The thirteenth record here still
    // holds task values, so the first group is already refused and no bytes count as whole.
    EXPECT_EQ(readMonitorFile(bytes, 4).wholeBytes, 0u);
    EXPECT_TRUE(readMonitorGroups("", 5).empty());
}

} // namespace

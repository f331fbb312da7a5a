/*
 * Records finished test runs to .rez files and checks both the bytes written and what a reader
 * makes of them. A test opens a program, judges its tasks, ends the run and records it; then it
 * compares the file or opens the same test afresh and reads the result into that. Before
 * recording, tasks are addressed by the position in which they were presented; after reading, by
 * their number in the test. Other tests cover how a free result name is found and how missing or
 * damaged files are met.
 */
#include "results/interactive_result.h"
#include "results/result_reader.h"
#include "results/result_recorder.h"
#include "results_fixture.h"
#include "support/temp_folder.h"

#include "core/files.h"

#include <gtest/gtest.h>
#include <algorithm>

namespace {

// Fixed so that whole files can be compared: it appears in them as 07.03.25 and 09:05:00.
const LocalTime kSaved{2025, 3, 7, 9, 5, 0};

class InteractiveResult : public TempFolder {
protected:
    RecordOutcome record(Program& p, ResultOptions options = {})
    {
        return recordFinishedRun(p, screen, messages, options, kSaved);
    }
    Text fileOf(const Program& p, const std::string& name) const
    {
        // A file that cannot be read yields a text no result holds, so a comparison fails with a
        // readable value.
        return files::read(p.programFolder / "Base_U" / "Набір" / "Тест" / (name + ".rez")).value_or("<none>");
    }
    // A program with the same test open again, for reading a result back.
    std::unique_ptr<Program> reopened(TWorkMode mode, std::vector<TTestTask> tasks)
    {
        return openedTest(dir, mode, std::move(tasks));
    }
    // A recorded monitoring run of one task, saved under the name given.
    std::unique_ptr<Program> recordedMonitoringRun(const std::string& name)
    {
        // The name is set before recording because it decides the file's name; the letter and
        // digits also make up the first line of the file.
        auto p = openedTest(dir, TWorkMode::Monitoring, {singleChoice("1", {"a", "b"})});
        p->run.resultName = name;
        judge(*p, 1, 0, "A");
        endRun(*p);
        record(*p);
        return p;
    }

    // Both gather what is sent to them for the length of a test, so messages from recording and
    // from reading end up in one list.
    RecordedScreen screen;
    RecordedMessages messages;
};

TEST_F(InteractiveResult, TrainingFileHoldsHeaderAndBlocksInPresentationOrder)
{
    auto p = openedTest(dir, TWorkMode::Training,
                        {singleChoice("Скільки?", {"два", "три", "п'ять"}), sequenceTask("Порядок", {"A", "B", "C"})});
    // From here on position 1 is the sequence task and position 2 the single choice; judge and
    // outcome below take positions.
    presentInOrder(*p, {2, 1});
    judge(*p, 1, 1, "BAC");
    p->outcome(1).guessableErrors = 1;
    p->outcome(1).given[1] = "B";
    p->outcome(1).given[2] = "A";
    p->outcome(1).given[3] = "C";
    judge(*p, 2, 0, "A");
    p->outcome(2).selectionMarks = "100";
    endRun(*p);

    const RecordOutcome out = record(*p);
    EXPECT_TRUE(out.resultFileWritten);
    // Fifteen header lines come first, then a block per task in presentation order, so task 2
    // precedes task 1. The explicit length 19 covers the raw name digits, the mode byte and the
    // done marks. A block has the task number, format, text, two error counts and answer record,
    // then lines that depend on the format: the given B, A, C for the sequence, the marks 100 and
    // the variants for the choice.
    const Text expected = Text("Y\x01\x02\x03\r\n" "\x01\r\n" "2\r\n" "2\r\n" "\x01\x01\r\n", 19) +
                          "4\r\n0\r\n1\r\n1\r\n75\r\n1\r\n" + cpText("Петренко І.І.") + "\r\n\r\n07.03.25\r\n09:05:00\r\n" +
                          "2\r\n3\r\n" + cpText("Порядок") + "\r\n1\r\n1\r\nBAC\r\n3\r\nB\r\nA\r\nC\r\n" +
                          "1\r\n0\r\n" + cpText("Скільки?") + "\r\n0\r\n0\r\nA\r\n3\r\n100\r\n" +
                          cpText("два\r\nтри\r\nп'ять\r\n");
    EXPECT_EQ(fileOf(*p, "Y123"), expected);
}

TEST_F(InteractiveResult, HintAndCreditFilesEndAfterFifteenLines)
{
    for (TWorkMode mode : {TWorkMode::Hint, TWorkMode::Credit}) {
        SCOPED_TRACE(static_cast<int>(mode));
        auto p = openedTest(dir, mode, {singleChoice("1", {"a", "b"}), singleChoice("2", {"a", "b"}),
                                        singleChoice("3", {"a", "b"})});
        judge(*p, 1, 0, "A");
        judge(*p, 2, mode == TWorkMode::Credit ? 0 : 1, "B");
        endRun(*p);
        // Set after endRun so that the file gets a run left at its third task with two completed,
        // whatever endRun put there.
        p->run.completedCount = 2;
        p->run.position = 3;
        if (mode == TWorkMode::Credit) p->run.attempts = 2;
        const RecordOutcome out = record(*p);

        const std::vector<Text> lines = linesOf(fileOf(*p, out.resultName));
        ASSERT_EQ(lines.size(), 15u);
        EXPECT_EQ(lines[1], Text(1, static_cast<char>(mode)));
        EXPECT_EQ(lines[3], "2");
        // One raw byte per position: two tasks done, the third not. The length is needed because
        // the last byte is zero.
        EXPECT_EQ(lines[4], Text("\x01\x01\x00", 3));
        EXPECT_EQ(lines[6], mode == TWorkMode::Credit ? "2" : "0");
        EXPECT_EQ(lines[7], mode == TWorkMode::Credit ? "2" : "1"); // best of the attempts, or 1

        auto review = reopened(mode, {singleChoice("1", {"a", "b"}), singleChoice("2", {"a", "b"}),
                                      singleChoice("3", {"a", "b"})});
        ASSERT_TRUE(readResult(*review, out.resultName, messages).loaded);
        EXPECT_EQ(review->run.completedCount, 2);
        EXPECT_EQ(review->run.savedCompleted, 2);
        for (int t = 1; t <= 3; ++t) {
            // The reopened test does have task texts, so empty ones show that the reader clears
            // what the file does not hold.
            EXPECT_TRUE(review->task(t).text.empty());
            EXPECT_TRUE(review->outcome(t).answerRecord.empty());
        }
        EXPECT_EQ(review->outcome(3).errors, 1); // never answered: all its items wrong
    }
}

TEST_F(InteractiveResult, ResultNameDigitsAreRawValuesAndModeIsARawByte)
{
    auto p = recordedMonitoringRun("V100");
    const Text bytes = fileOf(*p, "V100");
    // The digits 1, 0, 0 are stored as the byte values 1, 0, 0 and not as characters; hence the
    // explicit length, which keeps the zero bytes.
    EXPECT_EQ(bytes.substr(0, 9), Text("V\x01\x00\x00\r\n\x04\r\n", 9));

    // Opened in another mode than the run was recorded in, so the Monitoring found below can only
    // come from the file. The & in the requested name is dropped before the file is looked up.
    auto review = reopened(TWorkMode::Training, {singleChoice("1", {"a", "b"})});
    ASSERT_TRUE(readResult(*review, "V&100", messages).loaded);
    EXPECT_EQ(review->run.resultName, "V100");
    EXPECT_EQ(review->run.resultMode, TWorkMode::Monitoring);
}

TEST_F(InteractiveResult, EmptyCompletionChoiceIsWrittenAndKeptAsOneSpace)
{
    auto p = openedTest(dir, TWorkMode::ControlWork, {completion("Доповніть", "Це _1_ і _2_.", 2)});
    judge(*p, 1, 1, "A-");
    p->outcome(1).given[1] = cpText("кіт");
    endRun(*p);
    record(*p);
    const std::vector<Text> lines = linesOf(fileOf(*p, "a123"));
    // Fifteen header lines, six lines common to the blocks and five for the completion format. The
    // comparison below therefore starts at index 21.
    ASSERT_EQ(lines.size(), 15u + 6 + 5);
    EXPECT_EQ(std::vector<Text>(lines.begin() + 21, lines.end()),
              (std::vector<Text>{"1", "2", cpText("Це _1_ і _2_."), cpText("кіт"), " "}));
    // Recording changes the run in memory too: the blank left empty now holds the space that went
    // into the file.
    EXPECT_EQ(p->outcome(1).given[2], " ");

    auto review = reopened(TWorkMode::ControlWork, {completion("Доповніть", "x", 2)});
    readResult(*review, "a123", messages);
    EXPECT_EQ(review->outcome(1).given[2], " ");
    EXPECT_EQ(review->task(1).blankCount, 2);
}

TEST_F(InteractiveResult, MatchingStoresOneCountLessAndCounterpartsLastFirst)
{
    auto p = openedTest(dir, TWorkMode::Training,
                        {matching("Пари", {"л1", "л2", "л3"}, {"п1", "п2", "п3", "--"})});
    judge(*p, 1, 1, "ABD");
    // A mark is 0x0D plus the number of the chosen counterpart, so the mark for none is the same
    // byte as a carriage return.
    p->outcome(1).selectionMarks = Text("\x0E\x0F\x0D", 3); // rows 1, 2, none
    endRun(*p);
    record(*p);
    const Text bytes = fileOf(*p, "Y123");
    // The marks line thus ends in two \x0D bytes before the \n. A reader that ended the line at
    // the first one would lose the third mark.
    const Text block = Text("3\r\n") + cpText("л1\r\nл2\r\nл3\r\n") + Text("\x0E\x0F\x0D\r\n", 5) +
                       cpText("--\r\nп3\r\nп2\r\nп1\r\n");
    // Stops the test before the subtraction below can wrap around on a file shorter than the
    // block.
    ASSERT_GE(bytes.size(), block.size());
    EXPECT_EQ(bytes.substr(bytes.size() - block.size()), block);

    auto review = reopened(TWorkMode::Training, {matching("Пари", {"x", "y", "z"}, {"1", "2", "3", "4"})});
    readResult(*review, "Y123", messages);
    const TTestTask& t = review->task(1);
    // The file holds 3 and the reader adds the one back; the list stored last first is turned
    // round again, with "--" in fourth place.
    EXPECT_EQ(t.count, 4);
    EXPECT_EQ(t.counterparts[1], cpText("п1"));
    EXPECT_EQ(t.counterparts[3], cpText("п3"));
    EXPECT_EQ(t.counterparts[4], "--");
    EXPECT_TRUE(t.noExtraCounterpart);
    EXPECT_EQ(review->outcome(1).selectionMarks, Text("\x0E\x0F\x0D", 3));
    EXPECT_EQ(t.variants[3], cpText("л3"));
}

// Three tasks presented in the order 3, 1, 2; the one presented first was
// left unanswered.
std::unique_ptr<Program> runPresented312(const std::filesystem::path& dir)
{
    auto p = openedTest(dir, TWorkMode::ControlWork,
                        {multipleChoice("перше", {"a", "b", "c"}, 2), singleChoice("друге", {"x", "y"}),
                         singleChoice("третє", {"u", "v"})});
    // Position 1 holds task 3 and is never judged; positions 2 and 3, judged below, hold tasks 1
    // and 2.
    presentInOrder(*p, {3, 1, 2});
    judge(*p, 2, 1, "AC");
    p->outcome(2).countedItems = 3;
    judge(*p, 3, 0, "A");
    endRun(*p);
    return p;
}

std::vector<TTestTask> threeTasksAgain()
{
    // Must list the same tasks as runPresented312, since the saved blocks are matched to the open
    // test by task number.
    return {multipleChoice("перше", {"a", "b", "c"}, 2), singleChoice("друге", {"x", "y"}),
            singleChoice("третє", {"u", "v"})};
}

TEST_F(InteractiveResult, BlocksLandOnTheirTaskNumbers)
{
    auto p = runPresented312(dir);
    record(*p);
    auto review = reopened(TWorkMode::ControlWork, threeTasksAgain());
    readResult(*review, "a123", messages);
    EXPECT_EQ(review->order[1], 3);
    EXPECT_EQ(review->order[2], 1);
    EXPECT_EQ(review->order[3], 2);
    EXPECT_EQ(review->task(3).text, cpText("третє"));
    EXPECT_EQ(review->task(1).text, cpText("перше"));
    EXPECT_EQ(review->outcome(1).answerRecord, "AC");
    EXPECT_EQ(review->outcome(1).countedItems, 3);
    // The ended run counts three tasks as completed although one was not answered; only its done
    // mark tells them apart.
    EXPECT_EQ(review->run.completedCount, 3);
    // The task presented first was never answered: all its items are errors.
    EXPECT_FALSE(review->outcome(3).done);
    EXPECT_EQ(review->outcome(3).errors, 1);
    EXPECT_EQ(review->outcome(2).errors, 0);
}

TEST_F(InteractiveResult, ReviewInCompiledOrderSortsPositionsButBooksTheRightTask)
{
    auto p = runPresented312(dir);
    record(*p);
    auto review = reopened(TWorkMode::ControlWork, threeTasksAgain());
    // Has to be set before reading, because the reader fills the order as it loads the file.
    review->settings.reviewInCompiledOrder = true;
    readResult(*review, "a123", messages);
    EXPECT_EQ(review->order[1], 1);
    EXPECT_EQ(review->order[2], 2);
    EXPECT_EQ(review->order[3], 3);
    // Task 3 came first in the file, so errors booked by sorted position would land on task 1
    // instead. The single error of task 1 is the one judged at position 2.
    EXPECT_EQ(review->outcome(3).errors, 1);
    EXPECT_EQ(review->outcome(1).errors, 1);
    EXPECT_EQ(review->outcome(2).errors, 0);
}

TEST_F(InteractiveResult, EveryFormatReadsBackAsWritten)
{
    // A function rather than a list, so that recording and review each start from a fresh, equal
    // set of tasks.
    auto tasks = [] {
        return std::vector<TTestTask>{
            singleChoice("од", {"a", "b", "c"}),
            multipleChoice("мн", {"a", "b", "c", "d"}, 2),
            directEntry("пр", {"x =", "y ="}),
            sequenceTask("по", {"1", "2", "3"}),
            matching("ві", {"l1", "l2"}, {"r1", "r2", "r3"}),
            restoration("вд", "сітка", 2),
            [] { TTestTask t = multipleChoice("N", {"a", "b", "c"}, 2); t.format = TTaskFormat::MultipleChoiceN; return t; }(),
            completion("до", "текст", 2),
        };
    };
    auto p = openedTest(dir, TWorkMode::Training, tasks());
    // Reversed, so position and task number differ for each task: position p holds task 9 - p.
    presentInOrder(*p, {8, 7, 6, 5, 4, 3, 2, 1});
    for (int pos = 1; pos <= 8; ++pos) {
        // Errors and guessable errors follow different remainders, so swapped fields would show:
        // position 5 gets 1 and 2, position 4 gets 0 and 1.
        judge(*p, pos, pos % 2, ("відп" + std::to_string(pos)).c_str());
        p->outcome(pos).guessableErrors = pos % 3;
    }
    p->outcome(7).selectionMarks = "1010";
    p->outcome(7).countedItems = 3;
    p->outcome(8).selectionMarks = "001";
    // Position 4 is task 5, the matching one: the first row takes counterpart 2, the second
    // counterpart 1.
    p->outcome(4).selectionMarks = Text("\x0F\x0E", 2);
    p->outcome(6).given[1] = "x = 2";
    p->outcome(6).given[2] = "_";
    // Entry 0 is a filler, as given answers count from 1.
    p->outcome(5).given = {"", "3", "1", "2"};
    p->outcome(3).entered = cpText("введене");
    p->outcome(1).given[1] = cpText("обране");
    endRun(*p);
    // Copied before recording, which may alter the run, as it does with empty blanks. Both copies
    // are indexed by position.
    const auto presented = p->presented;
    const auto outcomes = p->outcomes;
    record(*p);

    auto review = reopened(TWorkMode::Training, tasks());
    readResult(*review, "Y123", messages);
    for (int pos = 1; pos <= 8; ++pos) {
        SCOPED_TRACE(pos);
        const int t = 9 - pos;
        ASSERT_EQ(review->order[static_cast<std::size_t>(pos)], t);
        const TTestTask& was = presented[static_cast<std::size_t>(pos)];
        const TTestTask& now = review->task(t);
        EXPECT_EQ(now.format, was.format);
        EXPECT_EQ(now.text, was.text);
        EXPECT_EQ(now.count, was.count);
        EXPECT_EQ(review->outcome(t).errors, outcomes[static_cast<std::size_t>(pos)].errors);
        EXPECT_EQ(review->outcome(t).guessableErrors, outcomes[static_cast<std::size_t>(pos)].guessableErrors);
        EXPECT_EQ(review->outcome(t).answerRecord, outcomes[static_cast<std::size_t>(pos)].answerRecord);
        EXPECT_EQ(review->outcome(t).countedItems, outcomes[static_cast<std::size_t>(pos)].countedItems);
    }
    EXPECT_EQ(review->outcome(2).selectionMarks, "1010");
    // The marks 001 of position 8 are also unpacked into flags that count from 1, so the third
    // variant of task 1 is selected.
    EXPECT_TRUE(review->outcome(1).selected[3]);
    EXPECT_EQ(review->task(1).variants[3], "c");
    EXPECT_EQ(review->outcome(3).given[2], "_");
    EXPECT_EQ(review->task(3).variants[2], "y =");
    EXPECT_EQ(review->outcome(4).given[1], "3"); // the pupil's order, which the windows show
    EXPECT_EQ(review->task(5).counterparts[3], "r3");
    EXPECT_EQ(review->outcome(5).selectionMarks, Text("\x0F\x0E", 2));
    EXPECT_EQ(review->task(6).variants[2], cpText("сітка"));
    EXPECT_EQ(review->outcome(6).entered, cpText("введене"));
    EXPECT_EQ(review->outcome(8).given[1], cpText("обране"));
    // The second blank was never filled in, so it comes back as the space that stands for an empty
    // choice.
    EXPECT_EQ(review->outcome(8).given[2], " ");
    EXPECT_EQ(review->task(8).variants[1], cpText("текст"));
}

TEST_F(InteractiveResult, AMissingResultShowsTheAccessMessageAndLeavesAnEmptyRun)
{
    auto review = reopened(TWorkMode::Training, {singleChoice("1", {"a", "b"})});
    // Leftovers of an earlier run, put here to show that a failed reading still clears the answers
    // and the position.
    review->outcome(1).answerRecord = "old";
    review->run.position = 1;
    EXPECT_FALSE(readResult(*review, "Y999", messages).loaded);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0], cpText("Ошибка доступа "));
    EXPECT_TRUE(review->outcome(1).answerRecord.empty());
    EXPECT_EQ(review->run.position, 0);
    EXPECT_EQ(review->task(1).items, 1); // items stay from the open test
    EXPECT_FALSE(readResult(*review, "../Y999", messages).loaded);
}

TEST_F(InteractiveResult, ReaderFindsTheFileWhateverItsLetterCase)
{
    recordedMonitoringRun("V321");
    const auto folder = dir / "Base_U" / "Набір" / "Тест";
    // Changes nothing but letter case, in the name and the extension, so on a case-sensitive file
    // system an exact lookup would miss the file.
    std::filesystem::rename(folder / "V321.rez", folder / "v321.REZ");
    auto review = reopened(TWorkMode::Training, {singleChoice("1", {"a", "b"})});
    const ResultReading reading = readResult(*review, "V321", messages);
    EXPECT_TRUE(reading.loaded);
    EXPECT_FALSE(reading.stepButton); // monitoring results are not stepped through
    EXPECT_FALSE(review->settings.personification);
}

TEST_F(InteractiveResult, ATakenNameGetsNewDigitsEachShownBeforeItIsTried)
{
    auto p = openedTest(dir, TWorkMode::ControlWork, {singleChoice("1", {"a", "b"})});
    // The extension differs, yet the name a123 counts as taken. The run must move to other digits
    // and keep the letter.
    write("Base_U/Набір/Тест/a123.txt", "not a result");
    judge(*p, 1, 0, "A");
    endRun(*p);
    const RecordOutcome out = record(*p);
    EXPECT_NE(out.resultName, "a123");
    EXPECT_EQ(out.resultName[0], 'a');
    EXPECT_EQ(out.resultName.size(), 4u);
    // The name finally used must itself have been sent to the screen, not just the ones tried
    // before it.
    EXPECT_NE(std::find(screen.calls.begin(), screen.calls.end(), "candidate " + out.resultName), screen.calls.end());
    EXPECT_TRUE(std::filesystem::exists(dir / "Base_U" / "Набір" / "Тест" / (out.resultName + ".rez")));
    EXPECT_EQ(files::read(dir / "Base_U" / "Набір" / "Тест" / "a123.txt").value(), "not a result");
}

TEST_F(InteractiveResult, WithEveryNameOfTheLetterTakenTheRunEndsAtOnceWithoutAResultFile)
{
    auto p = openedTest(dir, TWorkMode::ControlWork, {singleChoice("1", {"a", "b"})});
    // Fills the whole range of numbers, 899 names, with the run's own a123 among them.
    for (int k = 100; k <= 998; ++k) write("Base_U/Набір/Тест/a" + std::to_string(k) + ".rez", "taken");
    judge(*p, 1, 0, "A");
    endRun(*p);
    const RecordOutcome out = record(*p);
    EXPECT_FALSE(out.resultFileWritten);
    EXPECT_TRUE(out.monitoringWritten); // the rest of the run is still kept
    EXPECT_EQ(messages.messages, std::vector<Text>{cpText("Помилка запису результату")});
    // With no free name left nothing is drawn at all, so no candidate reaches the screen.
    EXPECT_EQ(std::count_if(screen.calls.begin(), screen.calls.end(),
                            [](const std::string& c) { return c.rfind("candidate", 0) == 0; }),
              0);
    EXPECT_EQ(fileOf(*p, "a123"), "taken");
}

TEST_F(InteractiveResult, TheLastFreeNameOfTheLetterIsFoundWithAFewDraws)
{
    auto p = openedTest(dir, TWorkMode::ControlWork, {singleChoice("1", {"a", "b"})});
    // Leaves a777 as the single free name out of 899.
    for (int k = 100; k <= 998; ++k)
        if (k != 777) write("Base_U/Набір/Тест/a" + std::to_string(k) + ".rez", "taken");
    judge(*p, 1, 0, "A");
    endRun(*p);
    const RecordOutcome out = record(*p);
    EXPECT_TRUE(out.resultFileWritten);
    EXPECT_EQ(out.resultName, "a777");
    const auto stamps = std::count_if(screen.calls.begin(), screen.calls.end(),
                                      [](const std::string& c) { return c.rfind("candidate", 0) == 0; });
    EXPECT_GE(stamps, 1);
    // A blind draw would hit 777 about once in 899 tries, so the bound can be relied on only if
    // the search turns to the names that are free.
    EXPECT_LE(stamps, 41); // never the thousands of draws the name space would take by chance
}

TEST_F(InteractiveResult, ReadingDamagedBytesStaysInsideTheTables)
{
    // In turn: no bytes at all; a task count too large for 32 bits; a block for task 77 of a
    // three-task test with a negative and a huge number in it; and a block with format 99 that
    // breaks off right after it.
    const Text damaged[] = {
        "",
        Text("Y\x01\x02\x03\r\n\x01\r\n999999999999\r\n", 22),
        Text("a\x01\r\n\x02\r\n3\r\n3\r\n\x01\r\n") + "1\r\n0\r\n1\r\n0\r\n5\r\n0\r\nn\r\nc\r\nd\r\nt\r\n" +
            "77\r\n4\r\ntext\r\n0\r\n0\r\nrec\r\n-5\r\n1\r\n999999\r\n",
        Text("a\x01\r\n\x02\r\n2\r\n2\r\n\x01\x01\r\n") + "1\r\n0\r\n1\r\n0\r\n5\r\n0\r\nn\r\nc\r\nd\r\nt\r\n" +
            "1\r\n99\r\n",
    };
    for (const Text& bytes : damaged) {
        auto p = reopened(TWorkMode::Training, {singleChoice("1", {"a", "b"})});
        // Passes the bytes straight to the reader, with no file or name lookup between. Whatever
        // count the bytes claim, the number of tasks must stay within the table size.
        readResultBytes(bytes, *p);
        EXPECT_LE(p->taskCount(), kMaxTasks);
    }
}

} // namespace

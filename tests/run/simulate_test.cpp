/*
 * Runs the simulate, key and resume verbs on small tests installed in a temporary folder, and
 * checks their exit status, the text they print and the files they leave. A case of the first
 * group installs a test, takes the printed key or a hand-written script as the answers, simulates
 * the run and compares the "name: value" figures it prints. The second group kills runs with
 * --crash-after, resumes them from their journal and compares whole folders byte by byte with
 * those of an undisturbed run. One verb hands its state to the next only through the disk, so a
 * test has to be installed before its key is read or its run simulated, and a run has to be killed
 * before there is anything to resume. The parser of answer scripts is also called directly,
 * without a verb.
 */
#include "core/cp1251.h"
#include "kit/simulate.h"
#include "kit/verbs.h"
#include "core/files.h"
#include "run/run_journal.h"
#include "support/completion_tasks.h"
#include "support/entry_tasks.h"
#include "support/matching_tasks.h"
#include "support/restoration_tasks.h"
#include "support/sequence_tasks.h"
#include "support/run_harness.h"
#include "support/school_lists.h"
#include "support/temp_folder.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <functional>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// Calls the verb with two temporary files in place of its output streams and returns what it
// wrote, ordinary output first and errors after it. The exit status goes to *status and is not
// checked here, so that callers can expect a failure too.
std::string runVerb(int (*verb)(const kit::Args&, std::FILE*, std::FILE*), const kit::Args& args, int* status)
{
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    *status = verb(args, out, err);
    std::string text;
    // The streams stand at their end after the verb has written; rewinding is also what C requires
    // between writing a stream and reading it. Closing a tmpfile deletes it.
    for (std::FILE* f : {out, err}) {
        std::rewind(f);
        char buf[4096];
        std::size_t n = 0;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
        std::fclose(f);
    }
    return text;
}

// Splits the output into figures at the first ": " of a line, so "score: 120" gives m["score"] =
// "120". Lines without that separator are dropped, and a name printed twice keeps its last value.
std::map<std::string, std::string> figures(const std::string& output)
{
    std::map<std::string, std::string> m;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        const auto colon = line.find(": ");
        if (colon != std::string::npos) m[line.substr(0, colon)] = line.substr(colon + 2);
    }
    return m;
}

using Figures = std::map<std::string, std::string>;

// Compares only the figures named in `expected`; others in the output are ignored. A missing name
// ends this function and leaves the names after it unchecked, but the calling test goes on, as a
// gtest assertion returns only from the function it stands in.
void expectFigures(const Figures& got, const Figures& expected)
{
    for (const auto& [key, value] : expected) {
        const auto it = got.find(key);
        // Has to come before the next line, which would otherwise dereference the end iterator.
        ASSERT_NE(it, got.end()) << key;
        EXPECT_EQ(it->second, value) << key;
    }
}

// Holds the steps shared by the simulation tests. Both helpers expect the test to be installed
// already as Set/Test under the temporary folder.
class Simulate : public TempFolder {
protected:
    // Writes the answers to a file, since the verb takes a path, and runs with a fixed seed so
    // that a repeat draws the same run. The file is overwritten at each call. A status other than
    // 0 fails the test, so runs that are meant to be refused call runVerb themselves.
    Figures simulate(const std::string& answers, const kit::Args& extra = {})
    {
        const auto file = write("answers.txt", answers);
        kit::Args args = {dir.string(), "Set", "Test", file.string(), "--seed", "11"};
        args.insert(args.end(), extra.begin(), extra.end());
        int status = 0;
        const std::string output = runVerb(kit::simulateVerb, args, &status);
        EXPECT_EQ(status, 0) << output;
        return figures(output);
    }

    // The printed key is itself a valid answer script: it can go straight to simulate(), or be
    // edited first to make a wrong answer.
    std::string key()
    {
        int status = 0;
        const std::string output = runVerb(kit::keyVerb, {(dir / "Base_U" / "Set" / "Test").string()}, &status);
        EXPECT_EQ(status, 0);
        return output;
    }
};

// Three single choices count one item each and the multiple choices one for each right option, so
// five tasks make 3 + 2 + 3 = 8 items.
TEST_F(Simulate, TheKeyScores120)
{
    std::vector<TTestTask> tasks = singleChoiceTasks(3);
    tasks.push_back(multipleChoiceTask("Which two?", {"a", "b", "c", "d"}, 2));
    tasks.push_back(multipleChoiceTask("Which three?", {"a", "b", "c", "d", "e"}, 3, true));
    TTestSettings s = runSettings(5, TWorkMode::ControlWork);
    // Code 0 turns the correction for guessing on; a run without errors must lose nothing to it.
    s.guessingCode = 0;
    installTest(dir, "Set", "Test", tasks, s);
    expectFigures(simulate(key()), {{"result", "Тест завершено"},
                                    {"mode", "Контрольна робота"},
                                    {"tasks", "5"},
                                    {"completed", "5"},
                                    {"items", "8"},
                                    {"errors", "0"},
                                    {"score", "120"},
                                    {"grade", "12"},
                                    {"shown", "1"},
                                    {"attempts", "0"},
                                    {"best", "1"}});
}

// One of ten equal tasks is worth 120 / 10 = 12 points, so one error leaves 108, and 10.8 rounds
// to grade 11.
TEST_F(Simulate, OneWrongOfTenInTraining)
{
    installTest(dir, "Set", "Test", singleChoiceTasks(10), runSettings(10));
    std::string answers = key();
    // The text replaced is four characters long, as is the new one. If the key had no "7: A", find
    // would give npos and replace would throw, so the test can't pass with an unchanged key.
    answers.replace(answers.find("7: A"), 4, "7: C");
    expectFigures(simulate(answers), {{"errors", "1"}, {"score", "108"}, {"grade", "11"}});
}

// The "file" figure is the name of the results file, which is looked for in the test's own folder
// beside Monitor.dm and Config.ini.
TEST_F(Simulate, WritesTheRunsFilesAsTheProgramDoes)
{
    installTest(dir, "Set", "Test", singleChoiceTasks(4), runSettings(4));
    const Figures f = simulate(key(), {"--pupil", "Коваль О."});
    // Checked first because at() throws on a missing name.
    ASSERT_EQ(f.count("file"), 1u);
    const std::string name = f.at("file");
    EXPECT_EQ(name.size(), 8u);
    EXPECT_EQ(name[0], 'Y');
    const auto folder = dir / "Base_U" / "Set" / "Test";
    EXPECT_TRUE(std::filesystem::exists(folder / name));
    EXPECT_TRUE(std::filesystem::exists(folder / "Monitor.dm"));
    EXPECT_TRUE(std::filesystem::exists(folder / "Config.ini"));
    // A second simulation never takes the first one's name.
    EXPECT_NE(simulate(key()).at("file"), name);
}

// Tasks the script leaves out are not completed, yet they still count as items and errors: 120 - 3
// * 30 = 30. The script also shows that a line starting with # is passed over.
TEST_F(Simulate, UnansweredTasksEndTheRunOnTime)
{
    TTestSettings s = runSettings(4);
    s.timeLimit = 1;
    installTest(dir, "Set", "Test", singleChoiceTasks(4), s);
    expectFigures(simulate("1: A\n# tasks 2 to 4 are left unanswered\n"),
                  {{"result", "Час закінчено"}, {"completed", "1"}, {"items", "4"}, {"errors", "3"}, {"score", "30"}});
}

// The wrong B at task 3 ends the first attempt, and the second starts again from task 1. Plain
// lines serve both attempts, while 3@2 replaces the plain answer in the second. The score equals
// one error of five tasks, 120 - 24 = 96, and 9.6 rounds to grade 10.
TEST_F(Simulate, CreditAttemptsTakeTheirOwnAnswers)
{
    installTest(dir, "Set", "Test", singleChoiceTasks(5), runSettings(5, TWorkMode::Credit));
    expectFigures(simulate("1: A\n2: A\n3: B\n3@2: A\n4: A\n5: A\n"), {{"result", "Тест завершено"},
                                                                       {"mode", "Залік"},
                                                                       {"attempts", "2"},
                                                                       {"score", "96"},
                                                                       {"grade", "10"},
                                                                       {"best", "5"}});
}

// With three tasks an error costs 40 points. In the first run the hint at task 1 is free and only
// the wrong B at task 2 counts; in the second the skip is the one error. Both end at 80.
TEST_F(Simulate, HintsAndSkips)
{
    TTestSettings hint = runSettings(3, TWorkMode::Hint);
    installTest(dir, "Set", "Test", singleChoiceTasks(3), hint);
    expectFigures(simulate("1: hint A\n2: B\n3: A\n"),
                  {{"result", "Тест завершено"}, {"items", "3"}, {"errors", "1"}, {"score", "80"}});

    TTestSettings training = runSettings(3);
    // The correction has to be on here, or a skip wrongly booked as a guess would not show in the
    // score.
    training.guessingCode = 0;
    installTest(dir, "Set", "Test", singleChoiceTasks(3), training);
    // A skipped task carries no guessing penalty: one of three wrong, no more.
    expectFigures(simulate("1: skip\n2: A\n3: A\n", {"--seconds-per-task", "0", "--pupil", "Коваль О."}),
                  {{"errors", "1"}, {"score", "80"}});
}

// Tells the two failure codes apart: 1 when the script can't be read or the test isn't there, 2
// when arguments are missing.
TEST_F(Simulate, BadInput)
{
    installTest(dir, "Set", "Test", singleChoiceTasks(2), runSettings(2));
    // The colon after the task number is missing, and the message must name the line at fault.
    const auto file = write("answers.txt", "1 A\n");
    int status = 0;
    const std::string output = runVerb(kit::simulateVerb, {dir.string(), "Set", "Test", file.string()}, &status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(output.find("line 1"), std::string::npos);
    runVerb(kit::simulateVerb, {dir.string(), "Set", "Missing", file.string()}, &status);
    EXPECT_EQ(status, 1);
    runVerb(kit::simulateVerb, {dir.string(), "Set"}, &status);
    EXPECT_EQ(status, 2);
}

// With personification on, a run needs a pupil's name that the registration card would accept;
// otherwise it is refused before any result is recorded under it.
TEST_F(Simulate, ThePupilRegistersThroughTheCard)
{
    TTestSettings s = runSettings(2);
    s.personification = true;
    installTest(dir, "Set", "Test", singleChoiceTasks(2), s);
    const auto answers = write("answers.txt", key());
    // Used in place of simulate(), which would fail the test on the non-zero status the refused
    // names must give.
    const auto run = [&](const kit::Args& extra, int* status) {
        kit::Args args = {dir.string(), "Set", "Test", answers.string(), "--seed", "11"};
        args.insert(args.end(), extra.begin(), extra.end());
        return runVerb(kit::simulateVerb, args, status);
    };
    struct Case {
        const char* what;
        kit::Args extra;
        const char* says;
    };
    // The limits are 4 to 23 characters, counted as characters and not as bytes: "Іва" takes six
    // bytes in UTF-8 but is refused as three characters. Positions in the messages count from 1.
    const Case refused[] = {
        {"no name", {}, "asks for the registration card"},
        {"three characters", {"--pupil", "Іва"}, "fewer than 4 characters"},
        {"a leading blank", {"--pupil", " Іван"}, "at character 1"},
        {"two blanks", {"--pupil", "Іван  Петро"}, "two blanks"},
        {"a 24th character", {"--pupil", std::string(24, 'x')}, "at character 24"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        int status = 0;
        const std::string output = run(c.extra, &status);
        EXPECT_EQ(status, 1);
        EXPECT_NE(output.find(c.says), std::string::npos) << output;
    }
    int status = 0;
    const Figures f = figures(run({"--pupil", "петренко іван"}, &status));
    ASSERT_EQ(status, 0);
    const Text rez = files::read(dir / "Base_U" / "Set" / "Test" / f.at("file")).value();
    // The line ends on both sides make the name a whole line, so a longer name that merely
    // contains it would not match.
    EXPECT_NE(rez.find(cpText("\r\nПетренко Іван\r\n")), Text::npos) << "typed with the card's capitals";
}

// When a class list is chosen, the pupil must be one of its entries. The entry "Бойко Андрій" is
// asked for as "Бойко А.", and the results file carries that short form with the class on the next
// line.
TEST_F(Simulate, WithClassListsThePupilIsChosenFromTheList)
{
    TTestSettings s = runSettings(2);
    s.personification = true;
    installTest(dir, "Set", "Test", singleChoiceTasks(2), s);
    installClassLists(dir, {schoolClass(7, "Б", {"Коваль Олена Петрівна", "Бойко Андрій"})});
    chooseListClass(dir, true, 7, "Б");
    const auto answers = write("answers.txt", key());
    int status = 0;
    const kit::Args args = {dir.string(), "Set", "Test", answers.string(), "--pupil", "Бойко А."};
    const Figures f = figures(runVerb(kit::simulateVerb, args, &status));
    ASSERT_EQ(status, 0);
    const Text rez = files::read(dir / "Base_U" / "Set" / "Test" / f.at("file")).value();
    EXPECT_NE(rez.find(cpText("\r\nБойко А.\r\n7-Б\r\n")), Text::npos);
    // A well-formed name is still refused when the list has no such pupil.
    const std::string output =
        runVerb(kit::simulateVerb, {dir.string(), "Set", "Test", answers.string(), "--pupil", "Шевчук Т."}, &status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(output.find("not in the class list of 7-Б"), std::string::npos) << output;
}

// The three gaps and the single choice make four items of 30 points each.
TEST_F(Simulate, RestorationTasksByTheirKey)
{
    // Three gaps: a letter, a space and a deletion with closing-up; the keyboard has two keys.
    const std::vector<TTestTask> tasks = {restorationTask({"|a{b}c{ }d|", "|x{»}y|"}, "bq", false),
                                          singleChoiceTask("?", {"a", "b"})};
    for (TWorkMode mode : {TWorkMode::Training, TWorkMode::ControlWork}) {
        SCOPED_TRACE(static_cast<int>(mode));
        TTestSettings s = runSettings(2, mode);
        s.guessingCode = 0;
        installTest(dir, "Set", "Test", tasks, s);
        const std::string answers = key();
        // The key writes one symbol per gap: the letter itself, _ for a space and « for the
        // deletion with closing-up.
        EXPECT_NE(answers.find("b_«"), std::string::npos) << answers;
        expectFigures(simulate(answers), {{"items", "4"}, {"errors", "0"}, {"score", "120"}});
    }
    // One wrong symbol: 120 - 120 / 4, less a guessable error of a 90-point
    // task of three gaps with two keys: 90 / 3 / 2.
    TTestSettings s = runSettings(2, TWorkMode::Training);
    s.guessingCode = 0;
    installTest(dir, "Set", "Test", tasks, s);
    std::string answers = key();
    // Only the b is replaced, by the keyboard's other key; the space and the deletion stay right,
    // which leaves exactly one error.
    answers.replace(answers.find("b_«"), 1, "q");
    // 90 - 15 = 75, and 7.5 rounds to grade 8.
    expectFigures(simulate(answers), {{"items", "4"}, {"errors", "1"}, {"score", "75"}, {"grade", "8"}});
}

// One skip line books an error for each of the task's three gaps, not a single one for the task.
TEST_F(Simulate, SkippingARestorationTaskSkipsEveryGap)
{
    const std::vector<TTestTask> tasks = {restorationTask({"|a{b}c{d}e{f}|"}, "bdfq"),
                                          singleChoiceTask("?", {"a", "b"})};
    TTestSettings s = runSettings(2, TWorkMode::Training);
    s.guessingCode = 0;
    installTest(dir, "Set", "Test", tasks, s);
    expectFigures(simulate("1: skip\n2: A\n"), {{"result", "Тест завершено"}, {"items", "4"}, {"errors", "3"}});
}

// Scripts may have either kind of line end, and blank lines are allowed. In find(task, attempt) a
// plain line answers for attempts without a line of their own: task 3 gives the hint in attempt 1
// but the 3@2 answer in attempt 2.
TEST(AnswerScript, Forms)
{
    kit::AnswerScript script;
    std::string error;
    ASSERT_TRUE(kit::parseAnswerScript("1: AC\r\n2: skip\n3: hint B\n\n3@2: A\n", &script, &error)) << error;
    EXPECT_EQ(script.find(1, 0)->answer, "AC");
    EXPECT_EQ(script.find(2, 0)->kind, kit::ScriptedAnswer::Kind::Skip);
    EXPECT_EQ(script.find(3, 1)->kind, kit::ScriptedAnswer::Kind::Hint);
    EXPECT_EQ(script.find(3, 1)->answer, "B");
    EXPECT_EQ(script.find(3, 2)->answer, "A");
    // A task the script doesn't mention gives a null pointer, which is how it is told from a skip.
    EXPECT_EQ(script.find(4, 0), nullptr);
    EXPECT_FALSE(kit::parseAnswerScript("x: A\n", &script, &error));
    // Attempts are numbered from 1, so @0 is an error.
    EXPECT_FALSE(kit::parseAnswerScript("2@0: A\n", &script, &error));
}

} // namespace

namespace {

// A run that dies after any of its acts and is resumed from its journal
// ends in the very files the same run writes when nothing happens to it.
class Resume : public TempFolder {
protected:
    // Builds the same ten-task test in a folder of its own. Folders made with one mode must start
    // out identical, because their files are later compared byte by byte.
    std::filesystem::path installation(const std::string& name, TWorkMode mode)
    {
        const auto folder = dir / name;
        std::vector<TTestTask> tasks = singleChoiceTasks(3);
        tasks.push_back(multipleChoiceTask("Which two?", {"a", "b", "c", "d"}, 2));
        tasks.push_back(multipleChoiceTask("Which three?", {"a", "b", "c", "d", "e"}, 3, true));
        // Tasks 6 to 10: one of every other format.
        tasks.push_back(matchingTask("Pairs", {{"a", "1"}, {"b", "2"}, {"c", "3"}}, "4"));
        tasks.push_back(restorationTask({"|a{b}c{d}e{f}|"}, "bdfq"));
        tasks.push_back(sequenceTask("Order", {"1", "2", "3", "4"}));
        tasks.push_back(completionTask("Fill", "x ‹ y ‹ z", {{"p", "q", "r"}, {"s", "t", "u"}}));
        tasks.push_back(entryTask("Type", {{"cat", {"кіт"}}, {"dog", {"пес"}}}));
        TTestSettings s = runSettings(static_cast<int>(tasks.size()), mode);
        s.guessingCode = 0;
        installTest(folder, "Set", "Test", tasks, s);
        std::filesystem::create_directories(folder / "Decor");
        // The unnamed stream is closed at the end of the statement, so the setting is on disk
        // before a run can read it.
        std::ofstream(folder / "Decor" / "decorU.ini", std::ios::binary)
            << cpText("[результати]\r\nComboBox3=Журнал\r\n");
        return folder;
    }

    // Simulate and resume get the same arguments. Seed, pupil and saving time are fixed because
    // they would otherwise differ between two runs and make their files unequal.
    kit::Args args(const std::filesystem::path& folder, const std::filesystem::path& answers,
                   const kit::Args& extra = {}, const std::string& test = "Test")
    {
        kit::Args a = {folder.string(), "Set", test, answers.string(), "--seed", "3", "--pupil", "Коваль О.",
                       "--saved-at", "20261221101500"};
        a.insert(a.end(), extra.begin(), extra.end());
        return a;
    }

    // Every file the run leaves: the test folder's and the results folder's.
    static std::map<std::string, std::string> filesOf(const std::filesystem::path& folder)
    {
        // Keys are paths relative to the installation, so folders with different names can be
        // equal. Comparing two such maps finds missing and extra files as well as changed bytes.
        std::map<std::string, std::string> all;
        for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::ostringstream bytes;
            // An empty file sets the fail bit of `bytes` here, but str() still returns the empty
            // text that belongs in the map.
            bytes << in.rdbuf();
            all[std::filesystem::relative(e.path(), folder).string()] = bytes.str();
        }
        return all;
    }
};

// First lets a run of each mode finish and keeps its files as the measure, then kills a fresh copy
// after act 1, 2, 3 and so on, resumes it and compares.
TEST_F(Resume, ARunKilledAfterAnyActEndsAsTheSameRunWithoutTheKill)
{
    struct Case {
        const char* what;
        TWorkMode mode;
        const char* answers;
    } const cases[] = {
        {"training with skips and wrong answers", TWorkMode::Training,
         "1: A\n2: skip\n3: B\n4: AC\n5: ABC\n6: BAC\n7: skip\n8: BACD\n9: AB\n10: кіт|кит\n"},
        {"hint mode with free hints", TWorkMode::Hint,
         "1: A\n2: hint A\n3: A\n4: AB\n5: ABC\n6: hint ABC\n7: bdqf\n8: ABCD\n9: A_\n10: кіт|пес\n"},
        {"control work", TWorkMode::ControlWork,
         "1: A\n2: A\n3: C\n4: AB\n5: ABD\n6: ABC\n7: bdf\n8: ABDC\n9: AA\n10: кіт|пес\n"},
        {"monitoring", TWorkMode::Monitoring,
         "1: B\n2: A\n3: A\n4: AB\n5: ABC\n6: ACB\n7: bdf\n8: ABCD\n9: AA\n10: кот|пес\n"},
        {"credit with a failed attempt", TWorkMode::Credit,
         "1@1: A\n2@1: B\n1@2: A\n2@2: A\n3@2: A\n4@2: AB\n5@2: ABC\n6@2: ABC\n7@2: bdf\n8@2: ABCD\n"
         "9@2: AA\n10@2: кіт|пес\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The answers lie beside the installations, not inside them, so they don't enter the
        // comparison.
        const auto answers = write(std::string("answers-") + std::to_string(static_cast<int>(c.mode)), c.answers);
        const auto whole = installation("whole-" + std::to_string(static_cast<int>(c.mode)), c.mode);
        int status = 0;
        const std::string output = runVerb(kit::simulateVerb, args(whole, answers), &status);
        ASSERT_EQ(status, 0) << output;
        EXPECT_EQ(output.find("task "), std::string::npos) << "every scripted answer is taken: " << output;
        const auto expected = filesOf(whole);
        ASSERT_EQ(std::count_if(expected.begin(), expected.end(),
                                [](const auto& f) { return f.first.find(".jrn") != std::string::npos; }),
                  0)
            << "a run that ended normally leaves no journal";

        int kills = 0;
        // The loop ends when k is more than the run's acts: the run then finishes normally and
        // doesn't print "interrupted". The limit of 200 only stops a loop that would not end by
        // itself.
        for (int k = 1; k < 200; ++k) {
            const auto folder = installation("killed-" + std::to_string(static_cast<int>(c.mode)) + "-" +
                                                 std::to_string(k),
                                             c.mode);
            const std::string killed =
                runVerb(kit::simulateVerb, args(folder, answers, {"--crash-after", std::to_string(k)}), &status);
            ASSERT_EQ(status, 0) << killed;
            if (killed.find("interrupted") == std::string::npos) break;
            ++kills;
            const std::string resumed = runVerb(kit::resumeVerb, args(folder, answers), &status);
            ASSERT_EQ(status, 0) << resumed;
            EXPECT_EQ(filesOf(folder), expected) << "killed after act " << k;
            std::filesystem::remove_all(folder);
        }
        // Without this a run that was never interrupted would leave the loop at k = 1 and pass
        // with nothing compared.
        EXPECT_GE(kills, 8) << "the run has acts to be killed after";
        std::filesystem::remove_all(whole);
    }
}

// The piece of a line a power cut leaves at the end of the journal.
void tearTheTail(const std::filesystem::path& journal, const std::string& piece)
{
    // Nothing here adds a line end, so the piece stays an unfinished last line. The stream closes
    // with the statement, before the next verb opens the journal.
    std::ofstream(journal, std::ios::binary | std::ios::app) << piece;
}

// The first resume must cut the torn tail before it writes on. Otherwise its first act would be
// joined to the leftover piece and be lost at the second resume.
TEST_F(Resume, ASecondPowerCutAfterAResumeKeepsEveryAct)
{
    const auto answers = write("answers", "1: A\n2: A\n3: C\n4: AB\n5: ABD\n6: ABC\n7: bdf\n8: ABDC\n9: AA\n10: кіт|пес\n");
    const auto whole = installation("whole", TWorkMode::ControlWork);
    int status = 0;
    // The inner parentheses keep the comma expression one macro argument; it runs the verb first
    // and then yields the status it set.
    ASSERT_EQ((runVerb(kit::simulateVerb, args(whole, answers), &status), status), 0);
    const auto expected = filesOf(whole);
    struct Case {
        int first, second; // acts before the first cut, and after the resume before the second
        // The pieces are the start of an act line, a timer line cut after its time, a stretch of
        // zero bytes and a single letter.
        std::string torn;  // what each cut leaves of the line in hand
    } const cases[] = {{2, 1, "a 4"}, {3, 4, "t 91000 "}, {6, 2, std::string(700, '\0')}, {9, 5, "s"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " + " + std::to_string(c.second));
        const auto folder = installation("twice", TWorkMode::ControlWork);
        const auto journal = runJournalPath(folder / "Base_U" / "Set" / "Test");
        runVerb(kit::simulateVerb, args(folder, answers, {"--crash-after", std::to_string(c.first)}), &status);
        ASSERT_EQ(status, 0);
        tearTheTail(journal, c.torn);
        // Here --crash-after counts from the resume, not from the start of the run: with 3 and 4
        // the journal holds 7 acts at the second cut, and the last resume must report 7.
        const std::string once =
            runVerb(kit::resumeVerb, args(folder, answers, {"--crash-after", std::to_string(c.second)}), &status);
        ASSERT_EQ(status, 0) << once;
        ASSERT_NE(once.find("interrupted"), std::string::npos) << once;
        tearTheTail(journal, c.torn);
        const std::string twice = runVerb(kit::resumeVerb, args(folder, answers), &status);
        ASSERT_EQ(status, 0) << twice;
        EXPECT_NE(twice.find("resumed after " + std::to_string(c.first + c.second) + " acts"), std::string::npos)
            << "every act since the first resume is kept: " << twice;
        EXPECT_EQ(filesOf(folder), expected);
        // The next case uses the same folder name and must not find this one's files.
        std::filesystem::remove_all(folder);
    }
}

// Each case interrupts a run after three acts, makes one change and expects the resume to fail
// with the fitting message and leave the disk as it was.
TEST_F(Resume, AJournalThatIsNotThisTestsAsItIsNowIsRefused)
{
    const auto answers = write("answers", "1: A\n2: A\n3: C\n4: AB\n5: ABD\n6: ABC\n7: bdf\n8: ABDC\n9: AA\n10: кіт|пес\n");
    // Changes to a journal left after three acts, or to the test beside it.
    const auto flipInLine = [](const char* key) {
        // The key is captured by value because this function is called after flipInLine has
        // returned; the pointer stays good since it points to a string literal.
        return [key](const std::filesystem::path& test) {
            const auto path = runJournalPath(test);
            std::string bytes = *files::read(path);
            // Finds the first line with this key. For "a" that is the first of three acts, which
            // matters: damage in the last line would pass for a torn tail and be cut, not refused.
            const std::size_t at = bytes.find(std::string("\n") + key + " ");
            // `at` is the line end before the key, so the key's length plus 2 steps over that line
            // end, the key and the blank to the value's first character. For "pupil" that is at +
            // 7.
            bytes[at + std::strlen(key) + 2] ^= 0x04;
            std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        };
    };
    const auto appendToFile = [](const char* name, const char* bytes) {
        return [name, bytes](const std::filesystem::path& test) {
            // Even an added line end counts as a change to the test.
            std::ofstream(test / name, std::ios::binary | std::ios::app) << bytes;
        };
    };
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> change;
        const char* said;
    } const cases[] = {
        {"a bit flipped in the pupil's name", flipInLine("pupil"), "пошкоджено"},
        {"a bit flipped in the seed", flipInLine("open"), "пошкоджено"},
        {"a bit flipped in an act before the last", flipInLine("a"), "пошкоджено"},
        {"another test's journal put beside it",
         [&](const std::filesystem::path& test) {
             // Three steps up from Base_U/Set/Test lead back to the installation.
             const auto folder = test.parent_path().parent_path().parent_path();
             installTest(folder, "Set", "Other", singleChoiceTasks(3), runSettings(3, TWorkMode::ControlWork));
             int status = 0;
             runVerb(kit::simulateVerb, args(folder, answers, {"--crash-after", "2"}, "Other"), &status);
             ASSERT_EQ(status, 0);
             // The rename puts the other test's journal in place of the one this test left. That
             // journal is undamaged, so only its belonging to another test can get it refused.
             std::filesystem::rename(runJournalPath(test.parent_path() / "Other"), runJournalPath(test));
         },
         "іншому тесту"},
        {"the test edited after the cut", appendToFile("test.txt", "\r\n"), "Тест змінено"},
        {"its settings changed after the cut", appendToFile("Config.ini", "\r\n"), "Тест змінено"},
        {"a journal of the first program",
         [](const std::filesystem::path& test) {
             // The first line names format 1, and the file must be refused for that and not as a
             // damaged one.
             std::ofstream(runJournalPath(test), std::ios::binary | std::ios::trunc)
                 << "SOT-RUN 1\nopen 3\ntest 54657374\npupil -\nclass -\nbegin\na 10 0 0 0 -\n";
         },
         "попередня версія"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto folder = installation("changed", TWorkMode::ControlWork);
        const auto test = folder / "Base_U" / "Set" / "Test";
        int status = 0;
        runVerb(kit::simulateVerb, args(folder, answers, {"--crash-after", "3"}), &status);
        ASSERT_EQ(status, 0);
        c.change(test);
        // Taken after the change, so that a difference found below can only come from the resume.
        // The journal is among these files, so a refused one must also stay uncut.
        const auto before = filesOf(folder);
        const std::string output = runVerb(kit::resumeVerb, args(folder, answers), &status);
        EXPECT_EQ(status, 1) << output;
        EXPECT_NE(output.find(c.said), std::string::npos) << output;
        EXPECT_EQ(output.find("resumed"), std::string::npos) << output;
        EXPECT_EQ(filesOf(folder), before) << "nothing is replayed, recorded or cut";
        std::filesystem::remove_all(folder);
    }
}

// No run was started in this installation, so there is no journal; that is reported as a failure
// with its own message.
TEST_F(Resume, NothingToResumeSaysSo)
{
    const auto folder = installation("plain", TWorkMode::Training);
    const auto answers = write("answers", "1: A\n");
    int status = 0;
    const std::string output = runVerb(kit::resumeVerb, args(folder, answers), &status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(output.find("no interrupted run"), std::string::npos);
}

} // namespace

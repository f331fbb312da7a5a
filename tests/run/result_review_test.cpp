/*
 * Plays whole runs on a hand-moved clock, has their result files written, then drives the review
 * over those results and checks what reaches the fake stage. The usual path is start, answers,
 * record() for the files, openFromMenu() to reopen the test and load the result, then step() or a
 * petal click; some tests step straight after record(). The harness, recorder and review in one
 * rig work on the same program, so each call builds on the state the last one left. The tests on
 * plain temporary folders need no run: they cover the paging of the result menu and the archiving
 * and restoring of result files.
 */
#include "core/cp1251.h"
#include "core/files.h"
#include "formats/registry.h"
#include "results/result_archive.h"
#include "results/result_recorder.h"
#include "run/result_review.h"
#include "support/completion_tasks.h"
#include "support/matching_tasks.h"
#include "support/run_harness.h"
#include "support/sequence_tasks.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// A run on the manual clock with its files written on the icon click, and
// the review of the same program.
struct ReviewRig {
    // The engine receives the addresses of two members and the chart callback captures this, so a
    // rig must stay where it was built. A copy or a move would leave those pointers on the old
    // object.
    ReviewRig(const std::vector<TTestTask>& tasks, const TTestSettings& settings, std::uint64_t seed = 7)
        : h(tasks, settings, seed)
    {
        h.engine().setRecorder(&recorder);
        h.engine().setReview(&review);
        // The callback merely counts, which lets a test see whether the chart was asked for and at
        // what moment.
        review.setChartRequest([this] { ++charts; });
    }

    std::filesystem::path testFolder() const { return h.folder() / "Base_U" / "Set" / "Test"; }

    // The click on the spinning icon, then the whole result display.
    void record()
    {
        // The first second lets the run reach its closing state, where the icon click counts as
        // the order to record. The second one lets the timed result display run to its end.
        h.advanceMs(1000);
        h.engine().modeIconClick();
        h.advanceMs(1000);
        // A fatal check leaves this helper but not the test that called it, hence the
        // ASSERT_NO_FATAL_FAILURE around the calls.
        ASSERT_TRUE(recorder.lastOutcome().resultFileWritten);
    }

    // The test opened again and the result chosen in its menu.
    void openFromMenu(const std::string& name)
    {
        // Recording closes the test, so it has to be open again before a result can be looked up
        // in it. The settle() calls let the screen finish changing before the next action.
        ASSERT_TRUE(h.engine().openTest("Test").opened());
        h.settle();
        review.menuOpened();
        ASSERT_TRUE(review.openResult(name));
        h.settle();
    }

    void step()
    {
        // Demands that the step is accepted; tests that expect a refusal call review.step()
        // themselves.
        ASSERT_TRUE(review.step());
        h.settle();
    }

    // Members are built in this order and destroyed in reverse. The recorder is given the results,
    // the stage ports, messages and options, and the review is given parts of the harness, so
    // those must stay declared above them.
    RunHarness h;
    ResultOptions options;
    NoResultSender noSending;
    ResultRecorder results{noSending};
    RecordedMessages messages;
    EngineResultRecorder recorder{results, h.stage().ports(), messages, options};
    ResultReview review{h.program(), h.stage().ports(), h.clock(), h.engine()};
    int charts = 0;
};

// The text of the window the review tinted as the pupil's choice.
Text tintedText(const FakeStage& stage)
{
    // Tints are keyed by window numbers from 1 while the vector starts at 0: a tint on window 2
    // belongs to windows[1]. The first selected window found is returned, and an empty text means
    // that none is tinted so.
    for (const auto& [window, tint] : stage.tints)
        if (tint == Tint::Selected) return stage.windows[static_cast<std::size_t>(window - 1)];
    return {};
}

// Each task is answered with its own letter (task 1 A, task 2 B, ...), and
// the text of the window clicked is kept by task number.
std::map<int, Text> answerEachTaskDifferently(RunHarness& h, std::vector<int>* presented)
{
    std::map<int, Text> chosen;
    // The position leaves the range 1..taskCount when the run is over, which ends the loop.
    while (h.run().position >= 1 && h.run().position <= h.program().taskCount()) {
        const int number = h.currentNumber();
        presented->push_back(number);
        // The remainder keeps the letter within A to D: task 5 gives (5 - 1) % 4 = 0, so A again.
        const char letter = static_cast<char>('A' + (number - 1) % 4);
        // Read before answering, because the answer moves the run on to another task. The text is
        // kept, not the letter, since it can be compared with the tinted window directly. Here
        // variants is indexed by the window number itself, without the minus one that the stage's
        // windows need.
        chosen[number] = h.program().currentTask().variants[static_cast<std::size_t>(h.windowOf(letter))];
        h.answer(std::string(1, letter));
    }
    return chosen;
}

// Position and task number differ in a shuffled run, and presented[k] holds the number of the task
// that stood at position k + 1. Were the order 3, 1, ..., the first step would have to show Task 3
// with the text clicked for task 3; a review that went by number would show Task 1.
TEST(ResultReview, ASortedRunShowsEachPositionWithItsOwnAnswer)
{
    struct Case {
        const char* what;
        bool fromMenu;
    };
    const Case cases[] = {{"reviewed straight after finishing", false}, {"read back from the menu", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TTestSettings settings = runSettings(5, TWorkMode::ControlWork);
        settings.sorting = true;
        // Seed 3 has to give an order that does not begin with task 1; the check on presented[0]
        // below fails if a change to the shuffling breaks that.
        ReviewRig rig(singleChoiceTasks(5), settings, 3);
        rig.h.start();
        std::vector<int> presented;
        const std::map<int, Text> chosen = answerEachTaskDifferently(rig.h, &presented);
        ASSERT_EQ(presented.size(), 5u);
        ASSERT_NE(presented[0], 1) << "the order must be shuffled for the case to mean anything";
        ASSERT_NO_FATAL_FAILURE(rig.record());
        // The diagram names the run, with the zig-zag of a shuffled order.
        EXPECT_EQ(rig.h.stage().stamped, rig.recorder.lastOutcome().resultName);
        EXPECT_TRUE(rig.h.stage().stampedSorted);
        if (c.fromMenu) {
            ASSERT_NO_FATAL_FAILURE(rig.openFromMenu(rig.recorder.lastOutcome().resultName));
        }

        for (std::size_t k = 0; k < presented.size(); ++k) {
            SCOPED_TRACE(k + 1);
            ASSERT_NO_FATAL_FAILURE(rig.step());
            EXPECT_EQ(rig.h.stage().lastRendered(), cpText("Task " + std::to_string(presented[k])));
            EXPECT_EQ(tintedText(rig.h.stage()), chosen.at(presented[k]));
            // Petals go by position and not by task number, so the index is k + 1 while the text
            // above goes by presented[k].
            EXPECT_EQ(rig.h.stage().petals[static_cast<int>(k + 1)], PetalColour::Review);
        }
        // The last position reached: the step button goes inactive.
        EXPECT_EQ(rig.h.stage().skipLook, SkipLook::Inactive);
        // A step past the last position is refused; it does not wrap round to the first.
        EXPECT_FALSE(rig.review.step());
    }
}

// A shuffled run of tasks of several formats: each position is shown by the
// format of the task that stood there, not of the task with its number.
TEST(ResultReview, ASortedRunOfSeveralFormatsShowsEachTaskInItsOwnFormat)
{
    TTestSettings settings = runSettings(4, TWorkMode::ControlWork);
    settings.sorting = true;
    // Four tasks of four formats, so that a mix-up of position and number brings up a different
    // format and not just another text.
    ReviewRig rig({singleChoiceTask("2 + 2?", {"4", "5", "3"}), sequenceTask("За зростанням.", {"1", "2", "3"}),
                   matchingTask("Кути.", {{"гострий", "45°"}, {"прямий", "90°"}}, "120°"),
                   completionTask("Доповніть.", "Київ ‹ столиця.", {{"—", "є"}})},
                  settings, 3);
    rig.h.start();
    std::vector<int> presented;
    while (rig.h.run().position >= 1 && rig.h.run().position <= rig.h.program().taskCount()) {
        presented.push_back(rig.h.currentNumber());
        const TTestTask& t = rig.h.program().currentTask();
        rig.h.advanceSeconds(2);
        // The key comes from the format of the task on screen, so the loop can answer whatever
        // order the shuffle gives.
        rig.h.answerWith(findFormat(t.format)->answerKey(t));
    }
    ASSERT_EQ(presented.size(), 4u);
    // The whole order is compared here, so a shuffle that leaves task 1 in front is still
    // accepted.
    ASSERT_NE(presented, (std::vector<int>{1, 2, 3, 4})) << "the order must be shuffled for the case to mean anything";
    ASSERT_NO_FATAL_FAILURE(rig.record());
    for (std::size_t k = 0; k < presented.size(); ++k) {
        SCOPED_TRACE(k + 1);
        ASSERT_NO_FATAL_FAILURE(rig.step());
        const TTestTask& t = rig.h.program().task(presented[k]);
        // The caption stands for the format. Taking task k + 1 in place of presented[k] could head
        // a sequence task as a matching one.
        EXPECT_EQ(rig.h.stage().caption, findFormat(t.format)->caption(t));
    }
}

// One wrong answer among three gives the figures expected below: three petals, three items, one
// error. Everything is checked after the test has been reopened and the result loaded, before any
// step.
TEST(ResultReview, TheDisplayStartShowsTheRecordedRun)
{
    TTestSettings settings = runSettings(3, TWorkMode::ControlWork);
    ReviewRig rig(singleChoiceTasks(3), settings);
    rig.h.start();
    // Set before recording, so that the name belongs to the run when its result is written.
    rig.h.program().run.pupilName = cpText("Іваненко Петро");
    rig.h.answerRight();
    rig.h.answerWrong();
    rig.h.answerRight();
    rig.h.advanceSeconds(2);
    ASSERT_NO_FATAL_FAILURE(rig.record());
    // The name and the elapsed time are copied now, because reopening the test and loading a
    // result work on the same run record.
    const std::string name = rig.recorder.lastOutcome().resultName;
    const int elapsed = rig.h.run().elapsedSeconds;
    ASSERT_NO_FATAL_FAILURE(rig.openFromMenu(name));

    const FakeStage& s = rig.h.stage();
    EXPECT_EQ(rig.h.program().sets.reviewedResult, name);
    EXPECT_EQ(s.okLook, OkLook::Off);
    EXPECT_TRUE(s.skipVisible);
    EXPECT_EQ(s.skipLook, SkipLook::Active);
    EXPECT_EQ(s.flowerPetals, 3);
    EXPECT_EQ(s.progressItems, 3);
    EXPECT_EQ(s.progressErrors, 1);
    EXPECT_EQ(s.banner, cpText("Іваненко Петро"));
    EXPECT_EQ(s.stamped, name);
    EXPECT_FALSE(s.stampedSorted);
    EXPECT_EQ(s.clockShown, elapsed);
    EXPECT_TRUE(s.finalShown);
    // The grade after loading must equal the one the recorder reported when it wrote the file.
    EXPECT_EQ(rig.h.program().score.grade, rig.recorder.lastOutcome().score.grade);
    // Not reviewing until the first step: a petal click is not the review's yet.
    EXPECT_FALSE(rig.review.clickPetal(2));
}

TEST(ResultReview, APetalClickShowsItsTask)
{
    ReviewRig rig(singleChoiceTasks(4), runSettings(4, TWorkMode::Training));
    rig.h.start();
    for (int t = 0; t < 4; ++t) {
        rig.h.advanceSeconds(1);
        rig.h.answerRight();
    }
    ASSERT_NO_FATAL_FAILURE(rig.record());
    ASSERT_NO_FATAL_FAILURE(rig.openFromMenu(rig.recorder.lastOutcome().resultName));
    // One step has to come first: until then the review takes no petal clicks.
    ASSERT_NO_FATAL_FAILURE(rig.step());

    ASSERT_TRUE(rig.review.clickPetal(3));
    rig.h.settle();
    // A reference to the live stage, so the checks after the later step see the new screen through
    // the same name.
    const FakeStage& s = rig.h.stage();
    EXPECT_EQ(rig.h.run().position, 3);
    EXPECT_EQ(s.lastRendered(), cpText("Task 3"));
    EXPECT_EQ(s.petals.at(3), PetalColour::Review);
    // Just the task on screen carries the review colour. Petal 1 had it after the first step and
    // must fall back to Done.
    for (int petal : {1, 2, 4}) EXPECT_EQ(s.petals.at(petal), PetalColour::Done) << petal;
    EXPECT_EQ(s.skipLook, SkipLook::Active);
    // The next step goes on from the clicked petal.
    ASSERT_NO_FATAL_FAILURE(rig.step());
    EXPECT_EQ(s.lastRendered(), cpText("Task 4"));
    // The run has four tasks, so petal 5 is out of range and the click is refused.
    EXPECT_FALSE(rig.review.clickPetal(5));
}

// The result opens normally, but the step button stands inactive, step() is refused and the insert
// key has nothing to offer, neither a password nor a chart.
TEST(ResultReview, HintAndCreditResultsAreNotSteppedThrough)
{
    for (TWorkMode mode : {TWorkMode::Hint, TWorkMode::Credit}) {
        SCOPED_TRACE(static_cast<int>(mode));
        ReviewRig rig(singleChoiceTasks(2), runSettings(2, mode));
        rig.h.start();
        rig.h.answerRight();
        rig.h.answerRight();
        ASSERT_NO_FATAL_FAILURE(rig.record());
        ASSERT_NO_FATAL_FAILURE(rig.openFromMenu(rig.recorder.lastOutcome().resultName));
        EXPECT_TRUE(rig.h.stage().skipVisible);
        EXPECT_EQ(rig.h.stage().skipLook, SkipLook::Inactive);
        EXPECT_FALSE(rig.review.step());
        EXPECT_EQ(rig.review.insertAction(), InsertAction::Nothing);
    }
}

// Prepares a recorded monitoring run whose result is open for review. The rig is built inside a
// helper because the password must be in the settings before the harness gets them.
class MonitoringResult : public ::testing::Test {
protected:
    void recordWithPassword(int password)
    {
        TTestSettings settings = runSettings(3, TWorkMode::Monitoring);
        settings.password = password;
        rig = std::make_unique<ReviewRig>(singleChoiceTasks(3), settings);
        rig->h.start();
        for (int t = 0; t < 3; ++t) {
            rig->h.advanceSeconds(1);
            rig->h.answerRight();
        }
        // These checks leave just this helper, so the tests wrap the call to it once more and stop
        // there if the result never opened.
        ASSERT_NO_FATAL_FAILURE(rig->record());
        ASSERT_NO_FATAL_FAILURE(rig->openFromMenu(rig->recorder.lastOutcome().resultName));
    }
    // Null until recordWithPassword() has run, so a test must call that first.
    std::unique_ptr<ReviewRig> rig;
};

// Follows the lock through its states: with a password set, insert asks for it and stepping is
// refused; after unlocking, insert shows the chart and stepping works. The comparison of a typed
// password is not covered, as unlockByPassword() is called directly.
TEST_F(MonitoringResult, BecomesSteppableOnlyAfterInsertAndThePassword)
{
    ASSERT_NO_FATAL_FAILURE(recordWithPassword(4711));
    EXPECT_FALSE(rig->h.stage().skipVisible);
    EXPECT_FALSE(rig->review.step());
    EXPECT_EQ(rig->review.insertAction(), InsertAction::AskPassword);

    rig->review.unlockByPassword();
    // Checked before settle(), while the display start is still pending; the count turns to 1 once
    // it has run.
    EXPECT_EQ(rig->charts, 0) << "the chart ends the display start, it does not precede it";
    rig->h.settle();
    EXPECT_EQ(rig->charts, 1);
    EXPECT_TRUE(rig->h.stage().skipVisible);
    // Now counted like a control work: the items and errors are shown.
    EXPECT_EQ(rig->h.stage().progressItems, 3);
    EXPECT_EQ(rig->review.insertAction(), InsertAction::ShowChart);
    // The result itself stays a monitoring run for whatever is sent of it.
    EXPECT_EQ(rig->h.run().resultMode, TWorkMode::Monitoring);
    ASSERT_NO_FATAL_FAILURE(rig->step());
    EXPECT_EQ(rig->h.stage().lastRendered(), cpText("Task 1"));
}

// Password 0 leaves nothing to ask for, so insert goes straight to the chart. That does not unlock
// the result: step() is still refused.
TEST_F(MonitoringResult, UnderTheFactoryPasswordInsertOnlyShowsTheChart)
{
    ASSERT_NO_FATAL_FAILURE(recordWithPassword(0));
    EXPECT_EQ(rig->review.insertAction(), InsertAction::ShowChart);
    EXPECT_FALSE(rig->review.step());
}

// Unlocking lasts no longer than the result it was given for. Reopening the test, with no result
// chosen, drops both the unlocked state and the reviewed name, and insert then does nothing.
TEST_F(MonitoringResult, AnotherResultOrTestLocksItAgain)
{
    ASSERT_NO_FATAL_FAILURE(recordWithPassword(4711));
    rig->review.unlockByPassword();
    rig->h.settle();
    ASSERT_TRUE(rig->review.unlocked());
    ASSERT_TRUE(rig->h.engine().openTest("Test").opened());
    rig->h.settle();
    EXPECT_FALSE(rig->review.unlocked());
    EXPECT_TRUE(rig->h.program().sets.reviewedResult.empty());
    EXPECT_EQ(rig->review.insertAction(), InsertAction::Nothing);
}

TEST(ResultReview, AResultThatCannotBeReadSaysSo)
{
    ReviewRig rig(singleChoiceTasks(2), runSettings(2));
    // No run was recorded, so the folder holds no such result. The failed opening must leave
    // reviewedResult empty, or the review would take a result to be loaded.
    EXPECT_FALSE(rig.review.openResult("Y999"));
    EXPECT_EQ(rig.h.stage().messages.back(), cpText("Ошибка доступа "));
    EXPECT_TRUE(rig.h.program().sets.reviewedResult.empty());
    EXPECT_FALSE(rig.review.step());
}

// One task has been answered, yet the abort leaves no result, so there is nothing to step through.
TEST(ResultReview, AnAbortedRunIsNotSteppedThrough)
{
    ReviewRig rig(singleChoiceTasks(2), runSettings(2, TWorkMode::ControlWork));
    rig.h.start();
    rig.h.answerRight();
    rig.h.advanceSeconds(2);
    rig.h.engine().abortRun();
    rig.h.settle();
    EXPECT_FALSE(rig.review.step());
}

class ResultMenu : public TempFolder {
protected:
    void results(int n)
    {
        // Names count up from a100, so results(15) ends with a114. The one-byte content is enough
        // because the menu goes by the files' names.
        for (int k = 0; k < n; ++k) write("a" + std::to_string(100 + k) + ".rez", "x");
    }
};

// A page takes fifteen names and pages count from 0. Fifteen results fill page 0 without an arrow;
// the sixteenth, a115, brings the arrow and stands alone on page 1, which has none.
TEST_F(ResultMenu, SixteenResultsGiveFifteenNamesAndTheArrow)
{
    results(15);
    EXPECT_FALSE(resultMenuPage(countResults(dir), 0, dir).nextPage);
    write("a115.rez", "x");
    const ResultList list = countResults(dir);
    ASSERT_EQ(list.count, 16);
    const ResultMenuPage first = resultMenuPage(list, 0, dir);
    EXPECT_EQ(first.names.size(), 15u);
    EXPECT_EQ(first.names.front(), "a100");
    EXPECT_TRUE(first.nextPage);
    const ResultMenuPage second = resultMenuPage(list, 1, dir);
    EXPECT_EQ(second.names, std::vector<std::string>{"a115"});
    EXPECT_FALSE(second.nextPage);
}

TEST_F(ResultMenu, MonitoringNeedsAMonitoringFile)
{
    results(2);
    EXPECT_FALSE(resultMenuPage(countResults(dir), 0, dir).monitoring);
    // One in an archive does not count either.
    write("Архів 2026-01-01 10-00-00/Monitor.dm", "x");
    EXPECT_FALSE(hasMonitoringFile(dir));
    // The upper-case name counts too, so the search must not depend on the exact spelling.
    write("MONITOR.DM", "x");
    EXPECT_TRUE(resultMenuPage(countResults(dir), 0, dir).monitoring);
}

TEST(ResultReview, ClearingMovesTheResultsIntoAnArchive)
{
    ReviewRig rig(singleChoiceTasks(2), runSettings(2, TWorkMode::ControlWork));
    rig.h.start();
    rig.h.answerRight();
    rig.h.answerRight();
    ASSERT_NO_FATAL_FAILURE(rig.record());
    const std::string name = rig.recorder.lastOutcome().resultName;
    // Recording closed the test. Opening it again lets clearResults() work on its folder and
    // brings the count of results up to one.
    ASSERT_TRUE(rig.h.engine().openTest("Test").opened());
    rig.h.settle();
    ASSERT_EQ(rig.h.program().sets.results.count, 1);
    const Text rez = files::read(rig.testFolder() / (name + ".rez")).value();

    const ArchiveOutcome out = rig.review.clearResults(LocalTime{2026, 12, 21, 17, 3, 5});
    EXPECT_EQ(out.folder, "Архів 2026-12-21 17-03-05");
    // Two files move: the result and the Monitor.dm written beside it.
    EXPECT_EQ(out.moved, 2);
    // The archive lies inside the test folder, so this check relies on regularFiles() listing the
    // folder itself and not what is in its subfolders.
    for (const auto& f : files::regularFiles(rig.testFolder())) {
        EXPECT_EQ(f.find(".rez"), std::string::npos) << f;
        EXPECT_EQ(f.find(".dm"), std::string::npos) << f;
    }
    const auto archive = rig.testFolder() / out.folder;
    EXPECT_EQ(files::read(archive / (name + ".rez")).value(), rez);
    EXPECT_TRUE(std::filesystem::exists(archive / "Monitor.dm"));
    // The count and the menu entry change at once, before the test is opened again.
    EXPECT_EQ(rig.h.program().sets.results.count, 0);
    EXPECT_FALSE(rig.h.stage().menu[MenuCaption::Result]);
    EXPECT_EQ(rig.h.stage().messages.back(),
              cpText("Результати перенесено до теки «Архів 2026-12-21 17-03-05» у теці тесту"));
    // Opened again, the test lists nothing of the archive.
    ASSERT_TRUE(rig.h.engine().openTest("Test").opened());
    EXPECT_EQ(rig.h.program().sets.results.count, 0);
    EXPECT_FALSE(hasMonitoringFile(rig.testFolder()));
}

class Archives : public TempFolder {};

// Two archives are made under the same time, then restored one after the other. The first still
// holds a file that may not replace a newer one and so keeps its folder; the second is emptied and
// disappears.
TEST_F(Archives, RestoringBringsTheFilesBackWithoutReplacingNewerOnes)
{
    write("a100.rez", "first");
    write("Y200.rez", "second");
    write("Monitor.dm", "groups");
    write("test.txt", "the test");
    const ArchiveOutcome archived = archiveResults(dir, LocalTime{2026, 3, 7, 9, 5, 0});
    // Two results and Monitor.dm make three; test.txt belongs to the test and stays.
    ASSERT_EQ(archived.moved, 3);
    EXPECT_TRUE(std::filesystem::exists(dir / "test.txt"));
    // A second clearing in the same second gets its own folder.
    write("b300.rez", "later");
    const ArchiveOutcome again = archiveResults(dir, LocalTime{2026, 3, 7, 9, 5, 0});
    EXPECT_EQ(again.folder, "Архів 2026-03-07 09-05-00 (2)");
    // Nothing to clear: no folder at all.
    EXPECT_TRUE(archiveResults(dir, LocalTime{}).folder.empty());

    const auto list = listArchives(dir);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "Архів 2026-03-07 09-05-00");
    EXPECT_EQ(list[0].results, 2);
    EXPECT_EQ(list[0].monitoring, 1);

    // Pupils went on working after the clearing.
    write("Monitor.dm", "newer groups");
    // Both .rez files return, but a newer Monitor.dm already stands in the folder. The archived
    // one is reported in kept and remains in the archive, so neither version is lost.
    const RestoreOutcome back = restoreArchive(dir, list[0].name);
    EXPECT_TRUE(back.found);
    EXPECT_EQ(back.restored, 2);
    EXPECT_EQ(back.kept, std::vector<std::string>{"Monitor.dm"});
    EXPECT_EQ(files::read(dir / "a100.rez").value(), "first");
    EXPECT_EQ(files::read(dir / "Monitor.dm").value(), "newer groups");
    EXPECT_EQ(files::read(dir / list[0].name / "Monitor.dm").value(), "groups");

    // An emptied archive goes.
    const RestoreOutcome second = restoreArchive(dir, again.folder);
    EXPECT_EQ(second.restored, 1);
    EXPECT_FALSE(std::filesystem::exists(dir / again.folder));
}

TEST_F(Archives, OnlyArchiveFoldersOfTheTestAreRestored)
{
    write("Pictures/a100.rez", "x");
    write("../outside.rez", "x");
    // Each name fails for its own reason: an ordinary folder that happens to hold a result, the
    // parent folder, a path that starts like an archive but climbs out, an empty name, and a
    // well-formed name with no folder behind it.
    for (const char* name : {"Pictures", "..", "Архів ../..", "", "Архів 2026-01-01 00-00-00"})
        EXPECT_FALSE(restoreArchive(dir, name).found) << name;
    EXPECT_TRUE(std::filesystem::exists(dir / "Pictures" / "a100.rez"));
}

} // namespace

// A pupil's run outlives the program: the window is closed in the middle of
// a run, the program is started again and offers the run back where it
// stood, to go on with or to record as it stood.
#include "main_window_fixture.h"
#include "run/run_journal.h"

#include <QPushButton>

#include <fstream>

namespace {

TEST_F(MainWindowTest, AnInterruptedRunIsOfferedAgainAndGoesOnWhereItStood)
{
    ASSERT_NO_FATAL_FAILURE(waitForTheMenu());
    ASSERT_NO_FATAL_FAILURE(openTheTest());
    ASSERT_NO_FATAL_FAILURE(startTheRun());
    ASSERT_NO_FATAL_FAILURE(answerRight());
    ASSERT_NO_FATAL_FAILURE(answerRight());
    const int position = p().run.position;
    const int itemsSoFar = p().run.itemsCounted;
    ASSERT_TRUE(std::filesystem::exists(runJournalPath(testFolder)));

    // The program dies: nothing is recorded, the journal stays.
    shell.reset();
    EXPECT_EQ(resultFiles(testFolder), 0);
    ASSERT_TRUE(std::filesystem::exists(runJournalPath(testFolder)));

    // The start offers it at once: its test is opened.
    ASSERT_NO_FATAL_FAILURE(startTheProgram());
    ASSERT_TRUE(waitUntil([this] { return shell->resumeQuestion() && shell->resumeQuestion()->isVisible(); }, 10000));
    EXPECT_TRUE(p().testOpen());
    QAbstractButton* goOn = shell->resumeQuestion()->button(QMessageBox::Yes);
    ASSERT_NE(goOn, nullptr);
    EXPECT_EQ(goOn->text(), QString::fromUtf8("Продовжити"));
    goOn->click();

    ASSERT_TRUE(waitUntil([this, position] {
        return p().run.position == position && !p().run.taskAreaLocked && shell->stage().answerWindowCount() > 0;
    }));
    EXPECT_EQ(p().run.itemsCounted, itemsSoFar);
    EXPECT_TRUE(p().outcome(1).done);
    EXPECT_TRUE(p().outcome(2).done);
    ASSERT_NO_FATAL_FAILURE(answerRight());
    ASSERT_NO_FATAL_FAILURE(answerRight());
    ASSERT_TRUE(waitUntil([this] { return p().run.endAnimationTicks >= FlowerDiagram::kFirstSpinTick; }, 3000));
    click(form().PaintBox2(), iconCentre());
    ASSERT_TRUE(waitUntil([this] { return p().run.position == 0; }, 3000));

    ASSERT_EQ(resultFiles(testFolder), 1);
    const auto lines = theResultFile();
    ASSERT_GE(lines.size(), 9u);
    EXPECT_EQ(lines[3], "4");             // completed: the two before and the two after
    EXPECT_EQ(lines[5], "6");             // items
    EXPECT_EQ(lines[8], "0");             // no error
    EXPECT_FALSE(std::filesystem::exists(runJournalPath(testFolder))) << "a recorded run leaves no journal";
}

TEST_F(MainWindowTest, AnInterruptedRunCanBeRecordedAsItStood)
{
    ASSERT_NO_FATAL_FAILURE(waitForTheMenu());
    ASSERT_NO_FATAL_FAILURE(openTheTest());
    ASSERT_NO_FATAL_FAILURE(startTheRun());
    ASSERT_NO_FATAL_FAILURE(answerRight());
    shell.reset();

    ASSERT_NO_FATAL_FAILURE(startTheProgram());
    ASSERT_TRUE(waitUntil([this] { return shell->resumeQuestion() && shell->resumeQuestion()->isVisible(); }, 10000));
    QAbstractButton* record = shell->resumeQuestion()->button(QMessageBox::Save);
    ASSERT_NE(record, nullptr) << "no password is asked: the choice is offered";
    EXPECT_EQ(record->text(), QString::fromUtf8("Записати як є"));
    record->click();

    ASSERT_TRUE(waitUntil([this] { return p().run.endAnimationTicks >= FlowerDiagram::kFirstSpinTick; }, 5000));
    EXPECT_EQ(p().run.end, RunEnd::TimedOut);
    click(form().PaintBox2(), iconCentre());
    ASSERT_TRUE(waitUntil([this] { return p().run.position == 0; }, 3000));
    ASSERT_EQ(resultFiles(testFolder), 1);
    const auto lines = theResultFile();
    ASSERT_GE(lines.size(), 9u);
    EXPECT_EQ(lines[3], "1");  // the one task answered before the program died
    EXPECT_EQ(lines[5], "6");  // every item counts
    EXPECT_EQ(lines[8], "5");  // the open tasks' items as errors
    EXPECT_FALSE(std::filesystem::exists(runJournalPath(testFolder)));
}

TEST_F(MainWindowTest, ARunOfATestEditedSinceIsNotOfferedButSaidAndPutAside)
{
    ASSERT_NO_FATAL_FAILURE(waitForTheMenu());
    ASSERT_NO_FATAL_FAILURE(openTheTest());
    ASSERT_NO_FATAL_FAILURE(startTheRun());
    ASSERT_NO_FATAL_FAILURE(answerRight());
    shell.reset();
    // The teacher changes the test while the PC is off.
    std::ofstream(testFolder / "test.txt", std::ios::binary | std::ios::app) << "\r\n";

    ASSERT_NO_FATAL_FAILURE(startTheProgram());
    ASSERT_TRUE(waitUntil([this] { return shell->messages().lastMessage().contains(QString::fromUtf8("Тест змінено")); },
                          10000));
    EXPECT_TRUE(!shell->resumeQuestion() || !shell->resumeQuestion()->isVisible()) << "nothing is offered";
    EXPECT_FALSE(std::filesystem::exists(runJournalPath(testFolder)));
    EXPECT_TRUE(std::filesystem::exists(refusedJournalPath(runJournalPath(testFolder)))) << "kept for the teacher";
    EXPECT_EQ(resultFiles(testFolder), 0);
}

TEST_F(MainWindowTest, ARunThatEndedLeavesNothingToOffer)
{
    ASSERT_NO_FATAL_FAILURE(waitForTheMenu());
    ASSERT_NO_FATAL_FAILURE(openTheTest());
    ASSERT_NO_FATAL_FAILURE(startTheRun());
    hover(caption(MenuCaption::Exit));
    click(caption(MenuCaption::Exit));
    ASSERT_TRUE(waitUntil([this] { return p().run.end == RunEnd::Aborted; }));
    EXPECT_FALSE(std::filesystem::exists(runJournalPath(testFolder))) << "an aborted run leaves no journal";
    ASSERT_NO_FATAL_FAILURE(waitForThePresentation());
    ASSERT_NO_FATAL_FAILURE(openTheTest());
    QTest::qWait(50);
    EXPECT_TRUE(!shell->resumeQuestion() || !shell->resumeQuestion()->isVisible());
}

} // namespace

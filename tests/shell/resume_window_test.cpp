// A pupil's run outlives the program: the window is closed in the middle of
// a run, the program is started again, and opening the test offers the run
// back where it stood.
#include "main_window_fixture.h"
#include "run/run_journal.h"

#include <QPushButton>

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

    ASSERT_NO_FATAL_FAILURE(startTheProgram());
    ASSERT_NO_FATAL_FAILURE(waitForTheMenu());
    ASSERT_NO_FATAL_FAILURE(chooseFromTheTestList(kTest));
    ASSERT_TRUE(waitUntil([this] { return shell->resumeQuestion() && shell->resumeQuestion()->isVisible(); }));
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

TEST_F(MainWindowTest, ARunThatEndedLeavesNothingToOffer)
{
    ASSERT_NO_FATAL_FAILURE(waitForTheMenu());
    ASSERT_NO_FATAL_FAILURE(openTheTest());
    ASSERT_NO_FATAL_FAILURE(startTheRun());
    hover(caption(MenuCaption::Exit));
    click(caption(MenuCaption::Exit));
    ASSERT_TRUE(waitUntil([this] { return p().run.end == RunEnd::Aborted; }));
    EXPECT_FALSE(std::filesystem::exists(runJournalPath(testFolder))) << "an aborted run leaves no journal";
    ASSERT_NO_FATAL_FAILURE(openTheTest());
    QTest::qWait(50);
    EXPECT_TRUE(!shell->resumeQuestion() || !shell->resumeQuestion()->isVisible());
}

} // namespace

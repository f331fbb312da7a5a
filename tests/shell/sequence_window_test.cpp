// A sequence task in the main window: number labels beside the windows,
// clicks that mark and swap them, the tints of judging and the result file.
#include "pupil_order_and_fill_in.h"
#include "views/caption_label.h"
#include "support/sequence_tasks.h"

namespace {

class SequenceWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        folder = makeTempFolder("sequence");
        TTestSettings s = runSettings(1);
        s.delay = true; // the judged windows stay until OK
        testFolder = installTest(folder, kSet, kTest, {sequenceTaskOf(4)}, s);
        ASSERT_NO_FATAL_FAILURE(startTheProgram());
    }

    // A pixel inside window k, away from its text and its rounded corners.
    QColor inside(int k)
    {
        const QRect w = shell->stage().answerWindow(k);
        return form().Image3()->picture().pixelColor(w.right() - 12, w.bottom() - 12);
    }
    QWidget* area() { return form().Image3(); }
};

// The second press of a double click that comes as the sequence shows is
// not its confirmation: OK is dark for a moment, then lights.
TEST_F(SequenceWindowTest, ADoubleClickDoesNotConfirmTheUntouchedOrder)
{
    ASSERT_NO_FATAL_FAILURE(waitForTheMenu());
    ASSERT_NO_FATAL_FAILURE(openTheTest());
    click(form().Image10());
    ASSERT_TRUE(waitUntil([this] { return p().run.position == 1 && shell->stage().answerWindowCount() == 4; }));
    EXPECT_FALSE(p().run.okLit());
    keepWindowPicture(form(), "sequence-ok-moment-1024");
    click(form().Image10());
    QTest::qWait(250);
    EXPECT_FALSE(p().outcome(1).done) << "the untouched order is not confirmed";
    ASSERT_TRUE(waitUntil([this] { return p().run.okLit(); }, 1000));
    click(form().Image10());
    ASSERT_TRUE(waitUntil([this] { return p().outcome(1).done; }));
}

TEST_F(SequenceWindowTest, APupilSwapsTheWindowsIntoOrder)
{
    ASSERT_NO_FATAL_FAILURE(waitForTheMenu());
    ASSERT_NO_FATAL_FAILURE(openTheTest());
    ASSERT_NO_FATAL_FAILURE(startTheRun());
    MainStage& stage = shell->stage();
    ASSERT_EQ(stage.answerWindowCount(), 4);

    // The labels 1..4 in teal, left of each window and level with its top.
    const SequenceLabels& labels = stage.sequenceLabels();
    EXPECT_EQ(labels.shownCount(), 4);
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        const CaptionLabel* l = labels.label(k);
        ASSERT_NE(l, nullptr);
        EXPECT_TRUE(l->isVisible());
        EXPECT_EQ(l->text(), QString::number(k));
        EXPECT_EQ(l->colour(), QColor(0, 128, 128));
        EXPECT_TRUE(l->font().bold());
        const QRect window = stage.answerWindow(k).translated(area()->pos());
        EXPECT_EQ(l->y(), window.top());
        EXPECT_LE(l->geometry().right(), window.left());
    }

    // A click marks the window yellow: the tint takes the blue away.
    EXPECT_GT(inside(1).blue(), 100);
    const std::string before(p().currentTask().letters.begin() + 1, p().currentTask().letters.begin() + 5);
    click(area(), stage.answerWindow(1).center());
    EXPECT_LT(inside(1).blue(), 40);
    EXPECT_GT(inside(1).green(), 150);
    EXPECT_FALSE(p().run.okLit());
    // The second click on the same window takes the mark away.
    click(area(), stage.answerWindow(1).center());
    EXPECT_GT(inside(1).blue(), 100);
    EXPECT_EQ(std::string(p().currentTask().letters.begin() + 1, p().currentTask().letters.begin() + 5), before);

    ASSERT_NO_FATAL_FAILURE(putInOrder(*shell, p()));
    ASSERT_TRUE(p().run.okLit());
    click(form().Image10());
    ASSERT_TRUE(waitUntil([this] { return p().run.wait; }));
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        const QColor c = inside(k); // green: red and blue gone
        EXPECT_LT(c.red(), 40);
        EXPECT_LT(c.blue(), 40);
        EXPECT_GT(c.green(), 150);
    }

    click(form().Image10());
    ASSERT_TRUE(waitUntil([this] { return p().run.endAnimationTicks >= FlowerDiagram::kFirstSpinTick; }, 3000));
    EXPECT_FALSE(labels.label(1)->isVisible()) << "the labels go with the task";
    click(form().PaintBox2(), iconCentre());
    ASSERT_TRUE(waitUntil([this] { return resultFiles(testFolder) == 1 && p().run.position == 0; }, 3000));
    const auto lines = theResultFile();
    ASSERT_GE(lines.size(), 22u);
    EXPECT_EQ(lines[5], "4"); // items
    EXPECT_EQ(lines[8], "0"); // errors
    EXPECT_EQ(lines[20], "ABCD");
}

} // namespace

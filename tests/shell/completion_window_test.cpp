// A completion task in the main window: fill-in boxes over the blanks of the
// passage, chosen with the mouse only, coloured and locked when judged.
#include "pupil_order_and_fill_in.h"
#include "support/completion_tasks.h"

namespace {

// Runs a single completion task through the main window, from opening the test to the saved result
// file. The set-up installs a passage with two blanks and three choices for each, then starts the
// program. The test checks the boxes' placement, feeds them keys that must have no effect, picks
// one right and one wrong choice, and follows the judged boxes until the run is recorded.
class CompletionWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        folder = makeTempFolder("completion");
        TTestSettings s = runSettings(1);
        s.delay = true; // the judged boxes stay until OK
        // Each ‹ marks a blank, and the lists follow in the same order. The first choice of each
        // list is the right one, so "AB" below gets one blank right and one wrong.
        const TTestTask task = completionTask("Доповніть речення.", "Київ ‹ на річці ‹.",
                                              {{"стоїть", "летить", "пливе"}, {"Дніпро", "Дністер", "Дунай"}});
        testFolder = installTest(folder, kSet, kTest, {task}, s);
        ASSERT_NO_FATAL_FAILURE(startTheProgram());
    }

    // The box's own colour, beside its text.
    QColor colourOf(QWidget* box) { return box->grab().toImage().pixelColor(3, box->height() / 2); }
};

TEST_F(CompletionWindowTest, APupilChoosesTheFillInsWithTheMouse)
{
    ASSERT_NO_FATAL_FAILURE(waitForTheMenu());
    ASSERT_NO_FATAL_FAILURE(openTheTest());
    click(form().Image10());
    // Position 1 alone is not enough: the task area must also be unlocked before the boxes are
    // used.
    ASSERT_TRUE(waitUntil([this] { return p().run.position == 1 && !p().run.taskAreaLocked; }));
    CompletionBoxes& boxes = shell->stage().completionBoxes();
    ASSERT_EQ(boxes.shownCount(), 2);
    const ScreenLayout& l = form().layout();
    const QRect window = shell->stage().answerWindow(1);
    EXPECT_EQ(window.top(), l.y(35));
    EXPECT_EQ(window.height(), l.y(330)) << "a short passage";
    // Shifted by Image3's position so that it can be compared with the boxes' geometry.
    const QRect passage = window.translated(form().Image3()->pos());

    for (int k = 1; k <= 2; ++k) {
        SCOPED_TRACE(k);
        FillInList* box = boxes.box(k);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(box->count(), 3);
        EXPECT_EQ(box->currentText(), QString()) << "emptied once placed";
        EXPECT_TRUE(passage.contains(box->geometry().topLeft()));
        EXPECT_LE(box->geometry().right(), passage.right());
        EXPECT_EQ(colourOf(box), QColor(220, 240, 160));
    }
    // Sized from the cell: the longest choice has six and seven characters.
    EXPECT_EQ((boxes.box(2)->width() - 12) * 6, (boxes.box(1)->width() - 12) * 7);

    // Typing into a box changes nothing.
    QTest::keyClick(boxes.box(1), Qt::Key_Down);
    QTest::keyClicks(boxes.box(1), "c");
    EXPECT_EQ(boxes.box(1)->currentText(), QString());
    EXPECT_TRUE(p().currentOutcome().given[1].empty());

    // One letter per box: A picks "стоїть" in the first, B picks "Дністер" in the second.
    ASSERT_NO_FATAL_FAILURE(fillIn(*shell, p(), "AB"));
    EXPECT_EQ(p().currentOutcome().given[1], cpText("стоїть"));
    EXPECT_EQ(boxes.box(1)->currentText(), QString::fromUtf8("стоїть"));
    ASSERT_TRUE(p().run.okLit());
    click(form().Image10());
    // With the delay set, the first OK only judges; the run then waits, so the colours can be read
    // before the second OK below.
    ASSERT_TRUE(waitUntil([this] { return p().run.wait; }));
    EXPECT_EQ(colourOf(boxes.box(1)), QColor(64, 255, 128));
    EXPECT_EQ(colourOf(boxes.box(2)), QColor(255, 144, 64));
    for (int k = 1; k <= 2; ++k) EXPECT_FALSE(boxes.box(k)->isEnabled()) << "locked once judged";

    click(form().Image10());
    ASSERT_TRUE(waitUntil([this] { return p().run.endAnimationTicks >= FlowerDiagram::kFirstSpinTick; }, 3000));
    EXPECT_FALSE(boxes.box(1)->isVisible()) << "the boxes go with the task";
    click(form().PaintBox2(), iconCentre());
    ASSERT_TRUE(waitUntil([this] { return resultFiles(testFolder) == 1 && p().run.position == 0; }, 3000));
    const auto lines = theResultFile();
    ASSERT_GE(lines.size(), 26u);
    // Blanks are counted, not tasks: one task gives two items, and the wrong "Дністер" is the one
    // error.
    EXPECT_EQ(lines[5], "2"); // items
    EXPECT_EQ(lines[8], "1"); // errors
    EXPECT_EQ(lines[20], "AB");
    EXPECT_EQ(lines[24], cpText("стоїть"));
}

} // namespace

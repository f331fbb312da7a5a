// A restoration task in the real main window: clicks on the symbol keyboard,
// typed characters with keyboard access on, the colours drawn into the gaps,
// and the review form of the judged task.
#include "formats/restoration/restoration_format.h"
#include "main_window_fixture.h"
#include "support/restoration_tasks.h"

#include <QKeyEvent>

namespace {

class RestorationWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        folder = makeTempFolder("shell");
        // The second argument lists the symbol keyboard in order: key 1 is "b", 2 "d", 3 "°" and 4
        // "q", which belongs in no gap and so serves as the wrong answer. The single choice task
        // gives the OK button a second position to move on to.
        const std::vector<TTestTask> tasks = {restorationTask({"|a{b}c{d}e|", "|x{°}y|"}, "bd" + std::string("°") + "q"),
                                              singleChoiceTask("?", {"a", "b"})};
        testFolder = installTest(folder, kSet, kTest, tasks, runSettings(2));
        ASSERT_NO_FATAL_FAILURE(startOn(QSize(1024, 768)));
    }

    void startOn(QSize screen)
    {
        shell.reset();
        program = windowTestProgram(folder);
        shell = windowTestShell(*program, windowTestOptions(screen));
        shell->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form()));
    }

    RestorationPanel& panel() { return shell->stage().restorationPanel(); }

    void startTheRestorationRun()
    {
        ASSERT_NO_FATAL_FAILURE(waitForTheMenu());
        ASSERT_NO_FATAL_FAILURE(openTheTest());
        click(form().Image10());
        ASSERT_TRUE(waitUntil([this] { return p().run.position == 1 && panel().active() && !p().run.taskAreaLocked; }));
    }

    void pressKey(int key)
    {
        const AreaRect r = panel().picture().geometry().key(key);
        click(form().Image3(), QPoint(r.left + r.width / 2, r.top + r.height / 2));
    }

    // The argument is the running total of entries judged, right or wrong, and not the number of a
    // gap: 2 after one right and one wrong key.
    void waitForTheNextGap(int items)
    {
        ASSERT_TRUE(waitUntil([this, items] { return p().run.itemsCounted == items && !p().run.taskAreaLocked; }));
    }

    // The colour drawn most in a gap's box, other than the background's.
    bool gapHolds(int cell, int shift, const QColor& colour)
    {
        // One pixel of exactly this colour is enough for true; pixels blended with the background
        // at a symbol's edges do not match.
        const AreaRect box = panel().picture().geometry().cellBox(cell, shift);
        const QImage& shown = form().Image3()->picture();
        for (int y = box.top; y < box.top + box.height; ++y)
            for (int x = box.left; x < box.left + box.width; ++x)
                if (shown.pixelColor(x, y) == colour) return true;
        return false;
    }

    void showTheReview()
    {
        p().run.reviewing = true;
        p().run.resultMode = TWorkMode::Training;
        p().run.position = 1;
        p().order[1] = 1;
        FormatContext c = shell->engine().contextOf(1);
        shell->stage().clearTaskArea();
        RestorationFormat().presentForReview(c);
    }
};

TEST_F(RestorationWindowTest, KeysAndTypedCharactersFillTheGaps)
{
    ASSERT_NO_FATAL_FAILURE(startTheRestorationRun());
    pressKey(1); // "b": right, green
    ASSERT_NO_FATAL_FAILURE(waitForTheNextGap(1));
    EXPECT_TRUE(gapHolds(2, 0, QColor(0, 128, 0)));
    pressKey(4); // "q" at the gap of "d": wrong, red
    ASSERT_NO_FATAL_FAILURE(waitForTheNextGap(2));
    EXPECT_TRUE(gapHolds(4, 0, QColor(255, 0, 0)));
    EXPECT_EQ(p().run.errorTotal, 1);

    // Typed characters count only with keyboard access on.
    QKeyEvent degree(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("°"));
    // sendEvent returns only after delivery, so the counter can be read at once. Key_unknown
    // leaves the event's text as the source of the character.
    QApplication::sendEvent(form().Image3(), &degree);
    EXPECT_EQ(p().run.itemsCounted, 2);
    p().appearance.keyboardAccess = true;
    QKeyEvent again(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("°"));
    QApplication::sendEvent(form().Image3(), &again);
    EXPECT_EQ(p().run.itemsCounted, 3);
    EXPECT_TRUE(p().run.answerReady);
    // The record keeps the symbols as entered, in the order of the gaps: "q" stays in second place
    // although "d" was right.
    EXPECT_EQ(p().outcome(1).answerRecord, cpText("bq°"));

    click(form().Image10());
    ASSERT_TRUE(waitUntil([this] { return p().run.position == 2 && !p().run.taskAreaLocked; }));
    EXPECT_FALSE(panel().active());
    EXPECT_EQ(p().outcome(1).errors, 1);
}

// The time runs out with one gap filled: the task waits for OK with its OK
// button lit, and OK then ends the run.
TEST_F(RestorationWindowTest, ATimeOutWithAGapFilledWaitsForOk)
{
    ASSERT_NO_FATAL_FAILURE(startTheRestorationRun());
    pressKey(1);
    ASSERT_NO_FATAL_FAILURE(waitForTheNextGap(1));
    // The clock at the last seconds of the minute.
    p().run.elapsedSeconds = p().settings.timeLimit * 60;
    ASSERT_TRUE(waitUntil([this] { return !p().run.inProgress(); }, 4000));
    QTest::qWait(300);
    EXPECT_EQ(p().run.end, RunEnd::None) << "no end before OK";
    EXPECT_TRUE(p().run.okLit());
    EXPECT_EQ(p().run.position, 1);
    keepWindowPicture(form(), "restoration-time-out-1024");
    click(form().Image10());
    ASSERT_TRUE(waitUntil([this] { return p().run.end == RunEnd::TimedOut; }, 3000));
    EXPECT_EQ(p().outcome(1).errors, 2) << "the open gaps count wrong";
}

// F10 lays the board on plain yellow while its first gap is open, and back;
// once a gap is filled it is ignored.
TEST_F(RestorationWindowTest, F10ChangesTheBoardsBackgroundOnlyBeforeTheFirstEntry)
{
    ASSERT_NO_FATAL_FAILURE(startTheRestorationRun());
    const AreaRect text = panel().picture().geometry().textArea();
    const QRect inside(text.left + 4, text.top + 4, text.width - 8, text.height - 8);
    const auto yellow = [this, inside] {
        int n = 0;
        const QImage shown = form().Image3()->picture();
        for (int y = inside.top(); y <= inside.bottom(); y += 2)
            for (int x = inside.left(); x <= inside.right(); x += 2) n += shown.pixelColor(x, y) == QColor(255, 255, 128);
        return n;
    };
    const int before = yellow();
    QTest::keyClick(&form(), Qt::Key_F10);
    const int plain = yellow();
    // Taking every second pixel both ways samples a quarter of the area. An area of 400 by 200
    // gives 20000 samples and a limit of 80000 / 8 = 10000, so more than about half of them must
    // have turned yellow.
    EXPECT_GT(plain, before + inside.width() * inside.height() / 8) << "the text area stands on plain yellow";
    EXPECT_TRUE(panel().active());
    pressKey(1); // the board drawn again still takes the keys
    ASSERT_NO_FATAL_FAILURE(waitForTheNextGap(1));
    EXPECT_TRUE(gapHolds(2, 0, QColor(0, 128, 0)));

    // Held as a copy: a reference could follow a redraw and would then compare the picture with
    // itself.
    const QImage filled = form().Image3()->picture();
    QTest::keyClick(&form(), Qt::Key_F10);
    EXPECT_EQ(form().Image3()->picture(), filled) << "a gap is filled: F10 does nothing";
    if (const char* shots = std::getenv("SOT_SHOT_DIR")) form().grab().save(QString::fromUtf8(shots) + "/restoration-f10.png");
}

// With SOT_SHOT_DIR set, the judged task's review form is saved there at
// both screen sizes, for looking at.
TEST_F(RestorationWindowTest, TheReviewShowsTheEnteredSymbols)
{
    const char* shots = std::getenv("SOT_SHOT_DIR");
    std::vector<QSize> sizes = {QSize(1024, 768)};
    if (shots) sizes.push_back(QSize(1920, 1080));
    for (const QSize& size : sizes) {
        SCOPED_TRACE(size.width());
        // SetUp has already started the program once; starting it anew for each size keeps the
        // gaps filled in one round out of the next.
        ASSERT_NO_FATAL_FAILURE(startOn(size));
        ASSERT_NO_FATAL_FAILURE(startTheRestorationRun());
        pressKey(1);
        ASSERT_NO_FATAL_FAILURE(waitForTheNextGap(1));
        pressKey(4);
        ASSERT_NO_FATAL_FAILURE(waitForTheNextGap(2));
        pressKey(3);
        ASSERT_TRUE(waitUntil([this] { return p().run.answerReady; }));
        showTheReview();
        EXPECT_TRUE(gapHolds(2, 0, QColor(0, 128, 0)));
        EXPECT_TRUE(gapHolds(4, 0, QColor(255, 0, 0)));
        EXPECT_TRUE(gapHolds(17, 0, QColor(0, 128, 0)));
        if (shots)
            form().grab().save(QString::fromUtf8(shots) + QString("/%1x%2-review.png").arg(size.width()).arg(size.height()));
    }
}

} // namespace

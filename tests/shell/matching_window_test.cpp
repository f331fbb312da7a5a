// A matching task in the real main window: the counterparts window opening
// on its own timer, letters picked from the boxes' lists with the mouse,
// the duplicate refusal, the system-menu commands and the review form.
#include "formats/matching/matching_format.h"
#include "main_window_fixture.h"
#include "views/matching/counterparts_window.h"
#include "views/matching/letter_box.h"
#include "support/matching_tasks.h"

namespace {

class MatchingWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        folder = makeTempFolder("shell");
        const std::vector<TTestTask> tasks = {
            matchingTask("Доберіть величину кута.", {{"гострий", "45°"}, {"прямий", "90°"}, {"тупий", "120°"}},
                         "400°"),
            singleChoiceTask("Скільки буде 2 + 2?", {"4", "5", "3"}),
        };
        TTestSettings s = runSettings(2);
        s.delay = true; // the judged task stays on screen until OK
        testFolder = installTest(folder, kSet, kTest, tasks, s);
        ASSERT_NO_FATAL_FAILURE(startTheProgram());
    }

    MatchingPanel& panel() { return shell->stage().matchingPanel(); }
    LetterBox* box(int k) { return panel().letterBox(k); }

    int rowOf(char counterpartLetter)
    {
        const TTestTask& t = p().currentTask();
        for (int j = 1; j <= shownCounterparts(t); ++j)
            if (t.counterpartLetters[static_cast<std::size_t>(j)] == static_cast<unsigned char>(counterpartLetter))
                return j;
        return 0;
    }

    // Opens the box's list with a click and clicks the row holding the counterpart.
    void pick(int k, char counterpartLetter)
    {
        click(box(k));
        LetterList* list = box(k)->list();
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->isVisible());
        const QPoint at = list->rowRect(rowOf(counterpartLetter)).center();
        moveTo(list, at);
        click(list, at);
        ASSERT_EQ(box(k)->list(), nullptr);
    }

    void waitForTheOpenWindow()
    {
        ASSERT_TRUE(waitUntil([this] { return box(1) && box(1)->isVisible(); }, 5000));
    }

    // The counterparts window out of the way: the question, OK, the clock,
    // the diagram, the banner and the skip button all in sight.
    void expectNothingHidden(const QWidget* window)
    {
        ASSERT_TRUE(window->isVisible());
        ASSERT_GT(window->height(), static_cast<const TForm10*>(window)->stripHeight() + 40) << "room for the counterparts";
        for (QWidget* w : std::initializer_list<QWidget*>{form().Image2(), form().Image10(), form().PaintBox1(),
                                                           form().PaintBox2(), form().Image4(), form().Image5()}) {
            const QRect onScreen(form().mapToGlobal(w->pos()), w->size());
            EXPECT_FALSE(window->geometry().intersects(onScreen)) << w->objectName().toStdString();
        }
    }
};

TEST_F(MatchingWindowTest, APupilMatchesWithTheMouse)
{
    ASSERT_NO_FATAL_FAILURE(waitForTheMenu());
    ASSERT_NO_FATAL_FAILURE(openTheTest());
    ASSERT_NO_FATAL_FAILURE(startTheRun());

    // The counterparts window opens gradually; the boxes come when it is open.
    TForm10* window = panel().counterpartsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(panel().opening());
    EXPECT_FALSE(box(1)->isVisible());
    ASSERT_NO_FATAL_FAILURE(waitForTheOpenWindow());
    keepWindowPicture(form(), "matching-open-1024", {window});
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isWindow());
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Відповідники"));
    const ScreenLayout& l = form().layout();
    const QPoint origin = form().mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(window->width(), form().Image3()->width() * 9 / 10);
    EXPECT_GT(window->height(), form().height() * 4 / 7);
    EXPECT_EQ(window->x(), origin.x() + l.x(430));
    EXPECT_EQ(window->y(), origin.y() + l.y(25));
    EXPECT_EQ(window->picture().pixelColor(window->width() - 3, 5), QColor(144, 192, 255));
    EXPECT_FALSE(box(4)->isVisible()) << "three concepts, three boxes";
    EXPECT_EQ(box(1)->geometry().top(), shell->stage().answerWindow(1).top());
    EXPECT_EQ(box(1)->x(), l.x(10));

    // The arrow: blue under the mouse, navy over the rest of the box.
    moveTo(box(1), box(1)->arrowRect().center());
    EXPECT_EQ(box(1)->arrowColour(), QColor(0, 0, 255));
    moveTo(box(1), QPoint(3, 3));
    EXPECT_EQ(box(1)->arrowColour(), QColor(0, 0, 128));
    EXPECT_EQ(box(1)->look(), LetterBoxLook::Empty);

    ASSERT_NO_FATAL_FAILURE(pick(1, 'B'));
    EXPECT_EQ(box(1)->row(), rowOf('B'));
    EXPECT_EQ(box(1)->look(), LetterBoxLook::Chosen);
    // The same counterpart for concept 2 is refused.
    ASSERT_NO_FATAL_FAILURE(pick(2, 'B'));
    EXPECT_EQ(box(2)->row(), 0);
    EXPECT_EQ(box(2)->look(), LetterBoxLook::Empty);
    // Typing reaches no box.
    QTest::keyClick(box(2), Qt::Key_A);
    EXPECT_EQ(box(2)->row(), 0);

    // With every letter given the window steps up over the title, as
    // minimising does, and uncovers the question, OK, the clock and the diagram.
    ASSERT_NO_FATAL_FAILURE(pick(1, 'A'));
    ASSERT_NO_FATAL_FAILURE(pick(2, 'B'));
    EXPECT_FALSE(p().run.okLit());
    EXPECT_EQ(window->y(), origin.y() + l.y(25));
    ASSERT_NO_FATAL_FAILURE(pick(3, 'D'));
    ASSERT_TRUE(p().run.okLit());
    EXPECT_EQ(window->y(), origin.y() + l.y(25));
    ASSERT_NO_FATAL_FAILURE(expectNothingHidden(window));
    keepWindowPicture(form(), "matching-answered-1024", {window});

    // The commands of its title strip move the window and never hide it.
    click(window, window->commandRect(WindowCommand::Maximise).center());
    EXPECT_EQ(window->y(), origin.y() + 25);
    EXPECT_EQ(window->height(), form().height() * 7 / 8);
    window->resize(window->width() + 50, window->height());
    EXPECT_EQ(window->width(), form().Image3()->width() * 9 / 10) << "the width is kept";
    click(window, window->commandRect(WindowCommand::Close).center());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->y(), origin.y() + 25);
    EXPECT_EQ(window->height(), window->stripHeight());
    EXPECT_EQ(window->stripHeight(), std::lround(20 * l.s)) << "the title strip grows with the screen";
    window->setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->y(), origin.y() + l.y(25));
    ASSERT_NO_FATAL_FAILURE(expectNothingHidden(window));

    click(form().Image10());
    ASSERT_TRUE(waitUntil([this] { return p().outcome(1).done && p().run.wait; }));

    // Judged: right concepts green, the wrong one orange; the boxes take no more choices.
    auto tintAt = [this](int k) {
        const QRect w = shell->stage().answerWindow(k);
        return form().Image3()->picture().pixelColor(w.right() - 20, w.bottom() - 8);
    };
    EXPECT_LT(tintAt(1).red(), 40);
    EXPECT_GT(tintAt(1).green(), 100);
    EXPECT_LT(tintAt(1).blue(), 40);
    EXPECT_GT(tintAt(3).red(), 150);
    EXPECT_LT(tintAt(3).blue(), 110);
    EXPECT_EQ(p().outcome(1).answerRecord, "ABD");
    EXPECT_EQ(p().outcome(1).errors, 1);
    click(box(1));
    EXPECT_EQ(box(1)->list(), nullptr);

    // OK goes on; the next task hides the window and the boxes.
    click(form().Image10());
    ASSERT_TRUE(waitUntil([this] { return p().run.position == 2 && !p().run.taskAreaLocked; }));
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(box(1)->isVisible());
}

// On a large screen too the answered task's counterparts stand aside over
// the title and leave the question, OK, the clock and the diagram in sight.
TEST_F(MatchingWindowTest, OnALargeScreenTheAnsweredCounterpartsHideNothing)
{
    shell.reset();
    screenSize = QSize(1920, 1080);
    ASSERT_NO_FATAL_FAILURE(startTheProgram());
    ASSERT_NO_FATAL_FAILURE(waitForTheMenu());
    ASSERT_NO_FATAL_FAILURE(openTheTest());
    ASSERT_NO_FATAL_FAILURE(startTheRun());
    ASSERT_NO_FATAL_FAILURE(waitForTheOpenWindow());
    TForm10* window = panel().counterpartsWindow();
    keepWindowPicture(form(), "matching-open-1920", {window});
    ASSERT_NO_FATAL_FAILURE(pick(1, 'A'));
    ASSERT_NO_FATAL_FAILURE(pick(2, 'B'));
    ASSERT_NO_FATAL_FAILURE(pick(3, 'C'));
    ASSERT_TRUE(p().run.okLit());
    ASSERT_NO_FATAL_FAILURE(expectNothingHidden(window));
    keepWindowPicture(form(), "matching-answered-1920", {window});
}

TEST_F(MatchingWindowTest, TheReviewFormShowsTheRecordedLettersAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(waitForTheMenu());
    ASSERT_NO_FATAL_FAILURE(openTheTest());
    ASSERT_NO_FATAL_FAILURE(startTheRun());
    ASSERT_NO_FATAL_FAILURE(waitForTheOpenWindow());
    const int rowC = rowOf('C');
    // What a recorded run left: concept 1 matched to counterpart C, the others to none.
    p().outcome(1).selectionMarks = Text{static_cast<char>(13 + rowC), 13, 13};
    shell->stage().hideFormatControls();

    MatchingFormat format;
    p().run.reviewing = true;
    FormatContext c = shell->engine().contextOf(1);
    format.presentForReview(c);
    TForm10* window = panel().counterpartsWindow();
    EXPECT_FALSE(panel().opening());
    EXPECT_TRUE(window->isVisible());
    ASSERT_NO_FATAL_FAILURE(expectNothingHidden(window));
    keepWindowPicture(form(), "matching-review-1024", {window});
    ASSERT_TRUE(box(1)->isVisible());
    EXPECT_EQ(box(1)->row(), rowC);
    EXPECT_EQ(box(1)->look(), LetterBoxLook::Chosen);
    EXPECT_EQ(box(2)->row(), 0);
    EXPECT_EQ(box(2)->look(), LetterBoxLook::Chosen) << "lowered, though empty";
    click(box(1));
    EXPECT_EQ(box(1)->list(), nullptr) << "read-only";
    p().run.reviewing = false;
}

} // namespace

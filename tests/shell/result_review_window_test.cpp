// The teacher's review in the real main window: the "Результат" list with
// its pages and commands, a recorded run of every format stepped through
// with the step button, and the clearing of the results. Runs are recorded
// beforehand by the kit's scripted pupil. With SOT_SCREENSHOTS set to a
// folder, every picture looked at is saved there.
#include "formats/registry.h"
#include "kit/verbs.h"
#include "main_window_fixture.h"
#include "platform/qt_text.h"
#include "results/result_archive.h"
#include "shell/attachment_window.h"
#include "views/entry/entry_lines.h"
#include "run/result_review.h"
#include "support/completion_tasks.h"
#include "support/entry_tasks.h"
#include "support/matching_tasks.h"
#include "support/restoration_tasks.h"
#include "support/sequence_tasks.h"

#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>

namespace {

// Records runs through the kit, starts the program on their folder and drives the review by
// hovering and clicking, then checks the program's state, the widgets and the files. install keeps
// the order this needs: the test, an answer file, the simulated runs and only then the shell,
// which thus finds the results in place. From there a test opens the result list, chooses a name
// and steps on, with waits for the state the next click relies on. The eight tasks made here must
// each have a format of their own, since the stepping expects to meet eight. One test plays its
// run by clicks instead.
std::vector<TTestTask> everyFormat()
{
    return {
        singleChoiceTask("Скільки буде 2 + 2?", {"4", "5", "3"}),
        multipleChoiceTask("Позначте парні числа.", {"2", "4", "3", "5"}, 2),
        multipleChoiceTask("Які два числа більші за 5?", {"7", "9", "1", "2"}, 2, true),
        matchingTask("Доберіть величину кута.", {{"гострий", "45°"}, {"прямий", "90°"}, {"тупий", "120°"}}, "400°"),
        restorationTask({"|a{b}c{d}e|"}, "bdq"),
        sequenceTask("Розташуйте за зростанням.", {"1", "2", "3", "4"}),
        completionTask("Доповніть.", "Київ ‹ столиця, а Львів ‹ місто.", {{"—", "є", "був"}, {"велике", "мале", "нове"}}),
        entryTask("Як це українською?", {{"cat", {"кіт"}}}),
    };
}

// Runs a kit command inside this process with its output and its errors going to one temporary
// file, and returns both as text. A status other than 0 fails the test and shows that text, but
// the caller still goes on, as an ASSERT cannot be used in a function that returns a value.
std::string kitOutput(const kit::Args& args)
{
    std::FILE* out = std::tmpfile();
    const int status = kit::run(args, out, out);
    // The position stands at the end after the writing; without going back the loop would read
    // nothing.
    std::rewind(out);
    std::string text;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, out)) > 0;) text.append(buf, n);
    std::fclose(out);
    EXPECT_EQ(status, 0) << text;
    return text;
}

class ReviewWindowTest : public MainWindowTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(install(1)); }

    // The test of every format with that many recorded control works, the
    // first answer of each wrong; then the program on a screen of that size.
    void install(int runs, QSize screen = QSize(1024, 768))
    {
        folder = makeTempFolder("review");
        const auto tasks = everyFormat();
        // The number of tasks to ask equals the number in the test, so a run leaves no format out.
        testFolder = installTest(folder, kSet, kTest, tasks, runSettings(static_cast<int>(tasks.size()), TWorkMode::ControlWork));
        std::string key = kitOutput({"key", testFolder.string()});
        // Makes the first answer wrong by turning the key's "1: A" into "1: B". The text has to be
        // there: replace throws out_of_range when find returns npos.
        key.replace(key.find("1: A"), 4, "1: B");
        const auto answers = folder / "answers.txt";
        ASSERT_TRUE(files::writeAtomic(answers, key));
        // Seeds run from 1 upwards, so each recorded run has its own.
        for (int r = 0; r < runs; ++r)
            kitOutput({"simulate", folder.string(), kSet, kTest, answers.string(), "--seed", std::to_string(r + 1),
                       "--pupil", "Петренко Іван", "--seconds-per-task", "5"});
        ASSERT_EQ(resultFiles(testFolder), runs);
        // The shell is built on *program, so the program has to be made first.
        program = windowTestProgram(folder);
        shell = windowTestShell(*program, windowTestOptions(screen));
        shell->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form()));
        ASSERT_NO_FATAL_FAILURE(waitForTheMenu());
        ASSERT_NO_FATAL_FAILURE(openTheTest());
    }

    void openTheResultList()
    {
        hover(caption(MenuCaption::Result));
        ASSERT_EQ(caption(MenuCaption::Result)->state(), CaptionState::Highlighted);
        click(caption(MenuCaption::Result));
        ASSERT_TRUE(shell->dropDown().isVisible());
    }

    // Looks an item up by its exact text, the trailing space of "Очистка " included. Null means
    // that the page now shown has no such item, which the tests use to check for absence.
    QLabel* item(const char* utf8) { return shell->dropDown().itemLabel(QString::fromUtf8(utf8)); }
    // Counts only the names that have a label on the page now shown, not all the results known to
    // the program.
    int shownNames()
    {
        int n = 0;
        for (const std::string& name : p().sets.results.names)
            if (shell->dropDown().itemLabel(QString::fromStdString(name))) ++n;
        return n;
    }

    void choose(QLabel* label)
    {
        // An item that is not on the page stops here, before hover and click would use the null
        // pointer.
        ASSERT_NE(label, nullptr);
        hover(label);
        click(label);
    }

    // The main window with the drop-down over it, as the teacher sees them.
    void saveScreenshot(const std::string& name)
    {
        const char* dir = std::getenv("SOT_SCREENSHOTS");
        if (!dir) return;
        QImage shot = form().grab().toImage();
        if (shell->dropDown().isVisible()) {
            QPainter painter(&shot);
            // The form's own grab does not hold the drop-down, so it is painted on top, shifted by
            // the form's place: at (130, 90) over a form at (100, 50) it is drawn at (30, 40).
            painter.drawPixmap(shell->dropDown().geometry().topLeft() - form().geometry().topLeft(),
                               shell->dropDown().grab());
        }
        // The window's size goes into the file name, so pictures of the same name from the two
        // screen sizes do not overwrite each other.
        const PixelRect& w = form().layout().window;
        shot.save(QString::fromStdString(std::string(dir) + "/" + name + "-" + std::to_string(w.width) + "x" +
                                         std::to_string(w.height) + ".png"));
    }

    void openTheFirstResult()
    {
        ASSERT_NO_FATAL_FAILURE(openTheResultList());
        // A copy, so the wait below compares with the name that was chosen even if the list of
        // names changes meanwhile.
        const std::string name = p().sets.results.names.front();
        ASSERT_NO_FATAL_FAILURE(choose(shell->dropDown().itemLabel(QString::fromStdString(name))));
        // The name alone is not enough: the step button is used next, so the start of the display
        // has to be over too.
        ASSERT_TRUE(waitUntil([&] { return p().sets.reviewedResult == name && !shell->review().displayStarting(); }));
    }

    // Every position through the step button: its format's caption and its
    // task text; a screenshot of each.
    void stepThroughEveryFormat()
    {
        std::set<TTaskFormat> met;
        for (int position = 1; position <= p().taskCount(); ++position) {
            ASSERT_TRUE(shell->review().steppable()) << position;
            click(form().Image5());
            ASSERT_TRUE(waitUntil([&] { return p().run.position == position && p().run.reviewing; })) << position;
            ASSERT_NO_FATAL_FAILURE(waitForThePresentation()) << position;
            // order turns the position in the run into the task's number in the test, and the
            // expected caption must come from that task.
            const int number = p().order[static_cast<std::size_t>(position)];
            const TTestTask& t = p().task(number);
            met.insert(t.format);
            EXPECT_EQ(form().Label13()->text(), qtText(findFormat(t.format)->caption(t))) << position;
            saveScreenshot("review-" + std::to_string(position) + "-format" + std::to_string(static_cast<int>(t.format)));
        }
        EXPECT_EQ(met.size(), 8u);
        EXPECT_FALSE(shell->review().steppable()) << "the last position reached";
    }
};

TEST_F(ReviewWindowTest, TheCaptionCountsTheResultsAndTheListOffersTheCommands)
{
    EXPECT_EQ(caption(MenuCaption::Result)->text(), QString::fromUtf8("Результат 1"));
    EXPECT_EQ(caption(MenuCaption::Result)->state(), CaptionState::Enabled);
    ASSERT_NO_FATAL_FAILURE(openTheResultList());
    EXPECT_EQ(shownNames(), 1);
    EXPECT_NE(item("Очистка "), nullptr);
    ASSERT_NE(item("Моніторинг"), nullptr);
    // Grey text in the style sheet is how the tests tell an item that cannot be chosen.
    EXPECT_FALSE(item("Моніторинг")->styleSheet().contains("128, 128, 128"));
    EXPECT_EQ(item("      ---->"), nullptr);
    saveScreenshot("result-menu");
}

TEST_F(ReviewWindowTest, WithoutAMonitoringFileMonitoringCannotBeChosen)
{
    // The test is already open at this point, so the grey item shows that the file's absence is
    // noticed afterwards.
    std::filesystem::remove(testFolder / "Monitor.dm");
    ASSERT_NO_FATAL_FAILURE(openTheResultList());
    QLabel* monitoring = item("Моніторинг");
    ASSERT_NE(monitoring, nullptr);
    EXPECT_TRUE(monitoring->styleSheet().contains("128, 128, 128"));
    choose(monitoring);
    EXPECT_TRUE(shell->dropDown().isVisible()) << "a grey item is no choice";
}

TEST_F(ReviewWindowTest, AResultOfEveryFormatIsSteppedThroughWithTheStepButton)
{
    ASSERT_NO_FATAL_FAILURE(openTheFirstResult());
    EXPECT_TRUE(form().Image5()->isVisible());
    saveScreenshot("review-start");
    ASSERT_NO_FATAL_FAILURE(stepThroughEveryFormat());
    // A petal takes the review back to its task.
    const LayerPoint a = shell->stage().flower().geometry().anchors[2];
    // The anchors are in the flower's layer, three times as fine as the paint box: an anchor at
    // (300, 150) is clicked at (100, 50).
    click(form().PaintBox2(), QPoint(a.x / 3, a.y / 3));
    ASSERT_TRUE(waitUntil([this] { return p().run.position == 2; }));
}

TEST_F(ReviewWindowTest, ClearingLeavesNoResultInTheFolderAndSaysWhereTheyAre)
{
    ASSERT_NO_FATAL_FAILURE(openTheResultList());
    ASSERT_NO_FATAL_FAILURE(choose(item("Очистка ")));
    ASSERT_TRUE(waitUntil([this] { return p().sets.results.count == 0; }));
    for (const auto& f : files::regularFiles(testFolder)) {
        // Searches the whole name and not just its end, so a result left under a name such as
        // "a.rez.old" would fail as well.
        EXPECT_EQ(f.find(".rez"), std::string::npos) << f;
        EXPECT_EQ(f.find(".dm"), std::string::npos) << f;
    }
    const auto archives = listArchives(testFolder);
    ASSERT_EQ(archives.size(), 1u);
    EXPECT_EQ(archives[0].results, 1);
    EXPECT_EQ(archives[0].monitoring, 1);
    EXPECT_TRUE(shell->messages().lastMessage().contains(QString::fromStdString(archives[0].name)));
    EXPECT_EQ(caption(MenuCaption::Result)->text(), QString::fromUtf8("Результат"));
    EXPECT_EQ(caption(MenuCaption::Result)->state(), CaptionState::Disabled);
}

TEST_F(MainWindowTest, ARunJustRecordedIsSteppedThroughFromItsFirstTask)
{
    ASSERT_NO_FATAL_FAILURE(waitForTheMenu());
    ASSERT_NO_FATAL_FAILURE(openTheTest());
    ASSERT_NO_FATAL_FAILURE(startTheRun());
    QTest::qWait(1100); // a run of no time is not stepped through
    for (int t = 1; t <= 4; ++t) ASSERT_NO_FATAL_FAILURE(answerRight());
    // The icon is clicked only once the closing animation has reached its first spin tick; the
    // click then leads to position 0, from which the review can step.
    ASSERT_TRUE(waitUntil([this] { return p().run.endAnimationTicks >= FlowerDiagram::kFirstSpinTick; }, 3000));
    click(form().PaintBox2(), iconCentre());
    ASSERT_TRUE(waitUntil([this] { return p().run.position == 0 && shell->review().steppable(); }, 3000));
    EXPECT_TRUE(form().Image5()->isVisible());

    click(form().Image5());
    ASSERT_TRUE(waitUntil([this] { return p().run.position == 1 && shell->stage().answerWindowCount() > 0; }));
    const TTestTask& first = p().task(p().order[1]);
    EXPECT_EQ(form().Label13()->text(), qtText(findFormat(first.format)->caption(first)));
    // The test is closed: its petals do not take the review elsewhere.
    const LayerPoint a = shell->stage().flower().geometry().anchors[3];
    click(form().PaintBox2(), QPoint(a.x / 3, a.y / 3));
    // No change is expected, so there is no state to wait for; the pause gives a wrong reaction
    // time to show before the position is checked.
    QTest::qWait(50);
    EXPECT_EQ(p().run.position, 1);
}

// A recorded run of typed answers on two lines, whose second task has an
// attachment: the review shows both lines as typed, and the attachment is
// offered and opens as during the run.
class TwoLineReviewTest : public ReviewWindowTest {
protected:
    void SetUp() override
    {
        folder = makeTempFolder("review");
        const std::vector<TTestTask> tasks = {
            entryTask("Обчисліть степені.", {{"2]3[_=", {"8"}}, {"10]2[_=", {"100"}}}),
            singleChoiceTask("Чому дорівнює #2144#?", {"12", "14"}),
        };
        testFolder = installTest(folder, kSet, kTest, tasks, runSettings(2, TWorkMode::ControlWork));
        ASSERT_TRUE(files::writeAtomic(testFolder / "D2.txt", cpText("Квадрати чисел")));
        const auto answers = folder / "answers.txt";
        // The bar parts the two typed lines. The second is wrong on purpose, 1000 for 100, so the
        // review can be seen to show what was typed and not the right answer.
        ASSERT_TRUE(files::writeAtomic(answers, "1: 8|1000\n2: A\n"));
        kitOutput({"simulate", folder.string(), kSet, kTest, answers.string(), "--seed", "1", "--pupil",
                   "Петренко Іван", "--seconds-per-task", "5"});
        ASSERT_EQ(resultFiles(testFolder), 1);
        ASSERT_NO_FATAL_FAILURE(startTheProgram());
        ASSERT_NO_FATAL_FAILURE(waitForTheMenu());
        ASSERT_NO_FATAL_FAILURE(openTheTest());
    }
    // One click moves the review one position on, so the calls have to go through the positions in
    // order from 1.
    void stepTo(int position)
    {
        click(form().Image5());
        ASSERT_TRUE(waitUntil([&] { return p().run.position == position && p().run.reviewing; })) << position;
        ASSERT_NO_FATAL_FAILURE(waitForThePresentation());
    }
};

TEST_F(TwoLineReviewTest, BothTypedLinesAndTheAttachmentAreThere)
{
    ASSERT_NO_FATAL_FAILURE(openTheFirstResult());
    for (int position = 1; position <= 2; ++position) {
        ASSERT_NO_FATAL_FAILURE(stepTo(position));
        const TTestTask& t = p().task(p().order[static_cast<std::size_t>(position)]);
        // Branches on the format and not on the position, because order decides which task stands
        // at which position.
        if (t.format == TTaskFormat::DirectEntry) {
            EntryLines& lines = shell->stage().entryLines();
            ASSERT_TRUE(lines.line(1)->isVisible());
            ASSERT_TRUE(lines.line(2)->isVisible());
            EXPECT_EQ(lines.line(1)->text(), QStringLiteral("8"));
            EXPECT_EQ(lines.line(2)->text(), QStringLiteral("1000"));
            EXPECT_TRUE(lines.line(1)->isReadOnly());
            keepWindowPicture(form(), "review-two-lines-1024");
        } else {
            EXPECT_TRUE(form().Label13()->text().endsWith(QString::fromUtf8(":додаток"))) << form().Label13()->text().toStdString();
            click(form().Label13());
            EXPECT_TRUE(shell->attachment().isVisible());
            keepWindowPicture(form(), "review-attachment-1024", {&shell->attachment()});
            // Put away so that the window does not stay open over a position still to come.
            shell->attachment().hide();
        }
    }
}

// The test opened again after a review shows its idle picture as a fresh
// opening does, not the question last reviewed.
TEST_F(TwoLineReviewTest, OpeningTheTestAgainAfterAReviewTakesTheQuestionAway)
{
    ASSERT_NO_FATAL_FAILURE(waitForThePresentation());
    // copy() gives the picture pixels of its own, so later drawing on the stage cannot change what
    // is compared at the end.
    const QImage idle = form().Image2()->picture().copy();
    ASSERT_NO_FATAL_FAILURE(openTheFirstResult());
    ASSERT_NO_FATAL_FAILURE(stepTo(1));
    const QImage reviewed = form().Image2()->picture().copy();
    // Without a visible difference here, the equality with the idle picture below would prove
    // nothing.
    ASSERT_NE(reviewed, idle);
    ASSERT_NO_FATAL_FAILURE(openTheTest());
    ASSERT_NO_FATAL_FAILURE(waitForThePresentation());
    EXPECT_EQ(form().Image2()->picture(), idle);
    EXPECT_TRUE(p().run.okLit());
    EXPECT_FALSE(p().run.reviewing);
    keepWindowPicture(form(), "reopened-after-review-1024");
}

class ManyResultsWindowTest : public ReviewWindowTest {
protected:
    // Sixteen is one more than the fifteen names a page holds, the smallest number that needs a
    // second page.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(install(16)); }
};

TEST_F(ManyResultsWindowTest, SixteenResultsShowFifteenNamesAndTheArrowToTheNextPage)
{
    ASSERT_NO_FATAL_FAILURE(openTheResultList());
    EXPECT_EQ(shownNames(), 15);
    saveScreenshot("result-menu-16");
    ASSERT_NO_FATAL_FAILURE(choose(item("      ---->")));
    // The arrow turns the page and leaves the list open, unlike a choice that ends it.
    ASSERT_TRUE(shell->dropDown().isVisible());
    EXPECT_EQ(shownNames(), 1);
    EXPECT_EQ(item("      ---->"), nullptr);
    EXPECT_NE(item("Очистка "), nullptr);
}

class LargeScreenReviewTest : public ReviewWindowTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(install(1, QSize(1920, 1080))); }
};

TEST_F(LargeScreenReviewTest, AResultOfEveryFormatIsSteppedThroughAt1920x1080)
{
    ASSERT_NO_FATAL_FAILURE(openTheResultList());
    saveScreenshot("result-menu");
    // Opens the list once more itself, so the caption is hovered and clicked a second time and the
    // list has to be visible after that too.
    ASSERT_NO_FATAL_FAILURE(openTheFirstResult());
    saveScreenshot("review-start");
    ASSERT_NO_FATAL_FAILURE(stepThroughEveryFormat());
}

} // namespace

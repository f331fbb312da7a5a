#include "teacher_fixture.h"
#include "platform/widget_scale.h"

#include <QTextBlock>

namespace {

// ---- the password change ----------------------------------------------------------

TEST_F(TeacherTest, ANewPasswordIsSavedUnlessItBeginsWithZero)
{
    struct Case {
        const char* typed;
        int saved;
    };
    // A leading zero voids the whole entry: 07 does not become 7 but reads back as the factory
    // password. Only the value read back is checked, not what the file itself holds.
    const Case cases[] = {{"7", 7}, {"07", kFactoryPassword}, {"0", kFactoryPassword}, {"52013", 52013}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_NO_FATAL_FAILURE(startWithPassword(123));
        clickSettings();
        typeIntoPrompt("123");
        ASSERT_TRUE(dialog().isVisible());
        ASSERT_NO_FATAL_FAILURE(chooseTab(TForm2::GradingTab));
        QWidget* fresh = dialog().newPasswordBox();
        EXPECT_FALSE(fresh->isEnabled());
        typeInto(dialog().currentPasswordBox(), "123");
        // The right password locks its own box and opens the new one as soon as its last digit is
        // typed; there is no confirming key.
        EXPECT_FALSE(dialog().currentPasswordBox()->isEnabled());
        ASSERT_TRUE(fresh->isEnabled());
        click(fresh);
        typeInto(fresh, c.typed);
        ASSERT_NO_FATAL_FAILURE(chooseTab(TForm2::SettingsTab));
        ASSERT_NO_FATAL_FAILURE(pressOk());
        EXPECT_EQ(savedSettings().password, c.saved);
        TearDown();
    }
}

TEST_F(TeacherTest, AWrongCurrentPasswordLeavesTheNewBoxShut)
{
    ASSERT_NO_FATAL_FAILURE(startWithPassword(123));
    clickSettings();
    typeIntoPrompt("123");
    ASSERT_NO_FATAL_FAILURE(chooseTab(TForm2::GradingTab));
    // Wrong in the last digit only. The box stays enabled for another try, and Ok then keeps the
    // old password.
    typeInto(dialog().currentPasswordBox(), "124");
    EXPECT_TRUE(dialog().currentPasswordBox()->isEnabled());
    EXPECT_FALSE(dialog().newPasswordBox()->isEnabled());
    // The box hides what is typed into it.
    EXPECT_EQ(dialog().currentPasswordBox()->echoMode(), QLineEdit::Password);
    ASSERT_NO_FATAL_FAILURE(chooseTab(TForm2::SettingsTab));
    ASSERT_NO_FATAL_FAILURE(pressOk());
    EXPECT_EQ(savedSettings().password, 123);
}

TEST_F(TeacherTest, AnOpenedButEmptyNewBoxKeepsOkShut)
{
    ASSERT_NO_FATAL_FAILURE(openTheDialog());
    ASSERT_NO_FATAL_FAILURE(chooseTab(TForm2::GradingTab));
    // The test has no password of its own here, so the factory one is what counts as current.
    typeInto(dialog().currentPasswordBox(), std::to_string(kFactoryPassword).c_str());
    ASSERT_TRUE(dialog().newPasswordBox()->isEnabled());
    ASSERT_NO_FATAL_FAILURE(chooseTab(TForm2::SettingsTab));
    // Once the new box is open, the change must be finished: Ok stays disabled until the box holds
    // something.
    EXPECT_FALSE(dialog().okButton()->isEnabled());
    ASSERT_NO_FATAL_FAILURE(chooseTab(TForm2::GradingTab));
    typeInto(dialog().newPasswordBox(), "9");
    ASSERT_NO_FATAL_FAILURE(chooseTab(TForm2::SettingsTab));
    ASSERT_NO_FATAL_FAILURE(pressOk());
    EXPECT_EQ(savedSettings().password, 9);
}

TEST_F(TeacherTest, ASavedPasswordCountsFromTheNextOpeningOnly)
{
    ASSERT_NO_FATAL_FAILURE(startWithPassword(123));
    clickSettings();
    typeIntoPrompt("123");
    ASSERT_NO_FATAL_FAILURE(chooseTab(TForm2::GradingTab));
    typeInto(dialog().currentPasswordBox(), "123");
    typeInto(dialog().newPasswordBox(), "456");
    ASSERT_NO_FATAL_FAILURE(chooseTab(TForm2::SettingsTab));
    ASSERT_NO_FATAL_FAILURE(pressOk());
    // Saving greys these captions until the test is opened again, and the program in memory goes
    // on with 123 although the file already has 456.
    EXPECT_EQ(caption(MenuCaption::Settings)->state(), CaptionState::Disabled);
    EXPECT_EQ(caption(MenuCaption::Result)->state(), CaptionState::Disabled);
    EXPECT_EQ(p().settings.password, 123);

    ASSERT_NO_FATAL_FAILURE(reopenTheTest());
    clickSettings();
    typeIntoPrompt("123");
    EXPECT_FALSE(dialog().isVisible());
    // The rejected 123 is still in the entry, so x clears it before the new password is typed.
    typeIntoPrompt("x456");
    EXPECT_TRUE(dialog().isVisible());
}

// ---- settings, time and grading -----------------------------------------------------

TEST_F(TeacherTest, EverySettingTheTeacherChangesIsReadBackByTheLoader)
{
    ASSERT_NO_FATAL_FAILURE(openTheDialog());
    tick(dialog().modeButton(TWorkMode::ControlWork));
    for (QCheckBox* box : {dialog().gradeBox(), dialog().delayBox(), dialog().compiledOrderBox()}) tick(box);
    QTest::keyClick(dialog().timeBar(), Qt::Key_3);
    EXPECT_EQ(dialog().timeBar()->value(), 30);
    EXPECT_EQ(dialog().timeLabel()->text(), QString::fromUtf8("30 хв."));
    // At the design's places, grown with the screen as the dialog is.
    EXPECT_EQ(dialog().timeLabel()->x(), scaledLength(52, form().layout().s));
    QTest::keyClick(dialog().timeBar(), Qt::Key_0);
    EXPECT_EQ(dialog().timeBar()->value(), 1);
    QTest::keyClick(dialog().timeBar(), Qt::Key_9);
    EXPECT_EQ(dialog().timeLabel()->x(), scaledLength(128, form().layout().s));

    ASSERT_NO_FATAL_FAILURE(chooseTab(TForm2::GradingTab));
    QComboBox* guessing = dialog().guessingList();
    QTest::keyClick(guessing, Qt::Key_Down); // the list takes no keys
    EXPECT_EQ(guessing->currentText(), QString::fromUtf8("Відсутня"));
    click(guessing);
    ASSERT_TRUE(waitUntil([guessing] { return guessing->view()->isVisible(); }));
    // The open list lets a release through only after a double-click's time.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    const QModelIndex low = guessing->model()->index(3, 0);
    const QPoint at = guessing->view()->visualRect(low).center();
    moveTo(guessing->view()->viewport(), at);
    click(guessing->view()->viewport(), at);
    ASSERT_TRUE(waitUntil([guessing] { return !guessing->view()->isVisible(); }));
    EXPECT_EQ(guessing->currentText(), QString::fromUtf8("Низька"));

    ASSERT_NO_FATAL_FAILURE(chooseTab(TForm2::SortingTab));
    tick(dialog().sortingBox());
    ASSERT_NO_FATAL_FAILURE(chooseTab(TForm2::SettingsTab));
    ASSERT_NO_FATAL_FAILURE(pressOk());

    // Opened again, the test runs under them.
    ASSERT_NO_FATAL_FAILURE(reopenTheTest());
    const TTestSettings& s = p().settings;
    EXPECT_EQ(s.mode, TWorkMode::ControlWork);
    EXPECT_EQ(s.timeLimit, 90);
    EXPECT_FALSE(s.showGrade);
    EXPECT_TRUE(s.delay);
    EXPECT_TRUE(s.reviewInCompiledOrder);
    EXPECT_FALSE(s.personification);
    EXPECT_TRUE(s.showPercent);
    EXPECT_EQ(s.guessingCode, 5);
    EXPECT_TRUE(s.sorting);
    EXPECT_EQ(s.password, kFactoryPassword);
}

TEST_F(TeacherTest, AGuessingCodeTheListDoesNotNameStaysUntilTheTeacherChooses)
{
    ASSERT_NO_FATAL_FAILURE(startWithPassword(0));
    TTestSettings s = p().settings;
    s.guessingCode = 7;
    // Written past the dialog, whose list has no entry for 7. The program still holds the settings
    // it read before, so the test must be opened again to pick this up.
    ASSERT_TRUE(writeTestSettings(testFolder, s, 4));
    ASSERT_NO_FATAL_FAILURE(reopenTheTest());
    clickSettings();
    ASSERT_TRUE(dialog().isVisible());
    EXPECT_EQ(dialog().guessingList()->currentText(), QString::fromUtf8("Оптимальна"));
    // The list shows a named entry in place of 7, yet Ok without a choice must write 7 back and
    // not the entry shown.
    ASSERT_NO_FATAL_FAILURE(pressOk());
    EXPECT_EQ(savedSettings().guessingCode, 7);
}

TEST_F(TeacherTest, TheGradingSystemIsSavedWithinFiveToOneHundredTwenty)
{
    struct Case {
        const char* keys;
        const char* shown;
        int saved;
    };
    // What is shown and what is saved differ on purpose: the box accepts 130 and 4 as typed, but
    // both lie outside 5 to 120 and are saved as 12. The limits 5 and 120 themselves are kept.
    const Case cases[] = {
        {"130", "130", 12}, {"5", "5", 5},       {"120", "120", 120},
        {"4", "4", 12},     {"1x2", "12", 12},   {"1205", "120", 120}, // letters and a fourth digit are not taken
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        ASSERT_NO_FATAL_FAILURE(openTheDialog());
        ASSERT_NO_FATAL_FAILURE(chooseTab(TForm2::GradingTab));
        QLineEdit* system = dialog().gradingEdit();
        click(system);
        // The caret goes to the end first; from anywhere else Backspace would leave the text
        // behind it and the loop below would not finish.
        QTest::keyClick(system, Qt::Key_End);
        while (!system->text().isEmpty()) QTest::keyClick(system, Qt::Key_Backspace);
        typeInto(system, c.keys);
        EXPECT_EQ(system->text(), QString::fromUtf8(c.shown));
        ASSERT_NO_FATAL_FAILURE(chooseTab(TForm2::SettingsTab));
        ASSERT_NO_FATAL_FAILURE(pressOk());
        EXPECT_EQ(savedSettings().gradingSystem, c.saved);
        TearDown();
    }
}

TEST_F(TeacherTest, WeightsCountOnlyWhenEveryTaskHasOne)
{
    struct Case {
        const char* keys; // the weight column from the first row, Enter between rows
        bool sumShown;
        int sum;
    };
    // A zero or a blank in one row turns the weights off for all: 2, 0, 3 shows no sum and saves
    // nothing but zeros. With every row filled the sum appears, 2 + 1 + 3 = 6 and 99 + 1 + 10 =
    // 110.
    const Case cases[] = {{"2\n0\n3\n", false, 0}, {"2\n\n3\n", false, 0}, {"2\n1\n3\n", true, 6}, {"99\n1\n10\n", true, 110}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        ASSERT_NO_FATAL_FAILURE(openTheDialog(3));
        ASSERT_NO_FATAL_FAILURE(chooseTab(TForm2::GradingTab));
        DigitGrid* grid = dialog().weightGrid();
        // Read-only until "Вага ТЗ".
        ASSERT_NO_FATAL_FAILURE(typeIntoCell(grid, 0, 1, "5"));
        EXPECT_EQ(grid->cell(0, 1), "");
        tick(dialog().weightButton());
        ASSERT_NO_FATAL_FAILURE(typeIntoCell(grid, 0, 1, c.keys));
        EXPECT_EQ(dialog().weightSum()->isVisible(), c.sumShown);
        if (c.sumShown) {
            EXPECT_EQ(dialog().weightSum()->text().toInt(), c.sum);
        }
        ASSERT_NO_FATAL_FAILURE(chooseTab(TForm2::SettingsTab));
        ASSERT_NO_FATAL_FAILURE(pressOk());
        const TTestSettings s = savedSettings(3);
        EXPECT_EQ(s.weightsOn(), c.sumShown);
        // Weights are indexed by task number from 1, while the grid rows count from 0.
        EXPECT_EQ(s.weights[1] + s.weights[2] + s.weights[3], c.sum);
        TearDown();
    }
}

TEST_F(TeacherTest, TheWorkModeDecidesWhetherWeightsApply)
{
    ASSERT_NO_FATAL_FAILURE(openTheDialog(3));
    ASSERT_NO_FATAL_FAILURE(chooseTab(TForm2::GradingTab));
    tick(dialog().weightButton());
    ASSERT_TRUE(dialog().weightButton()->isChecked());
    ASSERT_NO_FATAL_FAILURE(chooseTab(TForm2::SettingsTab));
    // Credit both unticks and disables the weights. Going back to another mode enables the button
    // again but does not bring the tick back.
    tick(dialog().modeButton(TWorkMode::Credit));
    EXPECT_FALSE(dialog().weightButton()->isEnabled());
    EXPECT_FALSE(dialog().weightButton()->isChecked());
    EXPECT_TRUE(dialog().weightGrid()->readOnly());
    tick(dialog().modeButton(TWorkMode::Monitoring));
    EXPECT_TRUE(dialog().weightButton()->isEnabled());
    EXPECT_FALSE(dialog().weightButton()->isChecked());
}

TEST_F(TeacherTest, TheAutomaticSettingShowsTheItemsOfEveryTask)
{
    ASSERT_NO_FATAL_FAILURE(openTheDialog());
    ASSERT_NO_FATAL_FAILURE(chooseTab(TForm2::GradingTab));
    // A grading system of 7 and ticked weights are set first, so that the automatic button has
    // something to undo.
    dialog().gradingEdit()->setText("7");
    tick(dialog().weightButton());
    click(dialog().autoButton());
    EXPECT_EQ(dialog().gradingEdit()->text(), "12");
    EXPECT_FALSE(dialog().weightButton()->isChecked());
    EXPECT_EQ(dialog().guessingList()->currentText(), QString::fromUtf8("Відсутня"));
    EXPECT_TRUE(dialog().weightGrid()->readOnly());
    // One item, two, two and one in the four tasks of the fixture.
    int sum = 0;
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(std::stoi(dialog().weightGrid()->cell(r, 1)), p().task(r + 1).items);
        sum += p().task(r + 1).items;
    }
    EXPECT_EQ(dialog().weightSum()->text().toInt(), sum);
    ASSERT_NO_FATAL_FAILURE(chooseTab(TForm2::SettingsTab));
    ASSERT_NO_FATAL_FAILURE(pressOk());
    // The item counts stay on view in the grid, but with the weight button off they are not saved
    // as weights.
    EXPECT_FALSE(savedSettings().weightsOn());
}

// ---- ranges and links -----------------------------------------------------------------

class RangeTest : public TeacherTest {
protected:
    // Types the ranges into the grid after choosing their number.
    void typeRanges(const std::vector<std::pair<const char*, const char*>>& ranges)
    {
        ASSERT_NO_FATAL_FAILURE(chooseTab(TForm2::SortingTab));
        tick(dialog().rangesButton());
        // The number is stepped one key at a time until it equals the size of the list, so that
        // size must lie within the limits of the spin box.
        QSpinBox* count = dialog().rangeCount();
        ASSERT_TRUE(count->isEnabled());
        while (count->value() < static_cast<int>(ranges.size())) QTest::keyClick(count, Qt::Key_Up);
        while (count->value() > static_cast<int>(ranges.size())) QTest::keyClick(count, Qt::Key_Down);
        DigitGrid* grid = dialog().rangeGrid();
        for (int r = 0; r < static_cast<int>(ranges.size()); ++r) {
            for (int column : {1, 2}) {
                const char* text = column == 1 ? ranges[static_cast<std::size_t>(r)].first
                                               : ranges[static_cast<std::size_t>(r)].second;
                // Clicking makes the cell current, so the keys sent to the grid reach it. It is
                // emptied first, since new digits would join any already there; an empty text
                // leaves it blank.
                const QRect cell = grid->visualItemRect(grid->item(r, column));
                click(grid->viewport(), cell.center());
                while (!grid->cell(r, column).empty()) QTest::keyClick(grid, Qt::Key_Backspace);
                typeInto(grid, text);
            }
        }
    }

    void clickTask(int task)
    {
        // The click lands on the strip at the box's place, so the scroll bar must already have
        // brought the task into view.
        LinkStrip* strip = dialog().linkStrip();
        click(strip, strip->boxCentre(task));
    }
};

TEST_F(RangeTest, RangesAreCheckedAtEveryChangeOfTab)
{
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> ranges;
        bool valid;
    };
    // With ten tasks the ranges must cover 1 to 10 without a gap and hold more than one task each:
    // 1-5 with 7-10 leaves out task 6, and 3-3 is a single task.
    const std::vector<Case> cases = {
        {"1-5, 6-10", {{"1", "5"}, {"6", "10"}}, true},
        {"1-5, 7-10", {{"1", "5"}, {"7", "10"}}, false},
        {"1-10", {{"1", "10"}}, true},
        {"a range 3-3", {{"1", "2"}, {"3", "3"}, {"4", "10"}}, false},
        {"an empty cell", {{"1", "5"}, {"", "10"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(openTheDialog(10));
        ASSERT_NO_FATAL_FAILURE(typeRanges(c.ranges));
        ASSERT_NO_FATAL_FAILURE(chooseTab(TForm2::SettingsTab));
        EXPECT_EQ(dialog().okButton()->isEnabled(), c.valid);
        ASSERT_NO_FATAL_FAILURE(chooseTab(TForm2::SortingTab));
        EXPECT_EQ(dialog().errorLabel()->isVisible(), !c.valid);
        if (!c.valid) keepScreenshot(dialog().grab().toImage(), "settings_range_error");
        // Linking refuses to start on wrong ranges.
        tick(dialog().linkButton());
        EXPECT_EQ(dialog().linkButton()->isChecked(), c.valid);
        if (c.valid) {
            ASSERT_NO_FATAL_FAILURE(chooseTab(TForm2::SettingsTab));
            ASSERT_NO_FATAL_FAILURE(pressOk());
            EXPECT_EQ(savedSettings(10).ranges.size(), c.ranges.size());
        }
        // After a wrong case Ok was never pressed, so the dialog is still open and is hidden
        // before the teardown.
        dialog().hide();
        TearDown();
    }
}

TEST_F(RangeTest, EightTasksInsideOneRangeAreLinked)
{
    ASSERT_NO_FATAL_FAILURE(openTheDialog(12));
    ASSERT_NO_FATAL_FAILURE(chooseTab(TForm2::SortingTab));
    tick(dialog().linkButton());
    ASSERT_TRUE(dialog().linkButton()->isChecked());
    ASSERT_TRUE(dialog().stripScroll()->isVisible());
    dialog().stripScroll()->setValue(4); // the strip shows tasks 4 to 11
    clickTask(4);
    clickTask(11);
    // Two clicks mark the ends and all tasks between them join. Each link is the place in the
    // group, counted from 1: task 4 gets 1, task 11 gets 8.
    for (int t = 4; t <= 11; ++t) EXPECT_EQ(dialog().links()[static_cast<std::size_t>(t)], t - 3);
    // A click on a linked task does nothing.
    clickTask(6);
    EXPECT_EQ(dialog().links()[6], 3);
    ASSERT_NO_FATAL_FAILURE(chooseTab(TForm2::SettingsTab));
    ASSERT_NO_FATAL_FAILURE(pressOk());
    const TTestSettings s = savedSettings(12);
    // The neighbours 3 and 12 lie just outside the group and stay at 0, which means unlinked.
    EXPECT_EQ(s.links[3], 0);
    EXPECT_EQ(s.links[4], 1);
    EXPECT_EQ(s.links[11], 8);
    EXPECT_EQ(s.links[12], 0);
}

TEST_F(RangeTest, AGroupAcrossARangeEndIsRefused)
{
    ASSERT_NO_FATAL_FAILURE(openTheDialog(12));
    ASSERT_NO_FATAL_FAILURE(typeRanges({{"1", "6"}, {"7", "12"}}));
    tick(dialog().linkButton());
    ASSERT_TRUE(dialog().linkButton()->isChecked());
    dialog().stripScroll()->setValue(3);
    // Task 5 is in the range 1-6 and task 8 in 7-12, so the group would cross the border and no
    // link may be set.
    clickTask(5);
    clickTask(8);
    EXPECT_EQ(dialog().links(), (std::array<int, kMaxTasks + 1>{}));
    // The pending task was forgotten: the next two clicks make a group.
    clickTask(7);
    clickTask(9);
    EXPECT_EQ(dialog().links()[7], 1);
    // Task 9 is third after 7 and 8. Had 5 or 8 still been pending, the click on 7 would have been
    // taken as a second end.
    EXPECT_EQ(dialog().links()[9], 3);
    keepScreenshot(dialog().grab().toImage(), "settings_links");
    click(dialog().clearLinksButton());
    EXPECT_EQ(dialog().links(), (std::array<int, kMaxTasks + 1>{}));
}

// ---- help ---------------------------------------------------------------------------

TEST_F(TeacherTest, TheHelpTitlesStandOutByTheirLines)
{
    ASSERT_NO_FATAL_FAILURE(openTheDialog());
    ASSERT_NO_FATAL_FAILURE(chooseTab(TForm2::HelpTab));
    QTextDocument* doc = dialog().helpBox()->document();
    EXPECT_EQ(doc->blockCount(), 114);
    struct Line {
        int number;
        const char* text;
        QColor colour;
        bool underline;
        int points;
    };
    const Line lines[] = {
        {1, "УСТАНОВКИ", QColor(0, 0, 128), false, 12},     {67, "ОЦІНЮВАННЯ", QColor(0, 0, 128), false, 12},
        {91, "СОРТУВАННЯ", QColor(0, 0, 128), false, 12},   {3, "Режими роботи:", QColor(0, 128, 0), true, 12},
        {39, "Контроль:", QColor(0, 128, 0), true, 12},     {102, "ЗАПУСКІВ:  ", QColor(0, 128, 0), false, 0},
        {108, "ПАРОЛЬ: ", QColor(255, 0, 0), false, 0},
    };
    for (const Line& l : lines) {
        SCOPED_TRACE(l.number);
        const QTextBlock block = doc->findBlockByNumber(l.number - 1);
        EXPECT_EQ(block.text(), QString::fromUtf8(l.text));
        const QTextCharFormat f = block.begin().fragment().charFormat();
        EXPECT_EQ(f.foreground().color(), l.colour);
        EXPECT_EQ(f.fontWeight(), QFont::Bold);
        EXPECT_EQ(f.fontUnderline(), l.underline);
        if (l.points > 0) {
            EXPECT_DOUBLE_EQ(f.fontPointSize(), l.points * form().layout().s) << "grown with the screen";
        }
    }
    // Plain text elsewhere.
    EXPECT_NE(doc->findBlockByNumber(4).begin().fragment().charFormat().fontWeight(), QFont::Bold);
}

} // namespace

namespace {

TEST_F(TeacherTest, ClosingTheDialogWritesNothingAndGivesTheCaptionBack)
{
    ASSERT_NO_FATAL_FAILURE(openTheDialog());
    const Text before = files::read(testFolder / "Config.ini").value();
    EXPECT_EQ(caption(MenuCaption::Settings)->state(), CaptionState::Highlighted);
    // Changes the work mode first, so that Escape has an edit to throw away; the file must then be
    // identical to the copy read before.
    QTest::keyClick(dialog().modeButton(TWorkMode::Hint), Qt::Key_Space);
    QTest::keyClick(&dialog(), Qt::Key_Escape);
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_EQ(caption(MenuCaption::Settings)->state(), CaptionState::Enabled);
    EXPECT_EQ(files::read(testFolder / "Config.ini").value(), before);
}

} // namespace

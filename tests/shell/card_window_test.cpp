// The registration card on the main window: a pupil types the name with the
// keyboard or picks it from the class list, chooses the class with the
// mouse, presses OK and works through the test; the results carry the name.
#include "main_window_fixture.h"
#include "admin/appearance_dialog.h"
#include "content/test_settings.h"
#include "platform/font_catalogue.h"
#include "results/general_results_file.h"
#include "results/monitor_file.h"
#include "support/entry_tasks.h"
#include "support/school_lists.h"
#include "views/entry/entry_lines.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace {

class CardWindowTest : public MainWindowTest {
protected:
    // Left empty so that the fixture's own set-up does not run: each test first has to put its
    // settings and class lists in place and then starts the program itself.
    void SetUp() override {}

    // A one-task control work that asks for the card; the general results
    // go to "Журнал". Lists: class lists of 10-А in use.
    void startWith(bool lists)
    {
        folder = makeTempFolder("card");
        TTestSettings s = runSettings(1, TWorkMode::ControlWork);
        // This setting makes the OK click below bring up the card before the run begins.
        s.personification = true;
        testFolder = installTest(folder, kSet, kTest, {singleChoiceTask("Скільки буде 2 + 2?", {"4", "5", "3"})}, s);
        std::filesystem::create_directories(folder / "Decor");
        // Written before the program starts. The name given here becomes the file
        // REZULT/Журнал.Db, which expectRecorded reads.
        ASSERT_TRUE(files::writeAtomic(folder / "Decor" / "decorU.ini", cpText("[результати]\r\nComboBox3=Журнал\r\n")));
        if (lists) {
            installClassLists(folder, {schoolClass(10, "А", {"Петренко Іван Іванович", "Коваль Олена"})});
            chooseListClass(folder, true, 10, "А");
        }
        ASSERT_NO_FATAL_FAILURE(startTheProgram());
        ASSERT_NO_FATAL_FAILURE(waitForTheMenu());
        ASSERT_NO_FATAL_FAILURE(openTheTest());
        click(form().Image10());
        ASSERT_TRUE(waitUntil([this] { return p().run.cardShown; }));
    }

    CardPanel& card() { return shell->stage().cardPanel(); }
    void engineAct(const PupilAct& act) { shell->engine().act(act); }

    // OK on the task on screen, the icon clicked: the run is recorded.
    void runTheRestAndRecord()
    {
        ASSERT_TRUE(waitUntil([this] { return p().run.okLit(); }));
        click(form().Image10());
        ASSERT_TRUE(waitUntil([this] { return p().run.endAnimationTicks >= FlowerDiagram::kFirstSpinTick; }, 5000));
        click(form().PaintBox2(), iconCentre());
        ASSERT_TRUE(waitUntil([this] { return resultFiles(testFolder) == 1 && p().run.position == 0; }, 3000));
    }

    // Scales the points with the window's layout before turning them into pixels, so the expected
    // font size follows the size of the window.
    int namePixels(int points) { return FontCatalogue::pixelsOfPoints(form().layout().size(points)); }

    // Opens the drop-down with its arrow and clicks the line.
    void choose(CardDropDown* d, const QString& line)
    {
        // Only the arrow is clicked, since that is the part of the drop-down that opens the list.
        click(d, d->arrowRect().center());
        ASSERT_TRUE(d->listOpen());
        const auto items = d->list()->findItems(line, Qt::MatchExactly);
        // Exactly one line may match, otherwise the click below could land on the wrong one.
        ASSERT_EQ(items.size(), 1);
        // The line must be scrolled into view first; the rectangle of a hidden line lies outside
        // the viewport and the click would miss it.
        d->list()->scrollToItem(items[0]);
        QTest::mouseClick(d->list()->viewport(), Qt::LeftButton, {}, d->list()->visualItemRect(items[0]).center());
        EXPECT_FALSE(d->listOpen());
    }

    // OK, the one task answered, the icon clicked: the run is recorded.
    void runAndRecord()
    {
        click(form().Image10());
        // The position turns to 1 when the task comes up, but an answer counts only once the task
        // area is unlocked, so both are awaited.
        ASSERT_TRUE(waitUntil([this] { return p().run.position == 1 && !p().run.taskAreaLocked; }));
        EXPECT_FALSE(card().nameField()->isVisible());
        EXPECT_FALSE(card().classNumber()->isVisible());
        ASSERT_NO_FATAL_FAILURE(answerRight());
        // The icon is clicked only after the closing animation has reached its first spin tick.
        ASSERT_TRUE(waitUntil([this] { return p().run.endAnimationTicks >= FlowerDiagram::kFirstSpinTick; }, 3000));
        click(form().PaintBox2(), iconCentre());
        // Two signs together show the end of the run: a result file exists and the position has
        // gone back to 0.
        ASSERT_TRUE(waitUntil([this] { return resultFiles(testFolder) == 1 && p().run.position == 0; }, 3000));
    }

    // The name must reach three places: the test's own result file, the monitor file and the
    // general results. The class is checked in the first and the last of them.
    void expectRecorded(const std::string& name, const std::string& klass)
    {
        const auto lines = theResultFile();
        ASSERT_GE(lines.size(), 13u);
        EXPECT_EQ(lines[11], cpText(name));
        EXPECT_EQ(lines[12], cpText(klass));
        const auto monitoring = readMonitorGroups(files::read(testFolder / "Monitor.dm").value(), 1);
        ASSERT_EQ(monitoring.size(), 1u);
        EXPECT_EQ(monitoring[0].pupilName, cpText(name));
        const auto general = readGeneralResultGroups(files::read(folder / "REZULT" / "Журнал.Db").value());
        ASSERT_EQ(general.size(), 1u);
        EXPECT_EQ(general[0].summary.pupilName, cpText(name));
        EXPECT_EQ(general[0].summary.pupilClass, cpText(klass));
    }
};

TEST_F(CardWindowTest, APupilTypesTheNameAndChoosesTheClass)
{
    ASSERT_NO_FATAL_FAILURE(startWith(false));
    CardNameField* field = card().nameField();
    ASSERT_TRUE(field->isVisible());
    EXPECT_EQ(form().focusWidget(), field);
    EXPECT_TRUE(p().run.okLit());
    EXPECT_EQ(caption(MenuCaption::Test)->state(), CaptionState::Disabled);
    EXPECT_TRUE(card().classNumber()->isVisible() && card().classNumber()->arrowEnabled());

    shell->stage().setLanguage(InputLanguage::English);
    click(field);
    EXPECT_EQ(shell->stage().language(), InputLanguage::Ukrainian);
    typeKeys(field, QString::fromUtf8(" пет"));
    EXPECT_EQ(field->text(), QString::fromUtf8("Пет"));
    EXPECT_FALSE(p().run.okEnabled);
    click(form().Image10());
    QTest::qWait(50);
    EXPECT_EQ(p().run.position, 0) << "three characters do not start the run";
    typeKeys(field, QString::fromUtf8("ренко  іван"));
    EXPECT_EQ(field->text(), QString::fromUtf8("Петренко Іван"));
    EXPECT_TRUE(p().run.okEnabled);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(field, &enter);
    EXPECT_EQ(field->text(), QString::fromUtf8("Петренко Іван"));

    // The class lists take the mouse only.
    typeKeys(card().classNumber(), QStringLiteral("7"));
    EXPECT_EQ(card().classNumber()->text(), QString());
    ASSERT_NO_FATAL_FAILURE(choose(card().classNumber(), QStringLiteral("10")));
    ASSERT_NO_FATAL_FAILURE(choose(card().classLetter(), QString::fromUtf8("А")));
    EXPECT_EQ(card().classNumber()->text(), QStringLiteral("10"));
    EXPECT_EQ(p().run.pupilClass, cpText("10-А"));

    ASSERT_NO_FATAL_FAILURE(runAndRecord());
    expectRecorded("Петренко Іван", "10-А");
}

// The name's font follows "За списком" as the settings were read, at the
// start and after the options' OK, even where the class has no list and
// the name is typed.
TEST_F(CardWindowTest, TheNameFontFollowsTheClassListSettingInForce)
{
    folder = makeTempFolder("card");
    TTestSettings s = runSettings(1, TWorkMode::ControlWork);
    s.personification = true;
    testFolder = installTest(folder, kSet, kTest, {singleChoiceTask("?", {"4", "5"})}, s);
    installClassLists(folder, {schoolClass(10, "А", {"Петренко Іван Іванович"})});
    // The setting starts switched off, so the smaller font at the end can come only from the
    // change made while the program runs.
    chooseListClass(folder, false, 10, "А");
    ASSERT_NO_FATAL_FAILURE(startTheProgram());
    ASSERT_NO_FATAL_FAILURE(waitForTheMenu());

    chooseListClass(folder, true, 11, "Б"); // on, for a class without a list
    // The signal stands in for OK in the dialog, which is never opened here; the settings file was
    // already changed by the line above.
    emit shell->appearanceDialog().applied();
    ASSERT_TRUE(waitUntil([this] { return p().appearance.byList; }));
    ASSERT_NO_FATAL_FAILURE(waitForThePresentation());
    ASSERT_NO_FATAL_FAILURE(openTheTest());
    click(form().Image10());
    ASSERT_TRUE(waitUntil([this] { return p().run.cardShown; }));
    ASSERT_TRUE(card().nameField()->isVisible()) << "no list for 11-Б: the name is typed";
    // 12 points although the name is typed: the setting decides the size, not the kind of field.
    // With the setting off the same field has 14.
    EXPECT_EQ(card().nameField()->font().pixelSize(), namePixels(12));
}

TEST_F(CardWindowTest, WithoutClassListsTheNameFieldIsLarger)
{
    ASSERT_NO_FATAL_FAILURE(startWith(false));
    EXPECT_EQ(card().nameField()->font().pixelSize(), namePixels(14));
}

TEST_F(CardWindowTest, WithClassListsThePupilPicksTheName)
{
    ASSERT_NO_FATAL_FAILURE(startWith(true));
    EXPECT_FALSE(card().nameField()->isVisible());
    ASSERT_TRUE(card().pupilList()->isVisible());
    EXPECT_EQ(card().pupilList()->font().pixelSize(), namePixels(12));
    // The class is filled in from the settings, which is why its arrow has nothing to open.
    EXPECT_EQ(card().classNumber()->text(), QStringLiteral("10"));
    EXPECT_EQ(card().classLetter()->text(), QString::fromUtf8("А"));
    click(card().classNumber(), card().classNumber()->arrowRect().center());
    EXPECT_FALSE(card().classNumber()->listOpen()) << "the class arrows are off with class lists";
    ASSERT_NO_FATAL_FAILURE(choose(card().pupilList(), QString::fromUtf8("Петренко Іван Іванович")));
    EXPECT_EQ(card().pupilList()->text(), QString::fromUtf8("Петренко Іван Іванович"));
    EXPECT_TRUE(p().run.okEnabled);
    ASSERT_NO_FATAL_FAILURE(runAndRecord());
    // A name picked from the list is recorded as surname and initials, while a typed name is
    // recorded as it was typed.
    expectRecorded("Петренко І.І.", "10-А");
}

// The next pupil starts in Ukrainian, whatever the pupil before chose: the
// card sets the keys and the selector back, and so does a click into its field.
TEST_F(CardWindowTest, TheNextPupilStartsInUkrainian)
{
    folder = makeTempFolder("card");
    TTestSettings s = runSettings(1, TWorkMode::Training);
    s.personification = true;
    testFolder = installTest(folder, kSet, kTest, {entryTask("Англійською.", {{"кіт", {"cat"}}})}, s);
    ASSERT_NO_FATAL_FAILURE(startTheProgram());
    ASSERT_NO_FATAL_FAILURE(waitForTheMenu());
    ASSERT_NO_FATAL_FAILURE(openTheTest());
    click(form().Image10());
    ASSERT_NO_FATAL_FAILURE(fillInTheCard(QString::fromUtf8("Петренко Іван")));
    click(form().Image10());
    ASSERT_TRUE(waitUntil([this] { return p().run.position == 1 && !p().run.taskAreaLocked; }));
    // The first pupil types in English.
    engineAct({ActKind::Language, 0, static_cast<int>(InputLanguage::English), {}});
    EXPECT_EQ(shell->stage().entryLines().selectorPanel()->text(), QString::fromLatin1(" EN"));
    shell->stage().entryLines().line(1)->setText(QStringLiteral("cat"));
    ASSERT_NO_FATAL_FAILURE(runTheRestAndRecord());

    // The next pupil: the card of the test opened again.
    ASSERT_NO_FATAL_FAILURE(openTheTest());
    click(form().Image10());
    ASSERT_TRUE(waitUntil([this] { return p().run.cardShown; }));
    EXPECT_EQ(p().inputLanguage, InputLanguage::Ukrainian);
    EXPECT_EQ(shell->stage().language(), InputLanguage::Ukrainian);
    // A click into the field after another choice sets it back as well.
    engineAct({ActKind::Language, 0, static_cast<int>(InputLanguage::Russian), {}});
    click(card().nameField());
    EXPECT_EQ(p().inputLanguage, InputLanguage::Ukrainian);
    typeKeys(card().nameField(), QString::fromUtf8("Коваль Олена"));
    click(form().Image10());
    ASSERT_TRUE(waitUntil([this] { return p().run.position == 1 && !p().run.taskAreaLocked; }));
    EXPECT_EQ(shell->stage().entryLines().selectorPanel()->text(), QString::fromLatin1(" UK"));
    EXPECT_EQ(shell->stage().language(), InputLanguage::Ukrainian);
}

} // namespace

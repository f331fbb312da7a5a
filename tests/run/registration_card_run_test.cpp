// The registration card in a run: asked by the first OK of a test that
// wants it, filled through the card's acts, then the run with the name.
#include "core/cp1251.h"
#include "core/files.h"
#include "results/general_results_file.h"
#include "results/outbox.h"
#include "results/result_recorder.h"
#include "run/registration_card.h"
#include "support/run_harness.h"
#include "support/school_lists.h"
#include <gtest/gtest.h>

namespace {

// Settings under which the first OK of the run shows the card instead of task 1.
TTestSettings withCard(int n, TWorkMode mode = TWorkMode::Training)
{
    TTestSettings s = runSettings(n, mode);
    s.personification = true;
    return s;
}

// Sends the whole content of the field after each key, as the card does, not the single letter.
// For "Іва" the acts carry "І", "Ів" and "Іва". Each call begins with an empty field, so a second
// call replaces the earlier name instead of adding to it.
void typeIntoCard(RunHarness& h, const std::string& utf8)
{
    const TypedName typed = typeName(cpText(utf8));
    Text field;
    for (char c : typed.text) {
        field.push_back(c);
        h.act({ActKind::CardName, 0, 0, field});
    }
}

// Expects a run whose last task is answered. The click on the mode icon writes the results, and
// the clock is moved on before and after it so that the timed steps around it can run.
void record(RunHarness& h)
{
    h.advanceMs(1000);
    h.engine().modeIconClick();
    h.advanceMs(1000);
}

TEST(RegistrationCardRun, TheFirstOkAsksForTheCard)
{
    RunHarness h(singleChoiceTasks(2), withCard(2));
    h.start();
    EXPECT_TRUE(h.stage().played("see"));
    EXPECT_EQ(h.stage().lastRendered(), cpText("____Заповніть¶ _реєстраційну¶ ____картку:"));
    ASSERT_TRUE(h.stage().card.shown);
    EXPECT_FALSE(h.stage().card.fields.classLists);
    // The look of the button and the permission to go on are separate: OK is drawn as on while
    // okEnabled stays false until the name is long enough.
    EXPECT_EQ(h.stage().okLook, OkLook::On);
    EXPECT_FALSE(h.run().okEnabled);
    for (MenuCaption m : {MenuCaption::Test, MenuCaption::Settings, MenuCaption::Result})
        EXPECT_FALSE(h.stage().menu[m]);
    EXPECT_EQ(h.run().position, 0);
    EXPECT_FALSE(h.clock().isActive(TimerId::RunClock)) << "the clock waits for the run";

    typeIntoCard(h, "Іва");
    EXPECT_FALSE(h.run().okEnabled) << "three characters do not start the run";
    // Pressing OK with a short name changes nothing: the position stays 0 and the card stays open.
    h.pressOk();
    EXPECT_EQ(h.run().position, 0);
    EXPECT_TRUE(h.stage().card.shown);

    // Four characters are enough, and typeName has made the first letter a capital before the
    // field is sent.
    typeIntoCard(h, "іван");
    EXPECT_TRUE(h.run().okEnabled);
    EXPECT_EQ(h.run().pupilName, cpText("Іван"));
    h.pressOk();
    EXPECT_FALSE(h.stage().card.shown);
    ASSERT_TRUE(h.presenting());
    EXPECT_EQ(h.stage().banner, cpText("Іван"));
    EXPECT_TRUE(h.clock().isActive(TimerId::RunClock));
}

TEST(RegistrationCardRun, TheCardTakesOnlyWhatItsFieldsCanHold)
{
    RunHarness h(singleChoiceTasks(2), withCard(2));
    h.start();
    // A leading blank, a small first letter, two blanks in a row and 24 characters. A text the
    // field could not hold is refused whole, not corrected, so the name stays empty.
    for (const char* refused : {" Іван", "петро", "Іван  Петро", "Абвгдежзийклмнопрстуфхцш"}) {
        SCOPED_TRACE(refused);
        h.act({ActKind::CardName, 0, 0, cpText(refused)});
        EXPECT_FALSE(h.run().okEnabled);
        EXPECT_TRUE(h.run().pupilName.empty());
    }
    // The list and a class of no card.
    h.act({ActKind::CardPupil, 0, 0, cpText("Коваль Олена")});
    EXPECT_TRUE(h.run().pupilName.empty());
    h.act({ActKind::CardClass, 0, 13, ""});
    EXPECT_TRUE(h.run().pupilClass.empty());
    // The letter is joined with a hyphen. The next act without a letter replaces the whole class,
    // so "10-А" becomes "10" and no old letter is left.
    h.act({ActKind::CardClass, 0, 10, cpText("А")});
    EXPECT_EQ(h.run().pupilClass, cpText("10-А"));
    h.act({ActKind::CardClass, 0, 10, ""});
    EXPECT_EQ(h.run().pupilClass, "10");
}

TEST(RegistrationCardRun, NoCardOnTheSecondRunOfTheSameOpening)
{
    RunHarness h(singleChoiceTasks(1), withCard(1));
    h.start();
    typeIntoCard(h, "Петренко");
    h.pressOk();
    h.answerRight();
    record(h);
    // The recording closed the test; opening it again asks for the card again.
    EXPECT_EQ(h.stage().card.timesShown, 1);
    ASSERT_TRUE(h.engine().openTest("Test").opened());
    h.settle();
    // Opening the test again clears the name and class of the last pupil but still wants the card,
    // so the count goes from 1 to 2.
    EXPECT_TRUE(h.program().settings.personification);
    EXPECT_TRUE(h.run().pupilName.empty() && h.run().pupilClass.empty());
    h.start();
    EXPECT_EQ(h.stage().card.timesShown, 2);
}

TEST(RegistrationCardRun, ACreditRestartKeepsTheCardFilled)
{
    RunHarness h(singleChoiceTasks(2), withCard(2, TWorkMode::Credit));
    h.start();
    typeIntoCard(h, "Петренко");
    h.pressOk();
    // In credit mode one wrong answer ends the attempt. The next OK goes straight to attempt 2
    // with the name kept, so the card is still counted as shown once.
    h.answerWrong();
    EXPECT_EQ(h.stage().lastRendered(), cpText("Спроба невдала"));
    h.advanceSeconds(2);
    ASSERT_TRUE(h.run().okEnabled);
    h.pressOk();
    EXPECT_EQ(h.stage().card.timesShown, 1);
    ASSERT_TRUE(h.presenting());
    EXPECT_EQ(h.run().attempts, 2);
    EXPECT_EQ(h.run().pupilName, cpText("Петренко"));
}

// A card filled from class lists. The lists are written into the harness's folder, so the harness
// is made first and the registration is loaded by hand once the files are there. Each test starts
// the run only after that.
class ListRegistration : public ::testing::Test {
protected:
    void SetUp() override
    {
        h = std::make_unique<RunHarness>(singleChoiceTasks(1), withCard(1, TWorkMode::ControlWork));
        installClassLists(h->folder(), {schoolClass(10, "А", {"Петренко Іван Іванович", "Коваль Олена", "Бут"})});
        chooseListClass(h->folder(), true, 10, "А");
        h->program().registration = loadClassRegistration(h->folder(), nullptr);
    }
    std::unique_ptr<RunHarness> h;
};

TEST_F(ListRegistration, ThePupilChoosesFromTheList)
{
    h->start();
    const CardFields& f = h->stage().card.fields;
    ASSERT_TRUE(f.classLists);
    EXPECT_EQ(f.classNumber, 10);
    EXPECT_EQ(f.classLetter, cpText("А"));
    EXPECT_EQ(f.pupils.size(), 3u);
    // The class is already set when the card opens, since it comes from the chosen list and not
    // from the pupil.
    EXPECT_EQ(h->run().pupilClass, cpText("10-А"));

    // With the lists, the class arrows are off and no name is typed.
    h->act({ActKind::CardClass, 0, 5, cpText("Б")});
    h->act({ActKind::CardName, 0, 0, cpText("Шевчук")});
    EXPECT_EQ(h->run().pupilClass, cpText("10-А"));
    EXPECT_TRUE(h->run().pupilName.empty());

    // The line is in the list and may be chosen, but its name is below the four characters that OK
    // needs.
    h->act({ActKind::CardPupil, 0, 0, cpText("Бут")});
    EXPECT_FALSE(h->run().okEnabled) << "a three-letter line cannot start the run";
    // The recorded name is the shortened form of the line: surname and initials. A later choice
    // replaces an earlier one.
    h->act({ActKind::CardPupil, 0, 0, cpText("Коваль Олена")});
    EXPECT_TRUE(h->run().okEnabled);
    EXPECT_EQ(h->run().pupilName, cpText("Коваль О."));
    h->act({ActKind::CardPupil, 0, 0, cpText("Петренко Іван Іванович")});
    EXPECT_EQ(h->run().pupilName, cpText("Петренко І.І."));
}

TEST_F(ListRegistration, TheResultsCarryNameAndClass)
{
    ResultOptions options;
    options.generalFileName = cpText("Журнал");
    options.sendToServer = true;
    NoResultSender noSending;
    ResultRecorder results(noSending);
    RecordedMessages messages;
    EngineResultRecorder recorder(results, h->stage().ports(), messages, options);
    // Set before the run starts, so that the icon click in record() writes real files that can be
    // read back.
    h->engine().setRecorder(&recorder);

    h->start();
    h->act({ActKind::CardPupil, 0, 0, cpText("Петренко Іван Іванович")});
    h->pressOk();
    h->answerRight();
    record(*h);
    const RecordOutcome& out = recorder.lastOutcome();
    ASSERT_TRUE(out.resultFileWritten && out.generalWritten && out.messageQueued);

    const Text rez = files::read(h->folder() / "Base_U" / "Set" / "Test" / (out.resultName + ".rez")).value();
    // The line ends on both sides make this match two whole neighbouring lines, name and then
    // class, not parts of longer ones.
    EXPECT_NE(rez.find(cpText("\r\nПетренко І.І.\r\n10-А\r\n")), Text::npos);
    const auto groups =
        readGeneralResultGroups(files::read(generalResultsPath(h->folder(), options)).value());
    // One run adds one group and queues one message, and both carry the same name and class as the
    // result file.
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].summary.pupilName, cpText("Петренко І.І."));
    EXPECT_EQ(groups[0].summary.pupilClass, cpText("10-А"));
    const auto waiting = Outbox(outboxFolder(h->folder())).waiting();
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_NE(files::read(waiting[0]).value().find(cpText("\r\nПетренко І.І.\r\n10-А\r\n")), Text::npos);
}

} // namespace

// A registered pupil takes one task of every format in the real main window,
// with the mouse and the keyboard as a pupil uses them: the answer windows,
// the letter boxes, the symbol keyboard, the swaps, the fill-in boxes and an
// answer line typed in Ukrainian on the keys of a US desktop. The run ends in
// its result files and one message kept by sot-journal on 127.0.0.1.
#include "formats/restoration/restoration_format.h"
#include "main_window_fixture.h"
#include "pupil_order_and_fill_in.h"
#include "results/general_results_file.h"
#include "views/matching/letter_box.h"
#include "support/completion_tasks.h"
#include "support/entry_tasks.h"
#include "support/journal_process.h"
#include "support/matching_tasks.h"
#include "support/restoration_tasks.h"
#include "support/sequence_tasks.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {

// SetUp installs a test with six tasks, one of each format, and starts the journal and then the
// program. Each answer helper works on the current task and leaves it ready to be confirmed;
// answerTheTaskOnScreen picks the helper by format, confirms with Image10 and waits for the run to
// move on.
class EveryFormatWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        folder = makeTempFolder("every");
        // The port is chosen first because install.ini and the journal process must both be given
        // the same one.
        port = freePort();
        const std::vector<TTestTask> tasks = {
            singleChoiceTask("Скільки буде 2 + 2?", {"4", "5", "3"}),
            matchingTask("Доберіть величину кута.", {{"гострий", "45°"}, {"прямий", "90°"}, {"тупий", "120°"}},
                         "400°"),
            restorationTask({"|a{b}c{d}e|"}, "bdq"),
            sequenceTask("Розташуйте за зростанням.", {"1", "2", "3", "4"}),
            completionTask("Доповніть.", "Київ ‹ столиця, а Львів ‹ місто.",
                           {{"—", "є", "був"}, {"велике", "мале", "нове"}}),
            entryTask("Як це українською?", {{"cat", {"кіт"}}}),
        };
        // The number of tasks is passed on so that the run covers all six; the loop in the test
        // counts on meeting each format.
        TTestSettings s = runSettings(static_cast<int>(tasks.size()), TWorkMode::ControlWork);
        s.personification = true;
        testFolder = installTest(folder, kSet, kTest, tasks, s);
        std::filesystem::create_directories(folder / "Decor");
        ASSERT_TRUE(files::writeAtomic(folder / "Decor" / "install.ini",
                                       "[install]\r\njournalPort=" + std::to_string(port) + "\r\n"));
        // The server's address is split into four sections, one number each. The word under
        // ComboBox3 is also the name of the general results file that the test reads at the end.
        // Both ini files are in place before the program starts.
        ASSERT_TRUE(files::writeAtomic(
            folder / "Decor" / "decorU.ini",
            cpText("[результати]\r\nComboBox3=Журнал\r\n[сервер]\r\nCheckBox6=1\r\n[Адрес1]\r\nEdit3.Text=127\r\n"
                   "[Адрес2]\r\nEdit4.Text=0\r\n[Адрес3]\r\nEdit5.Text=0\r\n[Адрес4]\r\nEdit6.Text=1\r\n")));
        journal = std::make_unique<JournalProcess>(port, folder / "journal");
        ASSERT_TRUE(journal->start());
        ASSERT_NO_FATAL_FAILURE(startTheProgram());
    }

    void TearDown() override
    {
        // The journal goes before the base fixture's teardown, as its store lies inside the folder
        // of this test.
        journal.reset();
        MainWindowTest::TearDown();
    }

    // Keys reach the control with the focus of the active window only.
    void activate()
    {
        QApplication::setActiveWindow(&form());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
    }

    // The right answer is found by its letter 'A', not by its place, so the helper works in
    // whatever order the answers stand on the screen.
    void answerChoice()
    {
        const TTestTask& t = p().currentTask();
        for (int k = 1; k <= t.count; ++k)
            if (t.letters[static_cast<std::size_t>(k)] == 'A')
                click(form().Image3(), shell->stage().answerWindow(k).center());
    }

    // Every concept gets its own counterpart from its letter box's list.
    void answerMatching()
    {
        MatchingPanel& panel = shell->stage().matchingPanel();
        ASSERT_TRUE(waitUntil([&panel] { return panel.letterBox(1) && panel.letterBox(1)->isVisible(); }, 5000));
        const TTestTask& t = p().currentTask();
        // The count includes the extra counterpart that belongs to no concept: 4 counterparts less
        // 1 leave 3 concepts, and only those have a letter box to fill.
        const int concepts = t.count - 1;
        for (int k = 1; k <= concepts; ++k) {
            // Concept k belongs to the counterpart with the k-th letter. For k = 2 the loop looks
            // for 'B', and the place j where it stands is the row to click in the list.
            int row = 0;
            for (int j = 1; j <= t.count; ++j)
                if (t.counterpartLetters[static_cast<std::size_t>(j)] == static_cast<unsigned char>('A' + k - 1))
                    row = j;
            LetterBox* box = panel.letterBox(k);
            click(box);
            LetterList* list = box->list();
            ASSERT_NE(list, nullptr);
            const QPoint at = list->rowRect(row).center();
            moveTo(list, at);
            click(list, at);
        }
    }

    // The keys of the expected symbols, each once the pointer stands at its gap.
    void answerRestoration()
    {
        RestorationPanel& panel = shell->stage().restorationPanel();
        FormatContext c = engine().context();
        // The format itself turns the answer "bd" into acts, one for each gap, and key.index then
        // leads to the rectangle of that symbol on the keyboard picture. The third expected
        // symbol, q, fills no gap.
        const std::vector<PupilAct> keys = engine().currentFormat().actsForAnswer(c, cpText("bd"));
        ASSERT_EQ(keys.size(), 2u);
        // A key pressed while the pointer still travels is refused: press
        // again until the gap takes it.
        for (const PupilAct& key : keys) {
            const AreaRect r = panel.picture().geometry().key(key.index);
            const int before = p().run.itemsCounted;
            // The condition clicks as well as tests, so each poll is a new attempt unless the task
            // area is locked. The count is compared right after the click, so a key taken at once
            // ends the wait without being pressed twice.
            ASSERT_TRUE(waitUntil(
                [&] {
                    if (!p().run.taskAreaLocked) click(form().Image3(), QPoint(r.left + r.width / 2, r.top + r.height / 2));
                    return p().run.itemsCounted > before;
                },
                5000));
        }
        // The last gap being counted is not yet the end: the answer may become ready a little
        // later, and the caller asserts it without waiting.
        ASSERT_TRUE(waitUntil([this] { return p().run.answerReady; }, 5000));
    }

    // The Ukrainian "кіт" from the keys R, S and N of a US desktop.
    void answerEntry()
    {
        ASSERT_NO_FATAL_FAILURE(activate());
        QLineEdit* line = shell->stage().entryLines().line(1);
        line->setFocus();
        ASSERT_TRUE(waitUntil([line] { return line->hasFocus(); }));
        struct Key {
            quint32 keycode;
            int key;
            const char* text;
        };
        // The events carry the Latin text r, s and n, as a US desktop sends it. The expected
        // Cyrillic word can therefore not come from the event text; the line has to translate the
        // keys.
        for (const Key& k : {Key{27, Qt::Key_R, "r"}, Key{39, Qt::Key_S, "s"}, Key{57, Qt::Key_N, "n"}}) {
            QKeyEvent down(QEvent::KeyPress, k.key, Qt::NoModifier, k.keycode, 0, 0, QString::fromLatin1(k.text));
            QApplication::sendEvent(line, &down);
            QKeyEvent up(QEvent::KeyRelease, k.key, Qt::NoModifier, k.keycode, 0, 0, QString::fromLatin1(k.text));
            QApplication::sendEvent(line, &up);
        }
        EXPECT_EQ(line->text(), QString::fromUtf8("кіт"));
    }

    RunEngine& engine() { return shell->engine(); }

    void answerTheTaskOnScreen()
    {
        const TTaskFormat format = p().currentTask().format;
        switch (format) {
        case TTaskFormat::SingleChoice: ASSERT_NO_FATAL_FAILURE(answerChoice()); break;
        case TTaskFormat::Matching: ASSERT_NO_FATAL_FAILURE(answerMatching()); break;
        case TTaskFormat::Restoration: ASSERT_NO_FATAL_FAILURE(answerRestoration()); break;
        case TTaskFormat::Sequence: ASSERT_NO_FATAL_FAILURE(putInOrder(*shell, p())); break;
        // One letter for each of the two blanks.
        case TTaskFormat::Completion: ASSERT_NO_FATAL_FAILURE(fillIn(*shell, p(), "AA")); break;
        case TTaskFormat::DirectEntry: ASSERT_NO_FATAL_FAILURE(answerEntry()); break;
        default: FAIL() << "no task of this format in the test";
        }
        ASSERT_TRUE(p().run.answerReady) << "format " << static_cast<int>(format);
        // The position is kept before the click, since the wait below recognises the next task by
        // its change.
        const int position = p().run.position;
        click(form().Image10());
        ASSERT_TRUE(waitUntil(
            [this, position] {
                // Between tasks the position must change and the task area be unlocked, or the
                // next helper would act too early. After the last task the position passes the
                // count, 7 against 6, and the lock no longer matters.
                return (p().run.position != position && !p().run.taskAreaLocked) ||
                       p().run.position > p().taskCount();
            },
            5000))
            << "format " << static_cast<int>(format);
    }

    quint16 port = 0;
    std::unique_ptr<JournalProcess> journal;
};

TEST_F(EveryFormatWindowTest, ARegisteredPupilAnswersEveryFormatAndTheJournalKeepsTheRun)
{
    ASSERT_NO_FATAL_FAILURE(waitForTheMenu());
    ASSERT_NO_FATAL_FAILURE(openTheTest());
    click(form().Image10()); // the card is asked for
    ASSERT_NO_FATAL_FAILURE(fillInTheCard(QString::fromUtf8("Петренко Іван")));
    ASSERT_NO_FATAL_FAILURE(startTheRun());

    std::set<TTaskFormat> met;
    while (p().run.position >= 1 && p().run.position <= p().taskCount()) {
        met.insert(p().currentTask().format);
        // A failed assertion inside the helper only leaves the helper. Without this wrapper the
        // loop would go on with the same task and might never end.
        ASSERT_NO_FATAL_FAILURE(answerTheTaskOnScreen());
    }
    // The set drops duplicates, so six entries from six tasks prove that no format was missed or
    // came twice.
    EXPECT_EQ(met.size(), 6u);

    // The click that closes the run is held back until the end animation has reached its first
    // spin. Position 0 then shows that the run is over.
    ASSERT_TRUE(waitUntil([this] { return p().run.endAnimationTicks >= FlowerDiagram::kFirstSpinTick; }, 3000));
    click(form().PaintBox2(), iconCentre());
    ASSERT_TRUE(waitUntil([this] { return p().run.position == 0; }, 3000));

    // The interactive result file: every task done, no error, the pupil.
    ASSERT_EQ(resultFiles(testFolder), 1);
    const auto lines = theResultFile();
    // The highest line read below is number 11, so at least 12 must exist before any is indexed.
    ASSERT_GE(lines.size(), 12u);
    EXPECT_EQ(lines[1], Text(1, '\x02')) << "a control work";
    EXPECT_EQ(lines[2], "6");
    EXPECT_EQ(lines[3], "6");
    EXPECT_EQ(lines[5], "13"); // 1 + 3 concepts + 2 gaps + 4 elements + 2 blanks + 1 line
    EXPECT_EQ(lines[8], "0");
    EXPECT_EQ(lines[11], cpText("Петренко Іван"));
    EXPECT_EQ(p().score.score, 120);

    EXPECT_TRUE(std::filesystem::exists(testFolder / "Monitor.dm"));
    const auto general = files::read(folder / "REZULT" / "Журнал.Db");
    ASSERT_TRUE(general.has_value());
    EXPECT_NE(general->find(cpText("Петренко Іван")), Text::npos);

    // One message reaches the journal, and the outbox is empty again.
    const auto messages = folder / "journal" / "messages";
    // The folder may not exist until the first message arrives, so its existence is tested before
    // it is listed. The journal's own error output is shown if nothing comes within 10 seconds.
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(messages) && files::regularFiles(messages).size() == 1; },
                          10000))
        << journal->errors().toStdString();
    const Text message = files::read(messages / files::regularFiles(messages).front()).value();
    EXPECT_NE(message.find(cpText("Петренко Іван")), Text::npos);
    // The outbox gets a wait of its own, because the message can be stored by the journal before
    // the program has removed its copy.
    ASSERT_TRUE(waitUntil([&] { return files::regularFiles(folder / "REZULT" / "outbox").empty(); }, 10000));
}

} // namespace

// A pupil's run of a test of the bundled sample installation: the program is
// started on a copy of it, the set is chosen as the appearance file keeps it,
// and the test is taken through the menu, the answer windows and OK.
#include "main_window_fixture.h"
#include "pupil_order_and_fill_in.h"

#include "content/attachment_files.h"
#include "kit/verbs.h"
#include "run/result_review.h"
#include "views/entry/entry_lines.h"
#include "core/line_reader.h"
#include "shell/attachment_window.h"

#include <QLineEdit>
#include <QTextEdit>

#ifdef SOT_SAMPLE_SCHOOL

namespace {

class SampleRunTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        folder = makeTempFolder("sample");
        std::filesystem::copy(SOT_SAMPLE_SCHOOL, folder, std::filesystem::copy_options::recursive);
        const Text ini = cpText("[набор тестів]\r\nComboBox7=Математика\r\n");
        std::filesystem::create_directories(folder / "Decor");
        ASSERT_TRUE(files::writeAtomic(folder / "Decor" / "decorU.ini", ini));
        testFolder = folder / "Base_U" / "Математика" / "Дроби";
        // Results of earlier runs of the build's own copy are not this run's.
        for (const auto& f : files::regularFiles(testFolder))
            if (f.ends_with(".rez") || f == "Monitor.dm") std::filesystem::remove(testFolder / f);
        ASSERT_NO_FATAL_FAILURE(startTheProgram());
    }

    // Choice tasks: the windows of the correct variants; sequences swapped
    // into order, fill-ins chosen from their lists; the formats that come
    // later only show their text, and OK goes on.
    void answer()
    {
        const int position = p().run.position;
        const TTestTask& t = p().currentTask();
        const bool choice = t.format == TTaskFormat::SingleChoice || t.format == TTaskFormat::MultipleChoice ||
                            t.format == TTaskFormat::MultipleChoiceN;
        for (int k = 1; choice && k <= t.count; ++k)
            if (!t.correct[static_cast<std::size_t>(k)].empty())
                click(form().Image3(), shell->stage().answerWindow(k).center());
        // Typed answers: the first accepted answer of each line, key by key.
        for (int k = 1; t.format == TTaskFormat::DirectEntry && k <= t.count; ++k)
            for (QChar ch : QString::fromStdString(cp1251::toUtf8(t.answerTable[static_cast<std::size_t>(k)][1]))) {
                QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
                QApplication::sendEvent(shell->stage().entryLines().line(k), &key);
            }
        if (t.format == TTaskFormat::Sequence) {
            ASSERT_NO_FATAL_FAILURE(putInOrder(*shell, p()));
        }
        if (t.format == TTaskFormat::Completion) {
            ASSERT_NO_FATAL_FAILURE(fillIn(*shell, p(), std::string(static_cast<std::size_t>(t.blankCount), 'A')));
        }
        ASSERT_TRUE(waitUntil([this] { return p().run.okLit(); })) << "task " << position;
        click(form().Image10());
        ASSERT_TRUE(waitUntil([this, position] {
            return (p().run.position != position && !p().run.taskAreaLocked) || p().run.position > p().taskCount();
        }));
    }
};

TEST_F(SampleRunTest, APupilTakesTheFractionsTestOfTheSampleSet)
{
    ASSERT_NO_FATAL_FAILURE(waitForTheMenu());
    EXPECT_EQ(p().sets.setName, "Математика");
    ASSERT_NO_FATAL_FAILURE(chooseFromTheTestList("Дроби"));
    ASSERT_TRUE(waitUntil([this] { return p().testOpen() && p().run.okLit(); }));
    ASSERT_EQ(p().taskCount(), 8);
    click(form().Image10());
    ASSERT_NO_FATAL_FAILURE(fillInTheCard(QString::fromUtf8("Коваль О.")));
    click(form().Image10());
    ASSERT_TRUE(waitUntil([this] { return p().run.position == 1 && !p().run.taskAreaLocked; }));
    for (int t = 1; t <= 8; ++t) ASSERT_NO_FATAL_FAILURE(answer()) << "task " << t;

    ASSERT_TRUE(waitUntil([this] { return p().run.endAnimationTicks >= FlowerDiagram::kFirstSpinTick; }, 3000));
    click(form().PaintBox2(), iconCentre());
    ASSERT_TRUE(waitUntil([this] { return resultFiles(testFolder) == 1 && p().run.position == 0; }, 3000));

    const auto lines = theResultFile();
    ASSERT_GE(lines.size(), 15u);
    EXPECT_EQ(lines[0].substr(0, 1), "Y"); // the test's settings file says training
    EXPECT_EQ(lines[1], Text(1, '\x01'));
    EXPECT_EQ(lines[2], "8");
    EXPECT_EQ(lines[3], "8");
    // The five choice tasks: 1 + 2 + 1 + 2 + 1 items; the sequence 4, the
    // completion 2, the typed answer 1.
    EXPECT_EQ(lines[5], "14");
    EXPECT_EQ(lines[8], "0");
    EXPECT_EQ(lines[11], cpText("Коваль О."));
    EXPECT_EQ(p().score.score, 120);

    expectEveryPetalYellow(8);
}

// A text page shows its first line only: every page of the sample is one
// line, and the table of the equations test is a text shown whole.
TEST_F(SampleRunTest, EveryAttachmentOfTheSampleShowsAllOfIt)
{
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder / "Base_U")) {
        if (!entry.is_regular_file() || !entry.path().filename().string().starts_with("D")) continue;
        if (entry.path().extension() != ".txt") continue;
        const auto lines = splitLines(files::read(entry.path()).value());
        EXPECT_EQ(lines.size(), 1u) << entry.path();
    }
    const auto equations = folder / "Base_U" / "Математика" / "Рівняння";
    EXPECT_EQ(findAttachment(equations, 2).kind, AttachmentKind::Text);
    ASSERT_TRUE(shell->attachment().PrepareAttachment(equations, 2, form().geometry()));
    const QString shown = shell->attachment().textBox()->toPlainText();
    EXPECT_TRUE(shown.contains(QString::fromUtf8("корінь з 144  = 12"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QString::fromUtf8("Перевірка")));
}

// A recorded control work of the equations test (its tasks shuffled) read
// back: its task of two typed lines shows both lines as the pupil typed them.
TEST_F(SampleRunTest, TheReviewOfTheEquationsShowsBothTypedLines)
{
    shell.reset();
    const auto equations = folder / "Base_U" / "Математика" / "Рівняння";
    for (const auto& f : files::regularFiles(equations))
        if (f.ends_with(".rez") || f == "Monitor.dm") std::filesystem::remove(equations / f);
    std::FILE* out = std::tmpfile();
    ASSERT_EQ(kit::run({"key", equations.string()}, out, out), 0);
    std::rewind(out);
    std::string key;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, out)) > 0;) key.append(buf, n);
    std::fclose(out);
    const auto answers = folder / "answers.txt";
    ASSERT_TRUE(files::writeAtomic(answers, key));
    std::FILE* quiet = std::tmpfile();
    ASSERT_EQ(kit::run({"simulate", folder.string(), "Математика", "Рівняння", answers.string(), "--pupil",
                        "Тарас Мельник", "--seconds-per-task", "5"},
                       quiet, quiet),
              0);
    std::fclose(quiet);
    testFolder = equations;
    ASSERT_EQ(resultFiles(testFolder), 1);
    ASSERT_NO_FATAL_FAILURE(startTheProgram());
    ASSERT_NO_FATAL_FAILURE(waitForTheMenu());
    ASSERT_NO_FATAL_FAILURE(chooseFromTheTestList("Рівняння"));
    ASSERT_TRUE(waitUntil([this] { return p().testOpen(); }));
    hover(caption(MenuCaption::Result));
    click(caption(MenuCaption::Result));
    const std::string name = p().sets.results.names.front();
    QLabel* item = shell->dropDown().itemLabel(QString::fromStdString(name));
    ASSERT_NE(item, nullptr);
    hover(item);
    click(item);
    ASSERT_TRUE(waitUntil([&] { return p().sets.reviewedResult == name && !shell->review().displayStarting(); }));
    bool seen = false;
    for (int position = 1; position <= p().taskCount() && !seen; ++position) {
        click(form().Image5());
        ASSERT_TRUE(waitUntil([&] { return p().run.position == position && p().run.reviewing; })) << position;
        ASSERT_NO_FATAL_FAILURE(waitForThePresentation());
        if (p().task(p().order[static_cast<std::size_t>(position)]).format != TTaskFormat::DirectEntry) continue;
        seen = true;
        EntryLines& lines = shell->stage().entryLines();
        ASSERT_TRUE(lines.line(1)->isVisible());
        ASSERT_TRUE(lines.line(2)->isVisible());
        EXPECT_EQ(lines.line(1)->text(), QStringLiteral("8"));
        EXPECT_EQ(lines.line(2)->text(), QStringLiteral("100"));
        keepWindowPicture(form(), "review-equations-entry-1024");
    }
    EXPECT_TRUE(seen);
}

} // namespace

#endif

// sot-kit import of GIFT and Aiken files: every question type that has a
// task of ours becomes it and scores 120 with its key; the others are named
// with their lines and the exit status says so; a broken file writes nothing.
#include "kit/base64.h"
#include "kit/quiz_import.h"
#include "kit/markup_html.h"
#include "kit/quiz_markup.h"
#include "kit/quiz_steps.h"
#include "kit/test_source.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include "core/cp1251.h"
#include "core/files.h"
#include <fstream>

namespace {

// Every question type of GIFT, with escapes, comments and a category.
const char* kGift = R"(// Питання з природознавства, записані вручну.
$CATEGORY: $course$/top/Природознавство

::Вода:: Формула води H<sub>2</sub>O, а \{це\} речовина? {T}

::Столиця:: Яке місто — столиця України? {
  =Київ # правильно
  ~Львів
  ~Одеса
}

// the weights mark two correct answers
::Прості:: Позначте прості числа. {~%50%2 ~%50%3 ~%-100%4 ~%-100%9}

::Пари:: Доберіть столицю. {
  =Україна -> Київ
  =Польща -> Варшава
  = -> Мінськ
}

::Річка:: Найдовша річка України? {=Дніпро =р. Дніпро}

::Пропуск:: Київ стоїть на {=Дніпрі ~Дунаї ~Дністрі} з давніх часів.

::Есе:: Опишіть свій рідний край. {}

::Пі:: Число \(\pi\) з точністю до сотих? {#3.14:0.005}

::Сума:: 2 + 3 \= ? {#5}

::Знаки:: Що означає знак \~ у записі \~5? {=приблизно ~точно}

Опис без питання: далі йдуть задачі на дроби.

::Дріб:: Чому дорівнює \\(\\frac\{1\}\{2\}+\\frac\{1\}\{4\}\\)? {=\\(\\frac\{3\}\{4\}\\) ~\\(\\frac\{2\}\{6\}\\)}
)";

const char* kAiken = R"(Скільки днів у тижні?
A. 5
B. 7
C. 10
ANSWER: B

Яка планета найближча до Сонця?
A) Меркурій
B) Венера
ANSWER: A
Котра година?
A. дев'ята
ANSWER: D
)";

struct ImportCase {
    // Also names the source file and the program folder, which keeps the runs of the cases apart.
    const char* what;
    const char* file;
    const char* fixture;
    int status;         // 0 every question imported, 3 some skipped
    int tasks;
    std::vector<std::string> skipped; // "FILE:LINE: question N" of each skipped question
    std::vector<std::string> source;  // lines the written source holds
};

class QuizImport : public TempFolder {};

TEST_F(QuizImport, EveryQuestionTypeBecomesItsTaskAndScores120)
{
    // GIFT has twelve questions. The essay, the number with a tolerance and the description are
    // skipped, which leaves nine tasks. The description still takes number 11, so numbers follow
    // the file and not the imported tasks. {#5} has no tolerance and becomes a typed answer, and
    // the pair with an empty left side becomes an extra variant.
    const ImportCase cases[] = {
        {"GIFT", "квіз.gift", kGift, 3, 9,
         {":25: question 7 \"Есе\"", ":27: question 8 \"Пі\"", ":33: question 11"},
         {"title: Природознавство", "[single]\ntext: Формула води H[2]O, а `{це`} речовина?\n+ Правильно\n- Неправильно",
          "[multiple]\ntext: Позначте прості числа.\n+ 2\n+ 3\n- 4\n- 9",
          "[matching]\ntext: Доберіть столицю.\npair: Україна | Київ\npair: Польща | Варшава\nextra: Мінськ",
          "[entry]\ntext: Найдовша річка України?\nprompt: \nanswer: Дніпро | р. Дніпро",
          "[completion]\ntext: Доповніть текст.\npassage: Київ стоїть на ‹ з давніх часів.\nblank: +Дніпрі | Дунаї | Дністрі",
          "text: 2 + 3 = ?\nprompt: \nanswer: 5", "text: Що означає знак `~ у записі `~5?",
          "text: Чому дорівнює {1\\2}+{1\\4}?\n+ {3\\4}\n- {2\\6}"}},
        {"Aiken", "квіз.txt", kAiken, 3, 2, {":11: question 3"},
         {"[single]\ntext: Скільки днів у тижні?\n- 5\n+ 7\n- 10", "+ Меркурій\n- Венера"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = write(c.file, c.fixture);
        const auto source = dir / (std::string(c.what) + ".src");
        const VerbRun run = runVerb(kit::importPlainVerb, {file.string(), source.string()});
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.out.find(std::to_string(c.tasks) + " tasks"), std::string::npos) << run.out;
        // The path is part of the searched text, so the message has to start its position with the
        // file as it was given, then the line.
        for (const auto& s : c.skipped) EXPECT_NE(run.err.find(file.string() + s), std::string::npos) << run.err;
        // Counts every skip message, so a question skipped beyond the listed ones fails the case
        // too. Stepping at by one moves the next search past the match just found.
        std::size_t lines = 0;
        for (std::size_t at = 0; (at = run.err.find(" skipped: ", at)) != std::string::npos; ++at) ++lines;
        EXPECT_EQ(lines, c.skipped.size()) << run.err;
        const auto text = files::read(source);
        ASSERT_TRUE(text);
        for (const auto& l : c.source) EXPECT_NE(text->find(l), std::string::npos) << l << "\n" << *text;
        // Text that looks right could still fail to compile or mark the wrong variant, so the
        // source is compiled and run with the answers its own key prints. The figures come back as
        // strings, and at() throws when one is missing.
        const auto figures = scoredRun(source, dir / c.what);
        EXPECT_EQ(figures.at("tasks"), std::to_string(c.tasks));
        EXPECT_EQ(figures.at("errors"), "0");
        EXPECT_EQ(figures.at("score"), "120");
    }
}

TEST_F(QuizImport, TheFormatIsGuessedFromTheFileAndCanBeGiven)
{
    // Both names end in .txt and only the contents differ, so these two lines show that the text
    // decides between Aiken and GIFT.
    EXPECT_EQ(kit::guessQuizFormat("a.txt", kAiken), kit::QuizFormat::Aiken);
    EXPECT_EQ(kit::guessQuizFormat("a.txt", kGift), kit::QuizFormat::Gift);
    EXPECT_EQ(kit::guessQuizFormat("a.dat", "<?xml version=\"1.0\"?><quiz/>"), kit::QuizFormat::MoodleXml);
    // Read as GIFT, the Aiken file is one description after another: nothing becomes a task.
    const auto file = write("a.txt", kAiken);
    // The guess for this file would be Aiken, as checked above, so a failure here shows that
    // --format overrides it.
    const VerbRun forced = runVerb(kit::importPlainVerb, {file.string(), (dir / "a.src").string(), "--format", "gift"});
    EXPECT_EQ(forced.status, 1) << forced.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "a.src"));
}

struct BrokenCase {
    const char* what;
    const char* name;
    // The whole contents of the file. The line numbers in words are counted from its first line.
    std::string bytes;
    const char* words;
};

TEST_F(QuizImport, ABrokenFileIsNamedWithItsLineAndWritesNothing)
{
    const BrokenCase cases[] = {
        {"an unclosed brace", "a.gift", "::1:: Добре? {T}\n\n::2:: Скільки? {=1 ~2\n\n::3:: Так? {F}\n",
         ":3: the answers opened with { here are never closed by }"},
        {"a brace that closes nothing", "b.gift", "Так? {T}\nтекст }\n", ":2: a } closes answers"},
        {"an Aiken question without its answer", "c.txt", "Питання?\nA. так\nB. ні\n\nANSWER: A\n",
         ":4: the question above has no ANSWER: line"},
        {"Moodle XML in the kit without Qt", "d.xml", "<quiz></quiz>", "only by the kit built with Qt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = write(c.name, c.bytes);
        // All cases name the same output and nothing removes it between them, so a file left by
        // one case would also fail the later ones.
        const VerbRun run = runVerb(kit::importPlainVerb, {file.string(), (dir / "out.src").string()});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.words), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("nothing written"), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir / "out.src"));
    }
}

TEST_F(QuizImport, AHundredMegabyteFileIsRefusedUnread)
{
    // The file must exist before resize_file can stretch it. 100u << 20 is 104,857,600 bytes, and
    // none of them has to be held in memory by the test.
    const auto file = write("huge.gift", "");
    std::filesystem::resize_file(file, 100u << 20);
    const VerbRun run = runVerb(kit::importPlainVerb, {file.string(), (dir / "out.src").string()});
    EXPECT_EQ(run.status, 1);
    // Checking the words matters, because a file without one readable question would also end with
    // status 1.
    EXPECT_NE(run.err.find("larger than any quiz file"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "out.src"));
}

struct PartsCase {
    const char* what;
    std::vector<std::pair<std::string, int>> categories; // name ("" none) and its questions
    std::vector<std::pair<std::string, int>> parts;      // title and tasks of each source written
};

TEST_F(QuizImport, ABankOfMoreThanSixtyBecomesOneTestPerCategoryOfAtMostSixty)
{
    // The limit of sixty is applied first to the whole bank, then within each category. 40 and 20
    // make exactly 60, so they stay one test under the first category's name. 61 and 3 are over
    // it: the first category splits into 60 and 1, and the 3 are not used to fill up that last
    // part. Without a category the title comes from the file name.
    const PartsCase cases[] = {
        {"no categories", {{"", 62}}, {{"many, частина 1", 60}, {"many, частина 2", 2}}},
        {"two categories", {{"Дроби", 61}, {"Кути", 3}}, {{"Дроби, частина 1", 60}, {"Дроби, частина 2", 1}, {"Кути", 3}}},
        {"sixty in all", {{"Дроби", 40}, {"Кути", 20}}, {{"Дроби", 60}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto folder = dir / c.what;
        std::string gift;
        int n = 0;
        // A $CATEGORY line holds for all the questions after it until the next one, so it is
        // written once before its group. n runs on across the groups, which gives each question a
        // different text.
        for (const auto& [category, count] : c.categories) {
            if (!category.empty()) gift += "$CATEGORY: $course$/top/" + category + "\n\n";
            for (int q = 0; q < count; ++q) gift += "Питання " + std::to_string(++n) + "? {T}\n\n";
        }
        const auto file = write(std::string(c.what) + "/many.gift", gift);
        const VerbRun run = runVerb(kit::importPlainVerb, {file.string(), (folder / "many.src").string()});
        EXPECT_EQ(run.status, 0) << run.err;
        // The name asked for is used only when there is a single part; otherwise it must not
        // appear beside the numbered files.
        EXPECT_EQ(std::filesystem::exists(folder / "many.src"), c.parts.size() == 1);
        for (std::size_t k = 0; k < c.parts.size(); ++k) {
            // The numbers run through the whole bank and do not restart with a category: in the
            // second case many-3.src holds the three questions of the second category.
            const auto source = c.parts.size() == 1 ? folder / "many.src" : folder / ("many-" + std::to_string(k + 1) + ".src");
            SCOPED_TRACE(source.filename().string());
            EXPECT_NE(run.out.find(source.string() + ": " + std::to_string(c.parts[k].second) + " tasks"), std::string::npos) << run.out;
            const auto text = files::read(source);
            ASSERT_TRUE(text);
            kit::TestSource parsed;
            kit::SourceError error;
            // Reading the source back with the kit's parser counts real tasks and shows that the
            // part is valid by itself.
            ASSERT_TRUE(kit::parseSource(*text, &parsed, &error)) << error.message;
            // The parser holds the title in cp1251, while the table above is UTF-8.
            EXPECT_EQ(cp1251::toUtf8(parsed.title), c.parts[k].first);
            EXPECT_EQ(static_cast<int>(parsed.tasks.size()), c.parts[k].second);
        }
    }
}

TEST_F(QuizImport, AQuestionOurTasksCannotHoldIsSkippedWithTheRule)
{
    // Eight variants: a choice task shows at most seven windows.
    const auto file = write("wide.gift", "Оберіть. {=1 ~2 ~3 ~4 ~5 ~6 ~7 ~8}\n\nДобре? {T}\n");
    // The second question is there to be imported: with it the run ends with 3, some skipped, and
    // not with 1. The first has no ::name::, so the message quotes its text instead.
    const VerbRun run = runVerb(kit::importPlainVerb, {file.string(), (dir / "wide.src").string()});
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.err.find(":1: question 1 \"Оберіть.\" skipped: it breaks a rule of our tasks: a choice task has 1 to 7"),
              std::string::npos)
        << run.err;
}

struct MarkupCase {
    const char* html;
    const char* markup;
};

TEST(QuizMarkup, FormulasOurMarkupShowsAreConvertedTheRestStaysPlain)
{
    // In a root the first digit after # is the degree, so the square root of 16 is #216# and the
    // cube root of 8 is #38#. Brackets that belong to the text are doubled, or a[1] would read as
    // an index. The letter after the backtick is Latin for π but Cyrillic for ∞. A paragraph break
    // becomes ¶, and a hard space just before it is dropped.
    const MarkupCase cases[] = {
        {"H<sub>2</sub>SO<sub>4</sub>", "H[2]SO[4]"},
        {"x<sup>2</sup> + y<SUP>3</SUP>", "x]2[ + y]3["},
        {"\\(\\frac{1}{2}\\) і \\(x^{2}\\)", "{1\\2} і x]2["},
        {"$$\\frac{a^2}{b_1}$$", "{a]2[\\b[1]}"},
        {"\\(\\sqrt{16} = 4\\), \\(\\sqrt[3]{8}\\)", "#216# = 4, #38#"},
        {"\\(\\alpha + \\beta \\le \\pi\\)", "`a + `b <= `p"},
        {"α ≥ 0, ±2, ∞", "`a >= 0, ±2, `р"},
        {"масив a[1]", "масив a[[1]]"},
        {"<p>Рядок один</p>\n<p>Рядок&nbsp;два</p>", "Рядок один¶Рядок_два"},
        {"a &lt; b &amp;&amp; c &gt; d", "a < b && c > d"},
        {"\\(\\int_0^1 f\\)", "$]1[~[0] f"},
        {"<img src=\"@@PLUGINFILE@@/p.png\"> Що це?", "Що це?"},
        {"<p>Одиниця швидкості —&nbsp;</p><p>\\( \\frac{м}{с} \\)?</p>", "Одиниця швидкості —¶{м\\с}?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.html);
        EXPECT_EQ(kit::markupFromHtml(c.html), c.markup);
    }
}

TEST(QuizMarkup, OurMarkupWrittenAsHtmlReadsBackTheSame)
{
    // Each string is already in the form the reader writes, with _ for a hard space, because the
    // comparison is exact. The one with < and & also checks that HTML escaping is undone.
    for (const char* markup : {"{1\\4}_+_{1\\4}", "x]2[_-_5x_+_6_=_0", "H[2]O", "#2144#", "{x_+_y_=_5^x_-_y_=_1}",
                               "a>=b, `a, `D, `p", "Рядок¶другий", "масив a[[1]] < 5 & b", "{x]2[\\2}",
                               "¤жирне џкурсив", "$]b[~[a]f"}) {
        SCOPED_TRACE(markup);
        EXPECT_EQ(kit::markupFromHtml(kit::htmlFromMarkup(markup)), markup) << kit::htmlFromMarkup(markup);
    }
}

TEST(QuizBase64, DecodesWhatItEncodesAndRefusesStrayCharacters)
{
    // The length is given because the third byte is zero, and a string built from the pointer
    // alone would end after BM.
    const std::string bytes("BM\0\x01\xFF picture", 12);
    EXPECT_EQ(kit::base64Decode(kit::base64Encode(bytes)), bytes);
    EXPECT_EQ(kit::base64Decode("SGVs\nbG8="), "Hello");
    // In turn: a character outside the alphabet, a fifth character whose six bits cannot fill a
    // byte, padding in the middle, and more padding than a group can have.
    for (const char* bad : {"SGVsbG8*", "SGVsb", "SG=Vs", "SGVsbG8==="}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(kit::base64Decode(bad));
    }
}

} // namespace

namespace {

class QuizRoundTrip : public TempFolder {};

TEST_F(QuizRoundTrip, TheSampleTestsComeBackFromGift)
{
    // GIFT has no restoration, one short answer and one gap per question, no
    // way to tell the pupil how many variants are correct, and writes the
    // items of a sequence as they stand (so not a formula's braces).
    const auto formulaItem = [](const TTestTask& t) {
        // Items are numbered from 1. The test looks at the HTML and not at the mark-up, since that
        // is what the export would have to write between the braces of a GIFT answer.
        for (int k = 1; k <= t.count; ++k)
            if (kit::htmlFromMarkup(cp1251::toUtf8(t.correct[k])).find('{') != std::string::npos) return true;
        return false;
    };
    // The function below decides twice: a task it refuses must be exactly one that the export
    // names as skipped, and a task it accepts must come back equal. The limits allow a title
    // without its look and typed answers in other letter cases.
    roundTripSamples(dir, "gift", kit::importPlainVerb, [&](TTestTask& t) {
        // The task is passed by reference and stored as the expected one after this change, so it
        // is compared in the form GIFT can give back.
        if (t.format == TTaskFormat::MultipleChoiceN) t.format = TTaskFormat::MultipleChoice;
        return t.format != TTaskFormat::Restoration && !(t.format == TTaskFormat::Sequence && formulaItem(t)) &&
               !(t.format == TTaskFormat::DirectEntry && t.count > 1) && !(t.format == TTaskFormat::Completion && t.blankCount > 1);
    }, RoundTripLimits{true, true});
}

} // namespace

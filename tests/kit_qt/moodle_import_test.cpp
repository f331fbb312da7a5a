// sot-kit import of Moodle XML, the kit's Qt part: every question type that
// has a task of ours becomes it and scores 120 with its key, embedded
// pictures become files of the test, and the sample tests come back whole
// from an export.
#include "core/files.h"
#include "kit/base64.h"
#include "kit/moodle_xml_qt.h"
#include "kit/quiz_steps.h"
#include "kit/verbs.h"
#include "support/temp_folder.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// Imports Moodle XML built in memory and checks the source, messages and pictures that come out.
// importQt hands the Qt readers to the import verb; question, answer and pngPicture supply the
// elements that moodleQuiz joins into one large file. Several tests go on through compile, export
// or a scored run, so that an answer or a picture is judged by what the later step sees. Others
// feed broken files, files with entities of their own and a bank that has to be split. Each test
// works in the temporary folder of its fixture.
int importQt(const kit::Args& args, std::FILE* out, std::FILE* err)
{
    return kit::importVerb(args, out, err, kit::qtQuizReaders());
}

// Gives the base64 text of a picture whose size and colour are checked again after the import has
// made a bitmap of it. PNG and BMP both keep pixels exactly, so 8 x 6 and 200, 30, 40 must come
// back unchanged; a lossy format would break that comparison.
std::string pngPicture()
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 40));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A buffer has no file name to take the format from, so the format must be named.
    image.save(&buffer, "PNG");
    return kit::base64Encode(png.toStdString());
}

// Nothing is escaped here: the caller writes &lt; for a tag in the text. rest lands after the
// closing questiontext, so a question with a file element inside its text is written out by hand
// instead.
std::string question(const std::string& type, const std::string& name, const std::string& text, const std::string& rest)
{
    return "<question type=\"" + type + "\">\n<name><text>" + name + "</text></name>\n<questiontext format=\"html\"><text>" +
           text + "</text></questiontext>\n" + rest + "</question>\n";
}

// more goes inside the answer element after its text and carries a tolerance or an embedded file.
std::string answer(const char* fraction, const std::string& text, const std::string& more = "")
{
    return std::string("<answer fraction=\"") + fraction + "\" format=\"html\"><text>" + text + "</text>" + more + "</answer>\n";
}

// Every question type of Moodle XML, one of each, with a category and a
// picture in a question and as a variant.
std::string moodleQuiz()
{
    const std::string picture = pngPicture();
    // The category is left out of the counts: numbering starts with the next question, and the
    // last part of the path, Речовини, becomes the title.
    std::string q = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n"
                    "<question type=\"category\"><category><text>$course$/top/Хімія/Речовини</text></category></question>\n";
    // The tags are escaped once, so the XML reader yields HTML for the import to read: the bold
    // word comes out between ¤ marks and the subscript as H[2]O. The question's image becomes
    // D1.bmp, and that of the third variant P1-3.bmp, for task 1 and variant 3.
    q += "<question type=\"multichoice\">\n<name><text>Формула</text></name>\n<questiontext format=\"html\"><text>"
         "&lt;p&gt;Яка формула в &lt;b&gt;склянці&lt;/b&gt;? &lt;img src=\"@@PLUGINFILE@@/glass.png\"&gt;&lt;/p&gt;</text>\n"
         "<file name=\"glass.png\" path=\"/\" encoding=\"base64\">" + picture + "</file>\n</questiontext>\n"
         "<single>true</single>\n" + answer("100", "H&lt;sub&gt;2&lt;/sub&gt;O") + answer("0", "CO&lt;sub&gt;2&lt;/sub&gt;") +
         answer("0", "&lt;img src=\"@@PLUGINFILE@@/salt.png\"&gt;",
                "<file name=\"salt.png\" path=\"/\" encoding=\"base64\">" + picture + "</file>") + "</question>\n";
    q += question("multichoice", "Метали", "Позначте метали.",
                  "<single>false</single>\n" + answer("50", "залізо") + answer("50", "мідь") + answer("-100", "сірка"));
    // Shaped like the question before it, with shownumcorrect added; both are expected as plain
    // [multiple].
    q += question("multichoice", "Гази", "Позначте гази (їх два).",
                  "<single>false</single>\n<shownumcorrect/>\n" + answer("50", "кисень") + answer("50", "азот") +
                      answer("-100", "вода") + answer("-100", "сіль"));
    // The degree sign is escaped twice: XML turns &amp;deg; into &deg;, and the HTML step turns
    // that into °.
    q += question("truefalse", "Вода", "Вода кипить при 100 &amp;deg;C.", answer("100", "true") + answer("0", "false"));
    // The last subquestion has no text, so its answer is expected as a spare choice, extra: Cu,
    // and not as a pair.
    q += question("matching", "Символи", "Доберіть символ до елемента.",
                  "<subquestion format=\"html\"><text>Кисень</text><answer><text>O</text></answer></subquestion>\n"
                  "<subquestion format=\"html\"><text>Залізо</text><answer><text>Fe</text></answer></subquestion>\n"
                  "<subquestion format=\"html\"><text></text><answer><text>Cu</text></answer></subquestion>\n");
    // The line break splits the text: its last line, Символ:, becomes the prompt and the line
    // above stays the question.
    q += question("shortanswer", "Символ", "Хімічний символ натрію?&lt;br&gt;Символ:",
                  "<usecase>1</usecase>\n" + answer("100", "Na") + answer("0", "*"));
    // With a tolerance of 0 a single value is right, so this can be an entry task. The next
    // question accepts 0.9 to 1.1 and is skipped.
    q += question("numerical", "Маса", "Відносна молекулярна маса води?", answer("100", "18", "<tolerance>0</tolerance>"));
    q += question("numerical", "Густина", "Густина води, г/см&lt;sup&gt;3&lt;/sup&gt;?",
                  answer("100", "1", "<tolerance>0.1</tolerance>"));
    q += question("essay", "Досвід", "Опишіть дослід.", "");
    q += question("calculated", "Обчислення", "Скільки молів у {m} г води?", "");
    // The right option is marked by = or by %100%. In the second gap it stands in the middle,
    // вуглецю~=кисню~натрію, and is expected first: +кисню | вуглецю | натрію. The line before the
    // break becomes the task's text and the rest its passage.
    q += question("cloze", "Реакція",
                  "Доповніть речення.&lt;br&gt;Вода складається з {1:MULTICHOICE:=водню~вуглецю~азоту} і "
                  "{1:MC:вуглецю~=кисню~натрію}, її формула {1:MULTICHOICE_S:%100%H2O~CO2~NaCl}.",
                  "");
    // [[n]] names the n-th option, counted from 1. Both gaps take group 1, so each offers all
    // three options with its own right one first: the second gives +газоподібний | твердий |
    // рідкий.
    q += question("gapselect", "Стан", "Лід — це [[1]] стан, пара — [[2]].",
                  "<selectoption><text>твердий</text><group>1</group></selectoption>\n"
                  "<selectoption><text>газоподібний</text><group>1</group></selectoption>\n"
                  "<selectoption><text>рідкий</text><group>1</group></selectoption>\n");
    q += question("ordering", "Порядок", "Розставте від легшого до важчого.",
                  answer("1", "водень") + answer("3", "кисень") + answer("2", "гелій"));
    q += "</quiz>\n";
    return q;
}

class MoodleImport : public TempFolder {};

TEST_F(MoodleImport, EveryQuestionTypeBecomesItsTaskAndScores120)
{
    const auto file = write("хімія.xml", moodleQuiz());
    // The source's folder is made when missing, as compile makes the test folder.
    const auto source = dir / "src" / "хімія.src";
    const VerbRun run = runVerb(importQt, {file.string(), source.string()});
    // Of the 13 questions besides the category 10 become tasks and 3 are skipped; the skipped ones
    // make the status 3 instead of 0.
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_NE(run.out.find("10 tasks, 3 questions skipped, 2 pictures"), std::string::npos) << run.out;
    for (const char* skipped : {"question 8 \"Густина\" skipped: a numerical answer with a tolerance",
                                "question 9 \"Досвід\" skipped: an essay", "question 10 \"Обчислення\" skipped: a calculated"})
        EXPECT_NE(run.err.find(skipped), std::string::npos) << skipped << "\n" << run.err;
    const auto text = files::read(source);
    ASSERT_TRUE(text);
    // A piece that spans several lines also proves that they follow each other, so a variant under
    // the wrong question is noticed.
    for (const char* line : {"title: Речовини", "text: Яка формула в ¤склянці¤?\n+ H[2]O\n- CO[2]\n- P1-3.bmp",
                             "[multiple]\ntext: Позначте метали.", "[multiple]\ntext: Позначте гази (їх два).\n+ кисень\n+ азот\n- вода\n- сіль",
                             "text: Вода кипить при 100 °C.\n+ Правильно\n- Неправильно",
                             "pair: Кисень | O\npair: Залізо | Fe\nextra: Cu",
                             "text: Хімічний символ натрію?\nprompt: Символ:\nanswer: Na",
                             "text: Відносна молекулярна маса води?\nprompt: \nanswer: 18",
                             "[completion]\ntext: Доповніть речення.\npassage: Вода складається з ‹ і ‹, її формула ‹.\n"
                             "blank: +водню | вуглецю | азоту\nblank: +кисню | вуглецю | натрію\nblank: +H2O | CO2 | NaCl",
                             "passage: Лід — це ‹ стан, пара — ‹.\nblank: +твердий | газоподібний | рідкий\n"
                             "blank: +газоподібний | твердий | рідкий",
                             "[sequence]\ntext: Розставте від легшого до важчого.\n* водень\n* кисень\n* гелій"})
        EXPECT_NE(text->find(line), std::string::npos) << line << "\n" << *text;
    const auto figures = scoredRun(source, dir / "school");
    EXPECT_EQ(figures.at("tasks"), "10");
    EXPECT_EQ(figures.at("errors"), "0");
    EXPECT_EQ(figures.at("score"), "120");
    // The pictures travel with the source into the test folder as Windows bitmaps.
    for (const char* name : {"D1.bmp", "P1-3.bmp"}) {
        SCOPED_TRACE(name);
        const auto bmp = files::read(dir / "school" / "Base_U" / "Set" / "Test" / name);
        ASSERT_TRUE(bmp);
        QImage image;
        // Naming BMP makes Qt read the bytes as a bitmap instead of probing for a format, so a PNG
        // that was only renamed would not pass.
        ASSERT_TRUE(image.loadFromData(reinterpret_cast<const uchar*>(bmp->data()), static_cast<int>(bmp->size()), "BMP"));
        EXPECT_EQ(image.size(), QSize(8, 6));
        EXPECT_EQ(image.pixelColor(3, 3), QColor(200, 30, 40));
    }
}

// words is looked for in the error output. Where it starts with :3:, the line breaks inside xml
// are part of the case, and moving one changes the expected number.
struct BrokenCase {
    const char* what;
    std::string xml;
    const char* words;
};

TEST_F(MoodleImport, ABrokenFileIsNamedWithItsLineAndWritesNothing)
{
    const BrokenCase cases[] = {
        {"bad base64", "<quiz>\n<question type=\"truefalse\"><questiontext><text>Так?</text>\n"
                       "<file name=\"p.png\" encoding=\"base64\">iVBOR*w0KGgo=</file></questiontext></question>\n</quiz>\n",
         ":3: the picture \"p.png\" is not valid base64"},
        {"broken XML", "<quiz>\n<question type=\"truefalse\">\n<name><text>1</name>\n</quiz>\n", ":3: the XML is broken here"},
        {"not a quiz", "<html><body/></html>", "holds a <quiz>, this one <html>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share q.xml and out.src. This works because none of them may write a source;
        // one that did would fail the cases after it too.
        const auto file = write("q.xml", c.xml);
        const VerbRun run = runVerb(importQt, {file.string(), (dir / "out.src").string()});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.words), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("nothing written"), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir / "out.src"));
    }
}

// Returns raw bitmap bytes, which the round trip compares whole. At 24 bits a pixel a row of 5
// takes 15 bytes and is padded to 16, so the padding has to come back the same as well.
std::string bitmap(const QColor& colour)
{
    QImage image(5, 4, QImage::Format_RGB888);
    image.fill(colour);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bmp.toStdString();
}

TEST_F(MoodleImport, PicturesOfATestTravelThroughMoodleXmlAndBack)
{
    const std::string attachment = bitmap(Qt::blue), variant = bitmap(Qt::green);
    // The source text never mentions D1.bmp: the name alone ties it to task 1. Both pictures must
    // lie beside t.src before it is compiled.
    write("src/D1.bmp", attachment);
    write("src/P1-2.bmp", variant);
    const auto source = write("src/t.src", "title: Картинки\n[single]\ntext: Що на малюнку?\n+ P1-2.bmp\n- нічого\n");
    const auto folder = dir / "test";
    ASSERT_EQ(runVerb(kit::compileVerb, {source.string(), folder.string()}).status, 0);
    const auto quiz = dir / "t.xml";
    ASSERT_EQ(runVerb(kit::exportTestVerb, {folder.string(), quiz.string(), "--format", "moodle-xml"}).status, 0);
    const auto back = dir / "back" / "t.src";
    std::filesystem::create_directories(back.parent_path());
    const VerbRun imported = runVerb(importQt, {quiz.string(), back.string()});
    ASSERT_EQ(imported.status, 0) << imported.err;
    const auto text = files::read(back);
    ASSERT_TRUE(text);
    // Variants are numbered by their place in the list. P1-2.bmp stood first there, so it comes
    // back as P1-1.bmp, with the same bytes.
    EXPECT_NE(text->find("+ P1-1.bmp\n- нічого"), std::string::npos) << *text;
    EXPECT_EQ(files::read(back.parent_path() / "D1.bmp"), attachment);
    EXPECT_EQ(files::read(back.parent_path() / "P1-1.bmp"), variant);
}

class MoodleRoundTrip : public TempFolder {};

TEST_F(MoodleRoundTrip, TheSampleTestsComeBackFromMoodleXml)
{
    // Moodle XML carries every format but restoration; a pupil is never told how many variants are correct.
    roundTripSamples(dir, "moodle-xml", importQt, [](TTestTask& t) {
        if (t.format == TTaskFormat::MultipleChoiceN) t.format = TTaskFormat::MultipleChoice;
        return t.format != TTaskFormat::Restoration;
    });
}

} // namespace

namespace {

class MoodleHostile : public TempFolder {};

struct HostileCase {
    const char* what;
    int questions, references; // references of the entity in each question
};

// A short entity named a great many times would grow past any memory as it
// is read: the file is refused at its declaration, and nothing is written.
TEST_F(MoodleHostile, AFileDeclaringItsOwnEntitiesIsRefusedBeforeAnyIsExpanded)
{
    // The files stay small while their text would not: &ent; takes 5 bytes and stands for 2000.
    // The first case is about 10 MB as a file and 4 GB expanded. The second spreads 1.2 million
    // references, 2.4 GB in all, over sixty texts of 40 MB each, so no single text grows as large
    // as in the first.
    const HostileCase cases[] = {{"one question, two million references", 1, 2000000},
                                 {"sixty questions of twenty thousand", 60, 20000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE quiz [\n<!ENTITY ent \"" + std::string(2000, 'x') +
                          "\">\n]>\n<quiz>\n";
        for (int q = 0; q < c.questions; ++q) {
            xml += "<question type=\"truefalse\"><name><text>q</text></name><questiontext><text>";
            for (int r = 0; r < c.references; ++r) xml += "&ent;";
            xml += "</text></questiontext><answer fraction=\"100\"><text>true</text></answer></question>\n";
        }
        xml += "</quiz>\n";
        const auto file = write("hostile.xml", xml);
        const VerbRun run = runVerb(importQt, {file.string(), (dir / "out.src").string()});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(":3: the file declares XML entities of its own (\"ent\")"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("nothing written"), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir / "out.src"));
    }
}

TEST_F(MoodleHostile, TheFivePredefinedEntitiesAndCharacterReferencesAreRead)
{
    // A DOCTYPE that declares no entities is accepted. The decimal reference &#1108; gives є, and
    // the hexadecimal &#x2260; is expected in the source as the two characters `№.
    const auto file = write("plain.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE quiz>\n<quiz><question type=\"truefalse\"><name><text>q</text>"
                                         "</name><questiontext><text>a &lt; b &amp;&amp; &quot;c&quot; &apos;d&apos; &#1108; &#x2260;"
                                         "</text></questiontext><answer fraction=\"100\"><text>true</text></answer></question></quiz>\n");
    const VerbRun run = runVerb(importQt, {file.string(), (dir / "out.src").string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(files::read(dir / "out.src")->find("text: a < b && \"c\" 'd' є `№"), std::string::npos) << *files::read(dir / "out.src");
}

// The tests of a bank too large for one each name their own D1.bmp: with
// pictures every test gets a folder of its own.
TEST_F(MoodleHostile, TheTestsOfALargeBankWithPicturesLieInFoldersOfTheirOwn)
{
    std::string xml = "<?xml version=\"1.0\"?>\n<quiz>\n";
    // One question more than a single test takes here: the first part gets 60 and the second gets
    // 1.
    for (int q = 1; q <= 61; ++q) {
        xml += "<question type=\"truefalse\"><name><text>" + std::to_string(q) + "</text></name><questiontext format=\"html\"><text>"
               "Питання " + std::to_string(q) + "</text>";
        // Questions 1 and 61 are each the first task of their part, so both parts need a D1.bmp,
        // and in a shared folder one would overwrite the other.
        if (q == 1 || q == 61) xml += "<file name=\"p.png\" path=\"/\" encoding=\"base64\">" + pngPicture() + "</file>";
        xml += "</questiontext><answer fraction=\"100\"><text>true</text></answer><answer fraction=\"0\"><text>false</text></answer>"
               "</question>\n";
    }
    xml += "</quiz>\n";
    const auto file = write("bank.xml", xml);
    const VerbRun run = runVerb(importQt, {file.string(), (dir / "bank.src").string()});
    EXPECT_EQ(run.status, 0) << run.err;
    // Each part is looked for as bank-N/bank-N.src with its picture beside it, and has to compile
    // on its own.
    for (const auto& [part, tasks] : {std::pair{1, 60}, std::pair{2, 1}}) {
        const auto folder = dir / ("bank-" + std::to_string(part));
        const auto source = folder / ("bank-" + std::to_string(part) + ".src");
        EXPECT_NE(run.out.find(source.string() + ": " + std::to_string(tasks) + " tasks"), std::string::npos) << run.out;
        EXPECT_TRUE(std::filesystem::exists(folder / "D1.bmp"));
        const auto test = dir / "tests" / std::to_string(part);
        ASSERT_EQ(runVerb(kit::compileVerb, {source.string(), test.string()}).status, 0);
        EXPECT_EQ(canonicalTest(test).taskCount, tasks);
        EXPECT_TRUE(std::filesystem::exists(test / "D1.bmp"));
    }
}

} // namespace

// Question banks written by other people, each in the shape of the file a
// fault of the import was seen in: what the pupil sees of every task through
// the program's own layout, its right answers and its format, the test's
// title, and what the import says about the file.
#include "content/test_loader.h"
#include "core/files.h"
#include "core/random.h"
#include "kit/moodle_xml_qt.h"
#include "kit/quiz_steps.h"
#include "kit_qt/pupil_view.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace {

// Runs a table of small quiz files through import, compile and load, and compares the loaded test
// with the text a pupil should see. importQt binds the Qt readers to the import verb, so that
// runVerb can call it with arguments and two streams. faultCases holds the rows, and the single
// test takes each in a numbered folder: it writes the bank, imports it to out.src, checks status
// and messages, then compiles out.src and reads the result back. A row that expects no tasks ends
// after the import.
int importQt(const kit::Args& args, std::FILE* out, std::FILE* err)
{
    return kit::importVerb(args, out, err, kit::qtQuizReaders());
}

// A small PNG (2 x 2 red) as quiz files embed pictures.
const char* kRedPng = "iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAFklEQVQI12P8z8DAwMDAxMDAwMDAAAANHQEDK+mmyAAAAABJRU5ErkJggg==";

// The rows fill this by position, so a field added in the middle shifts the values that follow it.
// fault serves only as the trace label of a failing row.
struct FaultCase {
    const char* fault;
    // The stem can matter too: the first row's file names no category, and its title новые comes
    // from новые.xml.
    const char* file; // its extension names the format
    std::string bytes;
    std::vector<std::string> options;
    // In these rows 0 means the whole file was imported, even with notes, 3 that some questions
    // were skipped and the rest written, and 1 that nothing was left to write.
    int status;
    std::string title;                 // as seen; empty: not looked at
    // In file order, without the skipped questions. An empty list is a claim of its own: the
    // import must leave no source file at all.
    std::vector<std::string> tasks;    // each task written, as seenTask shows it
    // Each entry is looked for as a piece of the error output, in no set order, so a message that
    // is not listed here does not fail the row.
    std::vector<std::string> messages; // on the error output
    std::vector<std::string> pictures; // files the test folder holds
};

// A string that joins literals with kRedPng starts from std::string, as two char pointers cannot
// be added. In the Windows-1251 row a hex escape swallows every hex digit that follows it, so a
// digit or a letter from A to F typed straight after one would change the byte.
std::vector<FaultCase> faultCases()
{
    // Columns in the expected messages count characters, not bytes: in "::Uno:: ¿Cuál" the ¿ is at
    // column 9 and á at column 12, while a byte count would give 13, as ¿ takes two bytes in
    // UTF-8. A true/false question is expected as two variants with the right one first, so {T}
    // gives + Правильно and {F} gives + Неправильно.
    return {
        {"Moodle XML text without CDATA loses the words of inline tags", "новые.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n  <question type=\"multichoice\">\n"
         "    <name><text>Новые слова</text></name>\n    <questiontext format=\"html\">\n"
         "      <text><p>Сколько <b>новых</b> слов в строке?</p><pre>int x = 1;\n  x++;</pre>Ответ<br/>после перевода</text>\n"
         "    </questiontext>\n    <single>true</single>\n    <shuffleanswers>1</shuffleanswers>\n"
         "    <answer fraction=\"100\"><text>два</text></answer>\n    <answer fraction=\"0\"><text>три</text></answer>\n"
         "  </question>\n</quiz>\n",
         {}, 0, "новые",
         {"single: Сколько *новых* слов в строке?\nint x = 1;\n  x++;\nОтвет\nпосле перевода\n+ два\n- три"}, {}, {}},
        {"variants ~ and # draw nothing", "знаки.gift",
         "::Знак:: Яким знаком пишуть «приблизно» у записі \\~5? {\n\t=\\~\n\t~\\#\n\t~\\=\n}\n", {}, 0, "",
         {"single: Яким знаком пишуть «приблизно» у записі ∼5?\n+ ∼\n- #\n- ="}, {}, {}},
        {"C# and #include draw a root sign", "мови.gift",
         "::Решітка:: Що спільного в C# і #include? {=знак \\# ~нічого}\n", {}, 0, "",
         {"single: Що спільного в C# і #include?\n+ знак #\n- нічого"}, {}, {}},
        {"it`s draws a Greek letter", "english.txt", "What does it`s mean?\nA. it is\nB. its\nANSWER: A\n", {}, 0, "",
         {"single: What does it‘s mean?\n+ it is\n- its"}, {":1: question 1: note: \"`\" is shown as \"‘\""}, {}},
        {"my_var shows my var", "python.gift", "Яке ім'я змінної правильне в Python? {=my_var ~my-var ~2var}\n", {}, 0, "",
         {"single: Яке ім'я змінної правильне в Python?\n+ my_var\n- my-var\n- 2var"}, {}, {}},
        {"Markdown text draws roots and Greek letters", "markdown.gift",
         "::md::[markdown]Use `x_1` and *stress*: # is a **sign** {=Yes ~No}\n", {}, 0, "",
         {"single: Use x_1 and /stress/: # is a *sign*\n+ Yes\n- No"}, {}, {}},
        {"=%100%*manually* makes the pupil type the asterisks", "есе.gift",
         "// question: 7  name: Опис\n::Опис::[html]<p>Опишіть свою школу.</p>{\n\t=%100%*manually*#\n}\n\n::Так::Київ — столиця? {T}\n",
         {}, 3, "", {"single: Київ — столиця?\n+ Правильно\n- Неправильно"},
         {":2: question 1 \"Опис\" skipped: the answer \"*manually*\" holds Moodle's wildcard *"}, {}},
        {"one = among ~ is single choice in Moodle", "столиці.gift",
         "::Столиця::Столиця Франції?{\n\t=Париж\n\t~%50%Ліон\n\t~Марсель\n}\n", {}, 0, "",
         {"single: Столиця Франції?\n+ Париж\n- Ліон\n- Марсель"},
         {"question 1: note: the answer \"Ліон\" gave part of the marks: ours counts it wrong"}, {}},
        {"[html], [plain] and [markdown] of answers are shown to the pupil", "формати.gift",
         "::Місто::[html]<p>Оберіть столицю.</p>{\n\t=[moodle]Київ\n\t~[plain]<Львів>\n\t~[markdown]**Одеса**\n}\n", {}, 0, "",
         {"single: Оберіть столицю.\n+ Київ\n- <Львів>\n- *Одеса*"}, {}, {}},
        {"{####feedback} is named as numerical", "твір.gift", "::Есе::Опишіть свій край.{####Гарний твір має вступ.}\n", {}, 1, "",
         {}, {":1: question 1 \"Есе\" skipped: an essay"}, {}},
        {"an ASCII true/false question is skipped as not in Windows-1251", "sun.gift", "::Sun::The sun rises in the east {T}.\n", {}, 0,
         "", {"single: The sun rises in the east _____.\n+ Правильно\n- Неправильно"}, {}, {}},
        {"Aiken drops a literal <html class=\"cool\">", "html.txt",
         "Which tag starts a page: <html class=\"cool\">?\nA. the root element\nB. a comment\nANSWER: A\n", {}, 0, "",
         {"single: Which tag starts a page: <html class=\"cool\">?\n+ the root element\n- a comment"}, {}, {}},
        {"Moodle 1.9 <image_base64> pictures are dropped", "old.xml",
         std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n  <question type=\"truefalse\">\n"
                     "    <name><text>Колір</text></name>\n    <questiontext format=\"html\">\n"
                     "<text><![CDATA[Це червоний колір?]]></text>\n    </questiontext>\n    <image>red.png</image>\n"
                     "    <image_base64>\n") + kRedPng + "\n    </image_base64>\n"
                     "    <answer fraction=\"100\"><text>true</text></answer>\n    <answer fraction=\"0\"><text>false</text></answer>\n"
                     "  </question>\n</quiz>\n",
         {}, 0, "", {"single: Це червоний колір?\n+ Правильно\n- Неправильно"}, {"its picture is the task's attachment D1.bmp"}, {"D1.bmp"}},
        {"<shownumcorrect/> tells the pupil how many to pick", "гази.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n  <question type=\"multichoice\">\n    <name><text>Гази</text></name>\n"
         "    <questiontext format=\"html\"><text><![CDATA[<p>Позначте гази.</p>]]></text></questiontext>\n"
         "    <single>false</single>\n    <shuffleanswers>true</shuffleanswers>\n    <shownumcorrect/>\n"
         "    <answer fraction=\"50\" format=\"html\"><text>кисень</text></answer>\n"
         "    <answer fraction=\"50\" format=\"html\"><text>азот</text></answer>\n"
         "    <answer fraction=\"-100\" format=\"html\"><text>вода</text></answer>\n  </question>\n</quiz>\n",
         {}, 0, "", {"multiple: Позначте гази.\n+ кисень\n+ азот\n- вода"}, {}, {}},
        {"usecase 0 becomes case-sensitive", "місто.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n  <question type=\"shortanswer\">\n    <name><text>Місто</text></name>\n"
         "    <questiontext format=\"html\"><text><![CDATA[<p>Столиця України?</p>]]></text></questiontext>\n"
         "    <usecase>0</usecase>\n    <answer fraction=\"100\" format=\"moodle_auto_format\"><text>Київ</text></answer>\n"
         "  </question>\n</quiz>\n",
         {}, 0, "", {"entry: Столиця України?\nprompt  = Київ | київ | КИЇВ"}, {"judged regardless of letter case"}, {}},
        {"a Spanish file imports nothing and names no character", "es.gift",
         "::Uno:: ¿Cuál es la capital de España? {=Madrid ~Sevilla}\n\n::Dos:: Two and two? {=four ~five}\n", {}, 3, "",
         {"single: Two and two?\n+ four\n- five"},
         {":1: question 1 \"Uno\" skipped: \"¿\" (U+00BF) at line 1, column 9 is not in Windows-1251 (--replace-unencodable "
          "writes \"?\"); \"á\" (U+00E1) at line 1, column 12 is not in Windows-1251",
          "\"ñ\" (U+00F1) at line 1, column 36"},
         {}},
        {"--replace-unencodable writes the nearest Windows-1251 form", "fr.gift",
         "::Un:: Où se trouve la Tour Eiffel ? « Paris » ou Lyon ? {=Paris ~Lyon ~Nîmes}\n", {"--replace-unencodable"}, 0, "",
         {"single: Ou se trouve la Tour Eiffel ? « Paris » ou Lyon ?\n+ Paris\n- Lyon\n- Nimes"},
         {"question 1: note: \"ù\" (U+00F9) is written as \"u\" at 1:9", "\"î\" (U+00EE) is written as \"i\" at 1:74"}, {}},
        {"the title is the last category of the file", "banks.gift",
         "$CATEGORY: $course$/top/Алгебра\n\nСкільки буде 2+2? {=4 ~5}\n\n$CATEGORY: $course$/top/Геометрія\n\nСкільки сторін у квадрата? {=4 ~3}\n",
         {}, 0, "Алгебра", {"single: Скільки буде 2+2?\n+ 4\n- 5", "single: Скільки сторін у квадрата?\n+ 4\n- 3"}, {}, {}},
        {"a file saved with old Mac line ends reads as one line", "mac.gift",
         "::Q1:: The sun rises in the east.{T}\r\r::Q2:: Grass is blue.{F}\r", {}, 0, "",
         {"single: The sun rises in the east.\n+ Правильно\n- Неправильно", "single: Grass is blue.\n+ Неправильно\n- Правильно"}, {},
         {}},
        {"a file saved as Windows-1251 reads as broken letters", "cp1251.gift",
         std::string("\xD1\xF2\xEE\xEB\xE8\xF6\xFF \xD3\xEA\xF0\xE0\xBF\xED\xE8? {=\xCA\xE8\xBF\xE2 ~\xCB\xFC\xE2\xB3\xE2}\n"), {}, 0,
         "", {"single: Столиця України?\n+ Київ\n- Львів"}, {"the file is not UTF-8; it is read as Windows-1251"}, {}},
    };
}

class ImportFaults : public TempFolder {};

// One test walks the whole table. A failed EXPECT lets it go on to the next row, while a failed
// ASSERT leaves the function, and the rows after it are not run.
TEST_F(ImportFaults, EachBankShowsThePupilWhatItsFileHolds)
{
    int n = 0;
    for (const auto& c : faultCases()) {
        SCOPED_TRACE(c.fault);
        // The number is raised here and reused by the next line, so the bank and out.src share a
        // folder. Every row imports to the name out.src; in one common folder the check for a
        // missing source could meet the output of an earlier row.
        const auto folder = dir / std::to_string(++n);
        const auto file = write(std::to_string(n) + "/" + c.file, c.bytes);
        // The file to read and the source to write come first; options such as
        // --replace-unencodable follow them.
        kit::Args args{file.string(), (folder / "out.src").string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const VerbRun run = runVerb(importQt, args);
        EXPECT_EQ(run.status, c.status) << run.err;
        for (const auto& m : c.messages) EXPECT_NE(run.err.find(m), std::string::npos) << m << "\n" << run.err;
        // With no source there is nothing to compile, so the row ends once the absence of the file
        // is checked.
        if (c.tasks.empty()) {
            EXPECT_FALSE(std::filesystem::exists(folder / "out.src"));
            continue;
        }
        const auto test = folder / "test";
        // Loading needs a compiled folder, so a failure here stops the test.
        ASSERT_EQ(runVerb(kit::compileVerb, {(folder / "out.src").string(), test.string()}).status, 0);
        const TTest loaded = canonicalTest(test);
        if (!c.title.empty()) {
            EXPECT_EQ(seenText(loaded.title), c.title);
        }
        // Has to stop on a mismatch: the loop below runs to the loaded count and would read past
        // the end of c.tasks if more tasks came back than expected.
        ASSERT_EQ(loaded.taskCount, static_cast<int>(c.tasks.size()));
        // Loaded tasks are numbered from 1 and the expected ones from 0, so tasks[1] is compared
        // with c.tasks[0].
        for (int t = 1; t <= loaded.taskCount; ++t) EXPECT_EQ(seenTask(loaded.tasks[t]), c.tasks[static_cast<std::size_t>(t - 1)]);
        // The compiled folder is searched, not the one of the source, so D1.bmp has to pass both
        // the import and the compile.
        for (const auto& p : c.pictures) EXPECT_TRUE(std::filesystem::exists(test / p)) << p;
    }
}

} // namespace

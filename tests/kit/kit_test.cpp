#include "core/cp1251.h"
#include "core/files.h"
#include "formats/test_file.h"
#include "kit/answer_key.h"
#include "kit/test_source.h"
#include "kit/verbs.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <cstdio>

namespace {

// The order of the tasks matters: the tests below take the restoration task by its index 7 and
// list the answer keys by position, so a task added, moved or changed here needs the same change
// there.
const char* kEveryFormat = R"(# A test of every format
title: Усі формати ]2[
mode: control
time: 30
personification: no
sorting: yes
delay: yes
no-free-navigation: yes
review-in-compiled-order: yes
show-grade: no
grading: 10
show-percent: no
guessing: Висока
password: 4321
ranges: 1-4 5-8

[single]
text: Одиничний {1\2}
+ так
- ні
weight: 2

[multiple]
text: Множинний
+ a
+ b
- c
weight: 1

[multiple-n]
text: Множинний з N
+ a
- b
- c
weight: 3

[sequence]
text: Послідовність
* перше
* друге
* третє
weight: 1

[matching]
text: Відповідність
pair: x | X
pair: y | Y
weight: 1
link: 1

[entry]
text: Введення
prompt: перше
answer: один | 1
prompt: друге
answer: два слова
weight: 1
link: 2

[completion]
text: Доповнення
number: 3
passage: Київ ‹ на ‹.
blank: стоїть | +лежить | іде
blank: +Дніпрі | Дунаї | Дністрі
weight: 1

[restoration]
text: Відновлення
number: 1
row: |з{а}в{д}ання {{x}|
row: |  друг{и}й р{я:1}д|
levels: 000000000000000
levels: 000000000100000
keys: |адия__|»_____|
deletion-in-place: no
weight: 1
)";

// A failed parse is reported but does not stop the test, as the fatal checks cannot be used in a
// function that returns a value. The caller then goes on with whatever was parsed.
kit::TestSource parse(const std::string& source)
{
    kit::TestSource out;
    kit::SourceError error;
    EXPECT_TRUE(kit::parseSource(source, &out, &error)) << "line " << error.line << ": " << error.message;
    return out;
}

// The tasks a test file gives back when loaded in canonical arrangement.
std::vector<TTestTask> compileAndLoad(const kit::TestSource& source, std::uint64_t seed)
{
    Random random(seed);
    Text bytes;
    WriteProblem problem;
    EXPECT_TRUE(writeTestFile(source.title, source.tasks, random, &bytes, &problem)) << problem.reason;
    TTest test;
    EXPECT_EQ(loadTestBytes(bytes, test, random, LoadOptions{false}).tasks, static_cast<int>(source.tasks.size()));
    // Loaded tasks are counted from 1, so slot 0 is skipped and just taskCount entries are copied.
    return std::vector<TTestTask>(test.tasks.begin() + 1, test.tasks.begin() + 1 + test.taskCount);
}

void expectSameTasks(const std::vector<TTestTask>& a, const std::vector<TTestTask>& b)
{
    // Fatal, because the loop indexes b by the size of a.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE("task " + std::to_string(i + 1));
        EXPECT_EQ(a[i].format, b[i].format);
        EXPECT_EQ(a[i].count, b[i].count);
        EXPECT_EQ(a[i].countLine, b[i].countLine);
        EXPECT_EQ(a[i].text, b[i].text);
        EXPECT_EQ(a[i].variants, b[i].variants);
        EXPECT_EQ(a[i].correct, b[i].correct);
        EXPECT_EQ(a[i].letters, b[i].letters);
        EXPECT_EQ(a[i].counterparts, b[i].counterparts);
        EXPECT_EQ(a[i].correctCount, b[i].correctCount);
        EXPECT_EQ(a[i].items, b[i].items);
        EXPECT_EQ(a[i].noExtraCounterpart, b[i].noExtraCounterpart);
        EXPECT_EQ(a[i].entryAnswerCount, b[i].entryAnswerCount);
        EXPECT_EQ(a[i].answerTable, b[i].answerTable);
        EXPECT_EQ(a[i].blankCount, b[i].blankCount);
        EXPECT_EQ(a[i].choiceCount, b[i].choiceCount);
    }
}

TEST(TestSource, CompileDecompileCompileGivesTheSameTasks)
{
    const kit::TestSource first = parse(kEveryFormat);
    // The second round below uses another seed, 12 instead of 11, so the comparison also shows
    // that the loaded tasks do not depend on how the writer drew its random numbers.
    const auto loaded = compileAndLoad(first, 11);
    expectSameTasks(first.tasks, loaded);

    kit::TestSource printed;
    printed.title = first.title;
    printed.tasks = loaded;
    // The test file is written from title and tasks alone, so the settings are carried over from
    // the first parse. For them this test covers printing and parsing, not the file.
    printed.settings = first.settings;
    const kit::TestSource second = parse(kit::printSource(printed));
    expectSameTasks(second.tasks, compileAndLoad(second, 12));
    expectSameTasks(first.tasks, second.tasks);
    EXPECT_EQ(second.settings.weights, first.settings.weights);
    EXPECT_EQ(second.settings.links, first.settings.links);
    EXPECT_EQ(second.settings.ranges, first.settings.ranges);
    EXPECT_EQ(second.settings.password, 4321);
    EXPECT_EQ(second.settings.guessingCode, 3);
    EXPECT_EQ(second.settings.mode, TWorkMode::ControlWork);
}

TEST(TestSource, RestorationRowsBecomeTheGridLine)
{
    const kit::TestSource s = parse(kEveryFormat);
    const TTestTask& t = s.tasks[7];
    const Text& grid = t.variants[2];
    // The line holds 90 cells, 90 levels and one sign, 181 bytes in all, followed by three bytes
    // for each of the four gaps.
    ASSERT_EQ(grid.size(), 181u + 3 * 4);
    // The first row, filled up with blanks to 15 cells. Byte 20 stands in each gap, and the
    // doubled brace of the source becomes a single literal one.
    EXPECT_EQ(grid.substr(0, 15), textOfBytes({0xE7, 20, 0xE2, 20, 0xE0, 0xED, 0xED, 0xFF, ' ', '{', 'x', '}', ' ', ' ', ' '}));
    EXPECT_EQ(byteAt(grid, 181), '-');
    // Levels follow the 90 cells, and byteAt counts from 1. The 1 is the tenth sign of the second
    // levels line, which is cell 15 + 10 = 25.
    EXPECT_EQ(byteAt(grid, 90 + 25), '1');
    // Gap groups in reading order: cell + 40, symbol, level.
    EXPECT_EQ(grid.substr(181, 3), textOfBytes({2 + 40, 0xE0, '0'}));
    // The fourth group starts at 181 + 3 * 3 = 190. Its gap is the eleventh cell of the second
    // row, and its level 1 comes from the :1 written inside the braces.
    EXPECT_EQ(grid.substr(190, 3), textOfBytes({15 + 11 + 40, 0xFF, '1'}));
    // Each keys row is six signs wide; the third row, absent from the source, is filled with
    // underscores.
    EXPECT_EQ(t.counterparts[1], cpText("адия__»_____") + Text(6, '_'));
    EXPECT_EQ(t.items, 4);
    EXPECT_EQ(t.count, 1 + 5);
    EXPECT_EQ(kit::answerKey(t), "адия");
}

TEST(AnswerKey, PrintsTheAnswerRecordOfEveryFormat)
{
    const kit::TestSource s = parse(kEveryFormat);
    // An entry task gives the first accepted answer of each prompt, joined by a bar. The
    // completion task gives AA although its first right choice is written second: parsing puts the
    // marked choice first.
    const std::vector<std::string> keys = {"A", "AB", "A", "ABC", "AB", "один|два слова", "AA", "адия"};
    for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(kit::answerKey(s.tasks[i]), keys[i]) << i + 1;
}

struct BadSource {
    const char* source;
    int line;
    const char* words;
};

TEST(TestSource, ErrorsNameTheLineAndTheFault)
{
    const BadSource cases[] = {
        {"title: t\n[single]\ntext: q\n+ a\n+ b\n", 2, "exactly one + line"},
        {"title: t\ncolour: red\n", 2, "unknown setting"},
        {"title: t\n[essay]\n", 2, "unknown task format"},
        {"[single]\ntext: q\n+ a\n", 3, "no title"},
        {"title: t\n\n[sequence]\ntext: q\n* a\n* a\n", 3, "the same"},
        {"title: t\n[single]\ntext: 日本\n+ a\n", 3, "Windows-1251"},
        {"title: t\ntime: 120\n", 2, "1..90"},
        {"title: t\n[single]\ntext: q\n+ a\nweight: 2\n[single]\ntext: q\n+ a\n", 6, "every task or to none"},
        {"title: t\n[completion]\ntext: q\npassage: a ‹ b\nblank: x | +y\nblank: x | +y\n", 2, "marks 1 blanks"},
        {"title: t\n[restoration]\ntext: q\nrow: |abcdefghijklmnop|\nkeys: ab\n", 2, "at most 15 cells"},
        {"title: t\n[entry]\ntext: q\nanswer: 5\n", 4, "follow their prompt"},
        {"title: t\n[entry]\ntext: q\nprompt: p\nanswer: 5 | abcdefghijklmnopqrstuvwxyz1\n", 5, "26 characters"},
        {"title: t\n[entry]\ntext: q\nprompt: p\nanswer: a__b\n", 5, "two together"},
        {"title: t\n[matching]\ntext: q\npair: a\n", 4, "pair:"},
        {"title: t\n[matching]\ntext: q\npair: a|1\npair: b|2\npair: c|3\npair: d|4\npair: e|5\npair: f|6\n"
         "pair: g|7\npair: h|8\n", 11, "at most 7 pairs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        kit::TestSource out;
        kit::SourceError error;
        // Fatal, since an accepted source leaves no error to compare.
        ASSERT_FALSE(kit::parseSource(c.source, &out, &error));
        EXPECT_EQ(error.line, c.line);
        EXPECT_NE(error.message.find(c.words), std::string::npos) << error.message;
    }
}

// Runs a kit verb and returns its exit status with what it printed.
int kitRun(const kit::Args& args, std::string* out, std::string* err)
{
    std::FILE* o = std::tmpfile();
    std::FILE* e = std::tmpfile();
    const int status = kit::run(args, o, e);
    // Reads byte by byte, so NULs are kept, and closes the file, which deletes the temporary file
    // with it.
    auto slurp = [](std::FILE* f) {
        std::string s;
        std::rewind(f);
        for (int c; (c = std::fgetc(f)) != EOF;) s.push_back(static_cast<char>(c));
        std::fclose(f);
        return s;
    };
    *out = slurp(o);
    *err = slurp(e);
    return status;
}

TEST_F(TempFolder, VerbsCompileDecompileAndKey)
{
    const auto source = write("all.src", kEveryFormat);
    const auto folder = dir / "Base_U" / "Set" / "All";
    std::string out, err;
    ASSERT_EQ(kitRun({"compile", source.string(), folder.string(), "--seed", "5"}, &out, &err), 0) << err;
    EXPECT_TRUE(std::filesystem::exists(folder / "test.txt"));
    EXPECT_TRUE(std::filesystem::exists(folder / "Config.ini"));
    ASSERT_EQ(kitRun({"key", folder.string()}, &out, &err), 0) << err;
    EXPECT_EQ(out, "1: A\n2: AB\n3: A\n4: ABC\n5: AB\n6: один|два слова\n7: AA\n8: адия\n");
    ASSERT_EQ(kitRun({"decompile", folder.string()}, &out, &err), 0) << err;
    const kit::TestSource back = parse(out);
    expectSameTasks(back.tasks, parse(kEveryFormat).tasks);
    EXPECT_TRUE(back.settings.sorting);
    EXPECT_EQ(back.settings.timeLimit, 30);
}

TEST_F(TempFolder, VerbsOnARejectedFolderPrintTheLoadersMessage)
{
    // The file ends after two lines, too little for a test. It must be told apart from the folder
    // Nothing, which does not exist and gets a different message.
    write("Broken/test.txt", "T\r\n3\r\n");
    std::string out, err;
    for (const char* verb : {"key", "decompile"}) {
        EXPECT_EQ(kitRun({verb, (dir / "Broken").string()}, &out, &err), 1);
        // Just the first line is compared, so further lines may follow the loader's message.
        EXPECT_EQ(err.substr(0, err.find('\n')), "Несумісний тест");
        EXPECT_EQ(kitRun({verb, (dir / "Nothing").string()}, &out, &err), 1);
        EXPECT_EQ(err.substr(0, err.find('\n')), "Нема даних");
    }
    // A task without any answer: compile must print the source's name and the line of the heading,
    // 2.
    write("bad.src", "title: t\n[single]\n");
    EXPECT_EQ(kitRun({"compile", (dir / "bad.src").string(), (dir / "Out").string()}, &out, &err), 1);
    EXPECT_NE(err.find("bad.src:2:"), std::string::npos) << err;
}

// Sources that must come back from compile and decompile as they went in.
struct RoundTrip {
    const char* what;
    // Has to be a std::string with its own length, since one case holds a NUL byte.
    std::string source;
};

TEST_F(TempFolder, CompileThenDecompileGivesBackTheSource)
{
    const RoundTrip cases[] = {
        {"a test without tasks", "title: Порожній\n"},
        {"restoration gaps visited against the reading order",
         "title: t\n[restoration]\ntext: q\nrow: |a{b}c{d}|\nrow: |{e}|\ngap-order: 3 1 2\nkeys: |bde|\n"},
        {"a NUL byte in a text", std::string("title: t\n[single]\ntext: до") + '\0' + "після\n+ так\n- ні\n"},
    };
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.what);
        const auto source = write("in.src", c.source);
        const auto folder = dir / "Test";
        // All cases share one folder, so files of the case before are removed first.
        std::filesystem::remove_all(folder);
        std::string out, err;
        ASSERT_EQ(kitRun({"compile", source.string(), folder.string(), "--seed", "3"}, &out, &err), 0) << err;
        ASSERT_EQ(kitRun({"decompile", folder.string()}, &out, &err), 0) << err;
        const kit::TestSource first = parse(c.source), back = parse(out);
        EXPECT_EQ(back.title, first.title);
        expectSameTasks(back.tasks, first.tasks);
        // The first case has no tasks, and so no tasks[0] to look at.
        if (!first.tasks.empty()) {
            EXPECT_EQ(back.tasks[0].variants, first.tasks[0].variants);
        }
        // And once more through the verbs: the same source is printed again.
        const auto again = write("again.src", out);
        // Both results go to err, where the error text is stored last and so remains. This keeps
        // out as the first printed source, to be compared with the second. The other seed shows
        // that the print does not depend on it.
        ASSERT_EQ(kitRun({"compile", again.string(), folder.string(), "--seed", "4"}, &err, &err), 0) << err;
        std::string twice;
        ASSERT_EQ(kitRun({"decompile", folder.string()}, &twice, &err), 0) << err;
        EXPECT_EQ(twice, out);
    }
}

TEST_F(TempFolder, DecompileRefusesATestItsSourceCannotGiveBack)
{
    // A variant with a leading blank: the source language trims its values.
    kit::TestSource s = parse("title: t\n[single]\ntext: q\n+ a\n- b\n");
    // Set directly in the parsed task, as a blank written in the source would be trimmed away
    // before it got here.
    s.tasks[0].variants[2] = " b";
    Random random(1);
    Text bytes;
    WriteProblem problem;
    ASSERT_TRUE(writeTestFile(s.title, s.tasks, random, &bytes, &problem)) << problem.reason;
    write("Blank/test.txt", bytes);
    std::string out, err;
    EXPECT_EQ(kitRun({"decompile", (dir / "Blank").string()}, &out, &err), 1);
    // Nothing may be printed before the refusal, or a caller could save a source that compiles to
    // a different test.
    EXPECT_TRUE(out.empty());
    EXPECT_NE(err.find("task 1 cannot be written as a source"), std::string::npos) << err;
}

TEST(TestSource, GapOrderMustNameEveryGapOnce)
{
    // The row has gaps 1 and 2, so 1 2 or 2 1 would do. The four orders name a gap twice, leave
    // one out, name one that does not exist, and name one too many.
    for (const char* order : {"1 1", "1", "1 3", "1 2 3"}) {
        SCOPED_TRACE(order);
        kit::TestSource out;
        kit::SourceError error;
        const std::string source =
            std::string("title: t\n[restoration]\ntext: q\nrow: |{a}{b}|\ngap-order: ") + order + "\nkeys: ab\n";
        ASSERT_FALSE(kit::parseSource(source, &out, &error));
        EXPECT_NE(error.message.find("gap-order"), std::string::npos) << error.message;
    }
}

} // namespace

// The kit's scripted pupil on matching tasks: the key printed by "key" is
// an answer "simulate" takes, and one wrong concept costs one item.
#include "kit/verbs.h"
#include "kit/simulate.h"
#include "support/matching_tasks.h"
#include "support/run_harness.h"
#include "support/temp_folder.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <map>
#include <sstream>

namespace {

// Gives the verb two temporary files as its streams and returns what it wrote, first out and then
// err, as one string. The status check does not stop the test, so a failing verb's messages appear
// in the report.
std::string runVerb(int (*verb)(const kit::Args&, std::FILE*, std::FILE*), const kit::Args& args)
{
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const int status = verb(args, out, err);
    std::string text;
    for (std::FILE* f : {out, err}) {
        std::rewind(f);
        // fgetc returns an int, which keeps EOF apart from every byte value; a char here could
        // confuse the two in UTF-8 output.
        for (int c; (c = std::fgetc(f)) != EOF;) text.push_back(static_cast<char>(c));
        std::fclose(f);
    }
    EXPECT_EQ(status, 0) << text;
    return text;
}

// Turns lines such as "score: 120" into m["score"] = "120". The split is at the first ": ", lines
// without it are dropped, and a repeated name keeps its last value.
std::map<std::string, std::string> figures(const std::string& output)
{
    std::map<std::string, std::string> m;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        const auto colon = line.find(": ");
        if (colon != std::string::npos) m[line.substr(0, colon)] = line.substr(colon + 2);
    }
    return m;
}

class MatchingKit : public TempFolder {
protected:
    void install(TWorkMode mode)
    {
        // Two tasks of three concepts give the 6 items the tests expect. Only the first has an
        // extra counterpart, so the letter D is an answer there and not in the second.
        const std::vector<TTestTask> tasks = {
            matchingTask("Доберіть антонім.", {{"високий", "низький"}, {"світлий", "темний"}, {"швидкий", "повільний"}},
                         "гарний"),
            matchingTask("Доберіть столицю.", {{"Україна", "Київ"}, {"Польща", "Варшава"}, {"Литва", "Вільнюс"}}),
        };
        installTest(dir, "Set", "Test", tasks, runSettings(2, mode));
    }

    std::string key() { return runVerb(kit::keyVerb, {(dir / "Base_U" / "Set" / "Test").string()}); }

    // Expects install to have run. The fixed seed keeps the run repeatable.
    std::map<std::string, std::string> simulate(const std::string& answers)
    {
        const auto file = write("answers.txt", answers);
        return figures(runVerb(kit::simulateVerb, {dir.string(), "Set", "Test", file.string(), "--seed", "3"}));
    }
};

TEST_F(MatchingKit, TheKeyScores120InTrainingAndControlWork)
{
    for (TWorkMode mode : {TWorkMode::Training, TWorkMode::ControlWork}) {
        SCOPED_TRACE(static_cast<int>(mode));
        install(mode);
        const std::string answers = key();
        EXPECT_NE(answers.find("1: ABC"), std::string::npos) << answers;
        // The key's output goes in unchanged, as a teacher would save it. A missing figure makes
        // at() throw, which fails the test.
        const auto f = simulate(answers);
        EXPECT_EQ(f.at("result"), "Тест завершено");
        EXPECT_EQ(f.at("items"), "6");
        EXPECT_EQ(f.at("errors"), "0");
        EXPECT_EQ(f.at("score"), "120");
    }
}

TEST_F(MatchingKit, OneWrongConceptOfSix)
{
    install(TWorkMode::Training);
    // Concept b takes the extra counterpart: 5 of 6 items right, 120 * 5 / 6.
    const auto f = simulate("1: ADC\n2: ABC\n");
    EXPECT_EQ(f.at("items"), "6");
    EXPECT_EQ(f.at("errors"), "1");
    EXPECT_EQ(f.at("score"), "100");
}

} // namespace

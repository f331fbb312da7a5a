#include "kit/simulate.h"
#include "support/restoration_tasks.h"
#include "support/run_harness.h"
#include "support/temp_folder.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace {

std::string runVerb(int (*verb)(const kit::Args&, std::FILE*, std::FILE*), const kit::Args& args, int* status)
{
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    *status = verb(args, out, err);
    std::string text;
    for (std::FILE* f : {out, err}) {
        std::rewind(f);
        char buf[4096];
        std::size_t n = 0;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
        std::fclose(f);
    }
    return text;
}

std::map<std::string, std::string> figures(const std::string& output)
{
    std::map<std::string, std::string> m;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        const auto colon = line.find(": ");
        if (colon != std::string::npos) m[line.substr(0, colon)] = line.substr(colon + 2);
    }
    return m;
}

using Figures = std::map<std::string, std::string>;

void expectFigures(const Figures& got, const Figures& expected)
{
    for (const auto& [key, value] : expected) {
        const auto it = got.find(key);
        ASSERT_NE(it, got.end()) << key;
        EXPECT_EQ(it->second, value) << key;
    }
}

class Simulate : public TempFolder {
protected:
    Figures simulate(const std::string& answers, const kit::Args& extra = {})
    {
        const auto file = write("answers.txt", answers);
        kit::Args args = {dir.string(), "Set", "Test", file.string(), "--seed", "11"};
        args.insert(args.end(), extra.begin(), extra.end());
        int status = 0;
        const std::string output = runVerb(kit::simulateVerb, args, &status);
        EXPECT_EQ(status, 0) << output;
        return figures(output);
    }

    std::string key()
    {
        int status = 0;
        const std::string output = runVerb(kit::keyVerb, {(dir / "Base_U" / "Set" / "Test").string()}, &status);
        EXPECT_EQ(status, 0);
        return output;
    }
};

TEST_F(Simulate, TheKeyScores120)
{
    std::vector<TTestTask> tasks = singleChoiceTasks(3);
    tasks.push_back(multipleChoiceTask("Which two?", {"a", "b", "c", "d"}, 2));
    tasks.push_back(multipleChoiceTask("Which three?", {"a", "b", "c", "d", "e"}, 3, true));
    TTestSettings s = runSettings(5, TWorkMode::ControlWork);
    s.guessingCode = 0;
    installTest(dir, "Set", "Test", tasks, s);
    expectFigures(simulate(key()), {{"result", "Тест завершено"},
                                    {"mode", "Контрольна робота"},
                                    {"tasks", "5"},
                                    {"completed", "5"},
                                    {"items", "8"},
                                    {"errors", "0"},
                                    {"score", "120"},
                                    {"grade", "12"},
                                    {"shown", "1"},
                                    {"attempts", "0"},
                                    {"best", "1"}});
}

TEST_F(Simulate, OneWrongOfTenInTraining)
{
    installTest(dir, "Set", "Test", singleChoiceTasks(10), runSettings(10));
    std::string answers = key();
    answers.replace(answers.find("7: A"), 4, "7: C");
    expectFigures(simulate(answers), {{"errors", "1"}, {"score", "108"}, {"grade", "11"}});
}

TEST_F(Simulate, WritesTheRunsFilesAsTheProgramDoes)
{
    installTest(dir, "Set", "Test", singleChoiceTasks(4), runSettings(4));
    const Figures f = simulate(key(), {"--pupil", "Коваль О."});
    ASSERT_EQ(f.count("file"), 1u);
    const std::string name = f.at("file");
    EXPECT_EQ(name.size(), 8u);
    EXPECT_EQ(name[0], 'Y');
    const auto folder = dir / "Base_U" / "Set" / "Test";
    EXPECT_TRUE(std::filesystem::exists(folder / name));
    EXPECT_TRUE(std::filesystem::exists(folder / "Monitor.dm"));
    EXPECT_TRUE(std::filesystem::exists(folder / "Config.ini"));
    // A second simulation never takes the first one's name.
    EXPECT_NE(simulate(key()).at("file"), name);
}

TEST_F(Simulate, UnansweredTasksEndTheRunOnTime)
{
    TTestSettings s = runSettings(4);
    s.timeLimit = 1;
    installTest(dir, "Set", "Test", singleChoiceTasks(4), s);
    expectFigures(simulate("1: A\n# tasks 2 to 4 are left unanswered\n"),
                  {{"result", "Час закінчено"}, {"completed", "1"}, {"items", "4"}, {"errors", "3"}, {"score", "30"}});
}

TEST_F(Simulate, CreditAttemptsTakeTheirOwnAnswers)
{
    installTest(dir, "Set", "Test", singleChoiceTasks(5), runSettings(5, TWorkMode::Credit));
    expectFigures(simulate("1: A\n2: A\n3: B\n3@2: A\n4: A\n5: A\n"), {{"result", "Тест завершено"},
                                                                       {"mode", "Залік"},
                                                                       {"attempts", "2"},
                                                                       {"score", "96"},
                                                                       {"grade", "10"},
                                                                       {"best", "5"}});
}

TEST_F(Simulate, HintsAndSkips)
{
    TTestSettings hint = runSettings(3, TWorkMode::Hint);
    installTest(dir, "Set", "Test", singleChoiceTasks(3), hint);
    expectFigures(simulate("1: hint A\n2: B\n3: A\n"),
                  {{"result", "Тест завершено"}, {"items", "3"}, {"errors", "1"}, {"score", "80"}});

    TTestSettings training = runSettings(3);
    training.guessingCode = 0;
    installTest(dir, "Set", "Test", singleChoiceTasks(3), training);
    // A skipped task carries no guessing penalty: one of three wrong, no more.
    expectFigures(simulate("1: skip\n2: A\n3: A\n", {"--seconds-per-task", "0", "--pupil", "Коваль О."}),
                  {{"errors", "1"}, {"score", "80"}});
}

TEST_F(Simulate, BadInput)
{
    installTest(dir, "Set", "Test", singleChoiceTasks(2), runSettings(2));
    const auto file = write("answers.txt", "1 A\n");
    int status = 0;
    const std::string output = runVerb(kit::simulateVerb, {dir.string(), "Set", "Test", file.string()}, &status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(output.find("line 1"), std::string::npos);
    runVerb(kit::simulateVerb, {dir.string(), "Set", "Missing", file.string()}, &status);
    EXPECT_EQ(status, 1);
    runVerb(kit::simulateVerb, {dir.string(), "Set"}, &status);
    EXPECT_EQ(status, 2);
}

TEST_F(Simulate, RestorationTasksByTheirKey)
{
    // Three gaps: a letter, a space and a deletion with closing-up; the keyboard has two keys.
    const std::vector<TTestTask> tasks = {restorationTask({"|a{b}c{ }d|", "|x{»}y|"}, "bq", false),
                                          singleChoiceTask("?", {"a", "b"})};
    for (TWorkMode mode : {TWorkMode::Training, TWorkMode::ControlWork}) {
        SCOPED_TRACE(static_cast<int>(mode));
        TTestSettings s = runSettings(2, mode);
        s.guessingCode = 0;
        installTest(dir, "Set", "Test", tasks, s);
        const std::string answers = key();
        EXPECT_NE(answers.find("b_«"), std::string::npos) << answers;
        expectFigures(simulate(answers), {{"items", "4"}, {"errors", "0"}, {"score", "120"}});
    }
    // One wrong symbol: 120 - 120 / 4, less a guessable error of a 90-point
    // task of three gaps with two keys: 90 / 3 / 2.
    TTestSettings s = runSettings(2, TWorkMode::Training);
    s.guessingCode = 0;
    installTest(dir, "Set", "Test", tasks, s);
    std::string answers = key();
    answers.replace(answers.find("b_«"), 1, "q");
    expectFigures(simulate(answers), {{"items", "4"}, {"errors", "1"}, {"score", "75"}, {"grade", "8"}});
}

TEST(AnswerScript, Forms)
{
    kit::AnswerScript script;
    std::string error;
    ASSERT_TRUE(kit::parseAnswerScript("1: AC\r\n2: skip\n3: hint B\n\n3@2: A\n", &script, &error)) << error;
    EXPECT_EQ(script.find(1, 0)->answer, "AC");
    EXPECT_EQ(script.find(2, 0)->kind, kit::ScriptedAnswer::Kind::Skip);
    EXPECT_EQ(script.find(3, 1)->kind, kit::ScriptedAnswer::Kind::Hint);
    EXPECT_EQ(script.find(3, 1)->answer, "B");
    EXPECT_EQ(script.find(3, 2)->answer, "A");
    EXPECT_EQ(script.find(4, 0), nullptr);
    EXPECT_FALSE(kit::parseAnswerScript("x: A\n", &script, &error));
    EXPECT_FALSE(kit::parseAnswerScript("2@0: A\n", &script, &error));
}

} // namespace

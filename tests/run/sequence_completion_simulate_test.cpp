// sot-kit simulate on sequence and completion tasks: the key printed by
// `sot-kit key` is taken as the answers, and wrong answers cost what the
// scoring rules say.
#include "kit/simulate.h"
#include "kit/verbs.h"
#include "support/completion_tasks.h"
#include "support/run_harness.h"
#include "support/sequence_tasks.h"
#include "support/temp_folder.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <map>
#include <sstream>

namespace {

using Figures = std::map<std::string, std::string>;

std::string runVerb(int (*verb)(const kit::Args&, std::FILE*, std::FILE*), const kit::Args& args)
{
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(verb(args, out, err), 0);
    std::string text;
    for (std::FILE* f : {out, err}) {
        std::rewind(f);
        for (int ch; (ch = std::fgetc(f)) != EOF;) text.push_back(static_cast<char>(ch));
        std::fclose(f);
    }
    return text;
}

Figures figures(const std::string& output)
{
    Figures m;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (const auto colon = line.find(": "); colon != std::string::npos)
            m[line.substr(0, colon)] = line.substr(colon + 2);
    return m;
}

std::vector<TTestTask> orderAndFillIn()
{
    return {sequenceTaskOf(4), completionTaskOf(3), sequenceTaskOf(7),
            completionTask("Доповніть", std::string(260, 'x') + " ‹ і ‹.", {{"так", "ні"}, {"два", "три"}})};
}

class SimulateOrderAndFillIn : public TempFolder {
protected:
    void install(TWorkMode mode, int guessing)
    {
        TTestSettings s = runSettings(4, mode);
        s.guessingCode = guessing;
        installTest(dir, "Set", "Test", orderAndFillIn(), s);
    }
    std::string key() { return runVerb(kit::keyVerb, {(dir / "Base_U" / "Set" / "Test").string()}); }
    Figures simulate(const std::string& answers)
    {
        const auto file = write("answers.txt", answers);
        return figures(runVerb(kit::simulateVerb, {dir.string(), "Set", "Test", file.string(), "--seed", "4"}));
    }
};

TEST_F(SimulateOrderAndFillIn, TheKeyScores120InTrainingAndControlWork)
{
    for (TWorkMode mode : {TWorkMode::Training, TWorkMode::ControlWork}) {
        SCOPED_TRACE(static_cast<int>(mode));
        install(mode, 0);
        const std::string k = key();
        EXPECT_EQ(k, "1: ABCD\n2: AAA\n3: ABCDEFG\n4: AA\n");
        const Figures f = simulate(k);
        EXPECT_EQ(f.at("result"), "Тест завершено");
        EXPECT_EQ(f.at("items"), "16");
        EXPECT_EQ(f.at("errors"), "0");
        EXPECT_EQ(f.at("score"), "120");
        EXPECT_EQ(f.at("grade"), "12");
    }
}

struct WrongCase {
    const char* what;
    int guessing;
    const char* score;
    const char* grade;
};

TEST_F(SimulateOrderAndFillIn, OneWrongAnswerPerFormatCostsItsItems)
{
    // Sequence 1 with B and A exchanged (two wrong places), completion 2
    // with its second blank wrong: 3 errors of 16 items.
    const WrongCase cases[] = {
        // 120 - 3 * 120 / 16 = 97.5, rounded to the even 98; grade R(9.8).
        {"without the guessing correction", 1, "98", "10"},
        // Less 2 guessable sequence errors * the task's 30 points / 4 items
        // / G = 4 elements; completion errors are no guesses: 93.75.
        {"with the optimal correction", 0, "94", "9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        install(TWorkMode::ControlWork, c.guessing);
        const Figures f = simulate("1: BACD\n2: ABA\n3: ABCDEFG\n4: AA\n");
        EXPECT_EQ(f.at("errors"), "3");
        EXPECT_EQ(f.at("score"), c.score);
        EXPECT_EQ(f.at("grade"), c.grade);
    }
}

TEST_F(SimulateOrderAndFillIn, ASkippedSequenceIsWrongWithoutAGuess)
{
    install(TWorkMode::Training, 0);
    const Figures f = simulate("1: skip\n2: AAA\n3: ABCDEFG\n4: AA\n");
    EXPECT_EQ(f.at("errors"), "4");
    // 120 - 4 * 7.5 = 90; a skip books no guessable error.
    EXPECT_EQ(f.at("score"), "90");
}

} // namespace

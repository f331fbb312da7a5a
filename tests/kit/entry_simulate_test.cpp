// The kit's scripted run of direct entry tasks, answered as `sot-kit key`
// prints them.
#include "kit/simulate.h"
#include "kit/verbs.h"
#include "support/entry_tasks.h"
#include "support/run_harness.h"
#include "support/temp_folder.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <map>
#include <sstream>

namespace {

// Both streams of the verb go to one temporary file, so a failure shows its error text too. The
// rewind is needed before reading, as the verb leaves the position behind its output.
std::string runVerb(int (*verb)(const kit::Args&, std::FILE*, std::FILE*), const kit::Args& args)
{
    std::FILE* out = std::tmpfile();
    const int status = verb(args, out, out);
    std::rewind(out);
    std::string text;
    char buf[4096];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, out)) > 0) text.append(buf, n);
    std::fclose(out);
    EXPECT_EQ(status, 0) << text;
    return text;
}

// Each line is split at its first colon and blank, and lines without one are dropped. A label
// printed twice keeps its last value.
std::map<std::string, std::string> figures(const std::string& output)
{
    std::map<std::string, std::string> m;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line))
        if (const auto colon = line.find(": "); colon != std::string::npos) m[line.substr(0, colon)] = line.substr(colon + 2);
    return m;
}

// Five tasks but six items: the first task has two prompts, each counted by itself, and the other
// four give one item each.
std::vector<TTestTask> entryTasks()
{
    return {
        entryTask("Обчисліть.", {{"2]3[_=", {"8", "вісім"}}, {"10]2[_=", {"100", "сто"}}}),
        entryTask("Напишіть англійською.", {{"кіт", {"cat"}}}),
        entryTask("Назвіть річку.", {{"Найдовша в Україні", {"Дніпро", "р. Дніпро"}}}),
        entryTask("Назвіть двома словами.", {{"", {"Чорне море"}}}),
        singleChoiceTask("2 + 2?", {"4", "5"}),
    };
}

class EntrySimulate : public TempFolder {
protected:
    // The seed is fixed, so the same answers give the same run each time.
    std::map<std::string, std::string> simulate(const std::string& answers)
    {
        const auto file = write("answers.txt", answers);
        return figures(runVerb(kit::simulateVerb, {dir.string(), "Set", "Test", file.string(), "--seed", "3"}));
    }
    std::string key() { return runVerb(kit::keyVerb, {(dir / "Base_U" / "Set" / "Test").string()}); }
};

TEST_F(EntrySimulate, TheKeyScores120InTrainingAndControlWork)
{
    for (TWorkMode mode : {TWorkMode::Training, TWorkMode::ControlWork}) {
        SCOPED_TRACE(static_cast<int>(mode));
        installTest(dir, "Set", "Test", entryTasks(), runSettings(5, mode));
        // The key is printed anew for each mode and fed back unchanged, which ties the format that
        // key prints to the one simulate reads.
        const std::string answers = key();
        EXPECT_NE(answers.find("1: 8|100"), std::string::npos) << answers;
        const auto f = simulate(answers);
        EXPECT_EQ(f.at("items"), "6");
        EXPECT_EQ(f.at("errors"), "0");
        EXPECT_EQ(f.at("score"), "120");
    }
}

TEST_F(EntrySimulate, OneWrongLine)
{
    installTest(dir, "Set", "Test", entryTasks(), runSettings(5));
    std::string answers = key();
    // The first prompt of task 1 keeps its right answer 8 and the second gets a wrong one, so the
    // changed line costs one item, not two.
    answers.replace(answers.find("1: 8|100"), 8, "1: 8|_");
    // Five of six items right: 120 * 5 / 6.
    const auto f = simulate(answers);
    EXPECT_EQ(f.at("items"), "6");
    EXPECT_EQ(f.at("errors"), "1");
    EXPECT_EQ(f.at("score"), "100");
    EXPECT_EQ(f.at("grade"), "10");
}

} // namespace

// Steps the import tests share: a verb run with its two outputs apart, and
// an imported quiz carried to a scored run (compile, key, simulate).
#pragma once
#include "kit/simulate.h"
#include "kit/verbs.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>

struct VerbRun {
    int status = 0;
    std::string out, err;
};

inline std::string drained(std::FILE* f)
{
    std::rewind(f);
    std::string text;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
    std::fclose(f);
    return text;
}

using VerbFunction = std::function<int(const kit::Args&, std::FILE*, std::FILE*)>;

inline VerbRun runVerb(const VerbFunction& verb, const kit::Args& args)
{
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    VerbRun run;
    run.status = verb(args, out, err);
    run.out = drained(out);
    run.err = drained(err);
    return run;
}

inline std::map<std::string, std::string> figuresOf(const std::string& output)
{
    std::map<std::string, std::string> m;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line))
        if (const auto colon = line.find(": "); colon != std::string::npos) m[line.substr(0, colon)] = line.substr(colon + 2);
    return m;
}

// Compiles an imported source into program/Base_U/Set/Test and runs it
// with the answers `key` prints; the figures of the run.
inline std::map<std::string, std::string> scoredRun(const std::filesystem::path& source, const std::filesystem::path& program)
{
    const auto folder = program / "Base_U" / "Set" / "Test";
    const VerbRun compiled = runVerb(kit::compileVerb, {source.string(), folder.string(), "--seed", "5"});
    EXPECT_EQ(compiled.status, 0) << compiled.err;
    const VerbRun key = runVerb(kit::keyVerb, {folder.string()});
    EXPECT_EQ(key.status, 0) << key.err;
    const auto answers = program / "answers.txt";
    std::FILE* f = std::fopen(answers.c_str(), "wb");
    std::fwrite(key.out.data(), 1, key.out.size(), f);
    std::fclose(f);
    const VerbRun run = runVerb(kit::simulateVerb, {program.string(), "Set", "Test", answers.string(), "--seed", "3",
                                                    "--pupil", "Петренко Іван"});
    EXPECT_EQ(run.status, 0) << run.err;
    return figuresOf(run.out);
}

#include "core/cp1251.h"
#include "core/random.h"
#include "formats/test_file.h"
#include "kit/quiz_export.h"

#include <set>

inline TTest canonicalTest(const std::filesystem::path& folder)
{
    TTest test;
    Random random(1);
    EXPECT_TRUE(loadTest(folder, test, random, nullptr, LoadOptions{false}).loaded()) << folder;
    return test;
}

// The numbers of the tasks an export-test run named as skipped.
inline std::set<int> skippedTasks(const std::string& err)
{
    std::set<int> numbers;
    for (std::size_t at = 0; (at = err.find(": task ", at)) != std::string::npos; ++at) {
        const int n = std::atoi(err.c_str() + at + 7);
        if (err.compare(err.find_first_not_of("0123456789", at + 7), 9, " skipped:") == 0) numbers.insert(n);
    }
    return numbers;
}

// A task that came back from a format judging typed answers regardless of
// letter case: its own answers first, then only their forms in other cases.
inline bool sameAnswersInAnyCase(TTestTask after, const TTestTask& before)
{
    if (after.format != TTaskFormat::DirectEntry) return after == before;
    for (int k = 1; k <= before.count; ++k) {
        const int own = before.entryAnswerCount[k];
        if (after.entryAnswerCount[k] < own) return false;
        for (int l = 1; l <= after.entryAnswerCount[k]; ++l) {
            bool known = l <= own && after.answerTable[k][l] == before.answerTable[k][l];
            for (int o = 1; o <= own && l > own; ++o) known = known || cp1251::equalsIgnoreCase(after.answerTable[k][l], before.answerTable[k][o]);
            if (!known) return false;
            after.answerTable[k][l] = before.answerTable[k][l];
        }
        after.entryAnswerCount[k] = own;
    }
    return after == before;
}

// Every sample test compiled, exported in `format`, imported with `import`
// and compiled again: the tasks the export carried come back equal to the
// originals (`carried` may change a task the way the format must, and says
// which tasks the format cannot carry at all). A format that keeps no look
// of a title (plain category names) gives back its plain text; one that
// judges typed answers in any case gives them back in more forms.
struct RoundTripLimits {
    bool plainTitle = false;
    bool answersInAnyCase = false;
};

inline Text withoutLook(Text title)
{
    std::erase_if(title, [](char c) { return c == '\xA4' || c == '\x9F' || c == '\xA2'; });
    return title;
}

inline void roundTripSamples(const std::filesystem::path& dir, const char* format, const VerbFunction& import,
                             const std::function<bool(TTestTask&)>& carried, RoundTripLimits limits = {})
{
    int compared = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SOT_SAMPLE_DATA)) {
        if (entry.path().extension() != ".src") continue;
        const std::string name = entry.path().parent_path().filename().string();
        SCOPED_TRACE(name);
        const auto original = dir / "original" / name, back = dir / "back" / name;
        ASSERT_EQ(runVerb(kit::compileVerb, {entry.path().string(), original.string(), "--seed", "1"}).status, 0);
        const auto quiz = dir / (name + "." + format);
        const VerbRun exported = runVerb(kit::exportTestVerb, {original.string(), quiz.string(), "--format", format});
        TTest before = canonicalTest(original);
        std::vector<TTestTask> expected;
        std::set<int> notCarried;
        for (int t = 1; t <= before.taskCount; ++t) {
            if (carried(before.tasks[t])) expected.push_back(before.tasks[t]);
            else notCarried.insert(t);
        }
        EXPECT_EQ(skippedTasks(exported.err), notCarried) << exported.err;
        if (expected.empty()) {
            EXPECT_EQ(exported.status, 1);
            continue;
        }
        EXPECT_EQ(exported.status, notCarried.empty() ? 0 : 3) << exported.err;
        const auto source = dir / (name + "-back.src");
        const VerbRun imported = runVerb(import, {quiz.string(), source.string()});
        EXPECT_EQ(imported.status, 0) << imported.err;
        ASSERT_EQ(runVerb(kit::compileVerb, {source.string(), back.string(), "--seed", "1"}).status, 0);
        const TTest after = canonicalTest(back);
        EXPECT_EQ(after.title, limits.plainTitle ? withoutLook(before.title) : before.title);
        ASSERT_EQ(after.taskCount, static_cast<int>(expected.size()));
        for (int t = 1; t <= after.taskCount; ++t) {
            SCOPED_TRACE(t);
            const TTestTask& want = expected[static_cast<std::size_t>(t - 1)];
            EXPECT_TRUE(limits.answersInAnyCase ? sameAnswersInAnyCase(after.tasks[t], want) : after.tasks[t] == want);
            ++compared;
        }
    }
    EXPECT_GT(compared, 0);
}

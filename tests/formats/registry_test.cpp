// The registry of task formats: every format once, under its code and the
// name a test source gives it, each reading back the block it writes.
#include "core/cp1251.h"
#include "formats/format_modules.h"
#include "formats/registry.h"
#include "formats/test_file.h"
#include "support/completion_tasks.h"
#include "support/entry_tasks.h"
#include "support/matching_tasks.h"
#include "support/restoration_tasks.h"
#include "support/run_harness.h"
#include "support/sequence_tasks.h"

#include <gtest/gtest.h>
#include <functional>

namespace {

// The expected definition of one format. The sample is a function, so every use builds its own
// task. The caption is kept in UTF-8 and has to pass through cpText before it is compared.
struct Registered {
    TTaskFormat code;
    const char* sourceName;
    const char* caption; // UTF-8
    std::function<TTestTask()> sample;
};

// The order matters, since the registry test compares this table with registeredFormats position
// by position. A new format needs its row at the same place in both.
const Registered kFormats[] = {
    {TTaskFormat::SingleChoice, "single", "Одиничний вибір", [] { return singleChoiceTask("2 + 2?", {"4", "5", "3"}); }},
    {TTaskFormat::MultipleChoice, "multiple", "Множинний вибір",
     [] { return multipleChoiceTask("Парні?", {"2", "4", "3"}, 2); }},
    {TTaskFormat::MultipleChoiceN, "multiple-n", "Множинний вибір-2",
     [] { return multipleChoiceTask("Два більші за 5?", {"7", "9", "1"}, 2, true); }},
    {TTaskFormat::DirectEntry, "entry", "Пряме введення",
     [] { return entryTask("Як це українською?", {{"cat", {"кіт"}}, {"dog", {"пес", "собака"}}}); }},
    {TTaskFormat::Sequence, "sequence", "Послідовність", [] { return sequenceTask("За зростанням.", {"1", "2", "3"}); }},
    {TTaskFormat::Matching, "matching", "Відповідність",
     [] { return matchingTask("Кути.", {{"гострий", "45°"}, {"прямий", "90°"}}, "120°"); }},
    {TTaskFormat::Restoration, "restoration", "Відновлення", [] { return restorationTask({"|a{b}c{d}e|"}, "bdq"); }},
    {TTaskFormat::Completion, "completion", "Доповнення",
     [] { return completionTask("Доповніть.", "Київ ‹ столиця.", {{"—", "є"}}); }},
};

TEST(Registry, ListsEveryFormatOnceUnderItsCodeAndItsSourceName)
{
    const auto formats = registeredFormats();
    // Stops the test when the sizes differ, because the loop runs over the registry and would
    // otherwise read past the end of this table.
    ASSERT_EQ(formats.size(), std::size(kFormats));
    for (std::size_t k = 0; k < formats.size(); ++k) {
        const Registered& r = kFormats[k];
        SCOPED_TRACE(r.sourceName);
        EXPECT_EQ(formats[k]->code, r.code);
        EXPECT_EQ(std::string(formats[k]->sourceName), r.sourceName);
        // Pointers are compared, so both lookups have to return the very definition in the list
        // and not an equal one.
        EXPECT_EQ(findFormat(r.code), formats[k]);
        EXPECT_EQ(findSourceFormat(r.sourceName), formats[k]);
        EXPECT_EQ(formats[k]->caption(r.sample()), cpText(r.caption));
    }
    // Unknown codes and unknown source names give null, so a caller has to check before using the
    // result.
    EXPECT_EQ(findFormat(static_cast<TTaskFormat>(8)), nullptr);
    EXPECT_EQ(findSourceFormat("essay"), nullptr);
}

TEST(Registry, TheRunModuleOfAFormatIsTheOneItsDefinitionMakes)
{
    FormatModules modules;
    for (const Registered& r : kFormats) {
        SCOPED_TRACE(r.sourceName);
        const TTestTask task = r.sample();
        // The caption is asked of the run module and of the definition for the same task, which
        // shows whether the two belong together.
        EXPECT_EQ(modules.forFormat(r.code).caption(task), findFormat(r.code)->caption(task));
    }
}

// A task read from the file writes the same file again: nothing of its
// block is lost or changed on the way.
TEST(Registry, EveryFormatReadsBackTheBlockItWrites)
{
    for (const Registered& r : kFormats) {
        SCOPED_TRACE(r.sourceName);
        Text written;
        WriteProblem problem;
        // Both writes start from the seed 11, so whatever the writer draws at random falls the
        // same way twice. Otherwise the bytes could differ although the task had survived
        // unchanged.
        Random first(11);
        ASSERT_TRUE(writeTestFile(cpText("Тест"), {r.sample()}, first, &written, &problem)) << problem.reason;
        TTest loaded;
        Random unused(1);
        const LoadResult load = loadTestBytes(written, loaded, unused, LoadOptions{false});
        ASSERT_TRUE(load.loaded()) << load.reason;
        ASSERT_EQ(loaded.taskCount, 1);
        // Loaded tasks count from 1, so the single task of the file is at index 1.
        EXPECT_EQ(loaded.tasks[1].format, r.code);
        Text again;
        Random second(11);
        ASSERT_TRUE(writeTestFile(cpText("Тест"), {loaded.tasks[1]}, second, &again, &problem)) << problem.reason;
        // Comparing the two files covers every field the writer puts out, without naming the
        // fields of each format.
        EXPECT_EQ(again, written);
    }
}

} // namespace

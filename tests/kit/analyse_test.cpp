// sot-kit analyse --json: the rows come from the test folder's files, one
// per result file, from the last monitoring group of its name, with the
// answers its result file recorded.
#include "kit/verbs.h"
#include "results/item_analysis.h"
#include "results/item_analysis_json.h"
#include "support/entry_tasks.h"
#include "support/kit_run.h"
#include "support/monitor_groups.h"
#include "support/run_harness.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <fstream>
#include <set>

namespace {

class KitAnalyse : public TempFolder {
protected:
    void SetUp() override
    {
        TempFolder::SetUp();
        const std::vector<TTestTask> tasks = {
            singleChoiceTask("2 + 2?", {"4", "5", "6", "7"}),
            multipleChoiceTask("Парні?", {"2", "4", "3"}, 2),
            entryTask("Напишіть англійською.", {{"кіт", {"cat"}}}),
        };
        // The runs present the tasks in an order of their own; their result
        // files hold the blocks in that order.
        TTestSettings settings = runSettings(3, TWorkMode::ControlWork);
        settings.sorting = true;
        settings.weights = {0, 3, 2, 1};
        test = installTest(dir, "Set", "Test", tasks, settings);
    }

    std::string simulate(const std::string& answers, int seed)
    {
        const auto file = write("answers.txt", answers);
        const KitRun r = runKit({"simulate", dir.string(), "Set", "Test", file.string(), "--seed", std::to_string(seed),
                                  "--pupil", "Учень " + std::to_string(seed)});
        EXPECT_EQ(r.status, 0) << r.err;
        const auto at = r.out.find("file: ");
        return at == std::string::npos ? std::string() : r.out.substr(at + 6, 4);
    }

    KitRun analyse() { return runKit({"analyse", dir.string(), "Set", "Test", "--json"}); }

    std::filesystem::path test;
};

TEST_F(KitAnalyse, RowsAreTheLastGroupOfEachResultFileWithItsRecordedAnswers)
{
    const std::string first = simulate("1: A\n2: AB\n3: cat\n", 1);
    const std::string second = simulate("1: B\n2: AB\n3: cat\n", 2);
    const std::string third = simulate("1: B\n2: A\n3: dog\n", 3);
    const std::string fourth = simulate("1: C\n2: AC\n3: cat\n", 4);
    const std::string gone = simulate("1: A\n2: B\n3: dog\n", 5);
    std::set<std::string> names = {first, second, third, fourth, gone};
    ASSERT_EQ(names.size(), 5u);
    // A cleared result does not count; a later group of the first run's
    // name (written by hand: task 1 wrong) replaces its first group.
    std::filesystem::remove(test / (gone + ".rez"));
    {
        std::ofstream monitor(test / "Monitor.dm", std::ios::binary | std::ios::app);
        monitor << monitorGroupBytes({first.c_str(), "", {1, 0, 0}});
    }

    AnalysisInput want;
    want.tasks = {{0, 3, "ABCD", std::string("A")}, {1, 2, "ABC", std::string("AB")}, {2, 1, "", std::nullopt}};
    // Multiple choice: A of A, B is 50; A, C is (3 − 2) · 100 div 3 = 33.
    want.rows = {{second, {0, 100, 100}, {"B", "AB", ""}},
                 {third, {0, 50, 0}, {"B", "A", ""}},
                 {fourth, {0, 33, 100}, {"C", "AC", ""}},
                 {first, {0, 100, 100}, {"A", "AB", ""}}};
    const KitRun p = analyse();
    ASSERT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(p.out, itemAnalysisJson(analyseItems(want)));
    EXPECT_EQ(p.out.rfind("{\"runs\": 4, \"test\": {\"mean\": 48.583333333333336", 0), 0u) << p.out;
}

TEST_F(KitAnalyse, WithoutRunsEveryFigureIsNullAndWrongWordsAreRefused)
{
    const KitRun none = analyse();
    ASSERT_EQ(none.status, 0) << none.err;
    EXPECT_EQ(none.out.rfind("{\"runs\": 0, \"test\": {\"mean\": null,", 0), 0u) << none.out;
    // Runs whose result files were all cleared leave no row either.
    simulate("1: A\n2: AB\n3: cat\n", 1);
    for (const auto& entry : std::filesystem::directory_iterator(test))
        if (entry.path().extension() == ".rez") std::filesystem::remove(entry.path());
    EXPECT_EQ(analyse().out, none.out);

    struct Case {
        const char* what;
        kit::Args args;
        int status;
        const char* err;
    };
    const Case cases[] = {
        {"no output", {"analyse", dir.string(), "Set", "Test"}, 2, "usage: sot-kit analyse"},
        {"an output that is no picture", {"analyse", dir.string(), "Set", "Test", "out.txt"}, 2, "usage"},
        {"a test outside the set", {"analyse", dir.string(), "Set", "../Test", "--json"}, 2, "usage"},
        {"no such test", {"analyse", dir.string(), "Set", "Other", "--json"}, 1, "Нема даних"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const KitRun p = runKit(c.args);
        EXPECT_EQ(p.status, c.status);
        EXPECT_NE(p.err.find(c.err), std::string::npos) << p.err;
        EXPECT_TRUE(p.out.empty());
    }
}

} // namespace

// sot-kit charts --json: the numbers the monitoring window shows.
#include "kit/charts.h"
#include "support/kit_run.h"
#include "support/monitor_groups.h"
#include "support/run_harness.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <cstdio>

namespace {

// Each test starts from a two-task test installed in monitoring mode but without a Monitor.dm, so
// a test that needs runs writes that file itself.
class KitCharts : public TempFolder {
protected:
    void SetUp() override
    {
        TempFolder::SetUp();
        test = installTest(dir, "Набір", "Тест", singleChoiceTasks(2), runSettings(2, TWorkMode::Monitoring));
    }
    std::filesystem::path test;
};

TEST_F(KitCharts, JsonHoldsTheCaptionAveragesRunsMeanAndLevels)
{
    // One-item tasks: a run with one error of two scores 60, grade 6.
    write("Base_U/Набір/Тест/Monitor.dm", monitorFileBytes({{"a101", "Бойко Оля", {0, 0}},
                                                            {"a102", "", {1, 0}},
                                                            {"a103", "Лисенко Петро", {1, 1}},
                                                            {"a104", "Ткач Ганна", {0, 0}}}));
    // The result files decide which runs count, and one byte is enough here. a104 gets none, so
    // its group is left out and the averages run over three: task 1 was right once, 33, and task 2
    // twice, 66 with the fraction cut. With a104 they would be 50 and 75.
    for (const char* name : {"a101.rez", "a102.rez", "a103.rez"}) write(std::filesystem::path("Base_U/Набір/Тест") / name, "x");
    const KitRun all = runKit({"charts", dir.string(), "Набір", "Тест", "--json"});
    ASSERT_EQ(all.status, 0) << all.err;
    // The group without a pupil name, a102, is shown under its result name. Grades 12, 6 and 0
    // give the mean 6.0; a level nobody reached is still listed, with 0.
    EXPECT_EQ(all.out, "{\"caption\": \"Моніторинг\", \"tasks\": [33, 66], \"runs\": ["
                       "{\"result\": \"a101\", \"name\": \"Бойко Оля\", \"grade\": 12}, "
                       "{\"result\": \"a102\", \"name\": \"a102\", \"grade\": 6}, "
                       "{\"result\": \"a103\", \"name\": \"Лисенко Петро\", \"grade\": 0}], "
                       "\"mean\": 6.0, \"levels\": {\"Низький\": 1, \"Середній\": 1, \"Достатній\": 0, \"Високий\": 1}}\n");

    // The result name is matched without regard to case, and the task figures become those of that
    // one run: task 1 wrong, 0, and task 2 right, 100.
    const KitRun one = runKit({"charts", dir.string(), "Набір", "Тест", "--json", "--result", "A102"});
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(one.out.rfind("{\"caption\": \"Результат тесту\", \"tasks\": [0, 100]", 0), 0u);
}

TEST_F(KitCharts, WordsThatDoNotFitAndMissingFilesAreRefused)
{
    struct Case {
        const char* what;
        kit::Args args;
        int status;
        const char* err;
    };
    // Status 2 answers words that do not fit the usage, 1 a well-formed request whose data is not
    // there. The case without a monitoring file holds because nothing has written Monitor.dm yet.
    const Case cases[] = {
        {"no output", {"charts", dir.string(), "Набір", "Тест"}, 2, "usage: sot-kit charts"},
        {"an output that is no picture", {"charts", dir.string(), "Набір", "Тест", "out.txt"}, 2, "usage"},
        {"a test outside the set", {"charts", dir.string(), "Набір", "../Тест", "--json"}, 2, "usage"},
        {"--result without a name", {"charts", dir.string(), "Набір", "Тест", "--json", "--result"}, 2, "usage"},
        {"no monitoring file", {"charts", dir.string(), "Набір", "Тест", "--json"}, 1, "Ошибка открытия файла БД."},
        {"no such test", {"charts", dir.string(), "Набір", "Інший", "--json"}, 1, "Нема даних"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const KitRun p = runKit(c.args);
        EXPECT_EQ(p.status, c.status);
        EXPECT_NE(p.err.find(c.err), std::string::npos) << p.err;
        EXPECT_TRUE(p.out.empty());
    }
    write("Base_U/Набір/Тест/Monitor.dm", monitorFileBytes({{"a101", "Бойко Оля", {0, 0}}}));
    // Monitor.dm exists now, so this refusal comes from the unknown result name.
    const KitRun missing = runKit({"charts", dir.string(), "Набір", "Тест", "--json", "--result", "a999"});
    EXPECT_EQ(missing.status, 1);
}

} // namespace

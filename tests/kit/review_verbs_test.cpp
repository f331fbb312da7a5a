// The kit's review of a recorded run and its archives of cleared results.
#include "kit/review.h"
#include "kit/simulate.h"
#include "kit/verbs.h"
#include "core/files.h"
#include "results/result_archive.h"
#include "support/entry_tasks.h"
#include "support/run_harness.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <cstdio>

namespace {

// Drives the kit through its command line, from a simulated run to its review, archive and
// restore. The fixture installs a test of three tasks, and simulate records a run in it and
// returns the name of the result file. The archive tests then clear the folder with
// archiveResults, called directly, and bring the files back with the restore verb. Both the
// printed text and the files on disk are checked, so the order of the steps in a test matters.
struct VerbRun {
    int status = 0;
    std::string text; // out and err together
};

VerbRun runVerb(const kit::Args& args)
{
    // One stream serves as both outputs, so errors stay in the order they were printed among the
    // other lines.
    std::FILE* out = std::tmpfile();
    VerbRun r;
    r.status = kit::run(args, out, out);
    // A stream that was just written must be repositioned before it is read, and this also starts
    // the reading at its beginning.
    std::rewind(out);
    char buf[4096];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, out)) > 0) r.text.append(buf, n);
    std::fclose(out);
    return r;
}

class KitReview : public TempFolder {
protected:
    void SetUp() override
    {
        TempFolder::SetUp();
        // The right variants come first: 4 is A in the first task, and the final 2 of the second
        // marks 2 and 4 as correct. So A, AB and cat are the full key.
        const std::vector<TTestTask> tasks = {
            singleChoiceTask("2 + 2?", {"4", "5"}),
            multipleChoiceTask("Парні?", {"2", "4", "3"}, 2),
            entryTask("Напишіть англійською.", {{"кіт", {"cat"}}}),
        };
        testFolder = installTest(dir, "Set", "Test", tasks, runSettings(3, TWorkMode::ControlWork));
    }

    // A scripted run; the name of the result file it wrote.
    std::string simulate(const std::string& answers, const char* seed = "3")
    {
        // Each call overwrites the same answers file, which is free again once the run has ended.
        const auto file = write("answers.txt", answers);
        // The fixed seed and saving time make the printed review predictable: 20261221170305 is
        // shown as 21.12.26 17:03:05.
        const VerbRun r = runVerb({"simulate", dir.string(), "Set", "Test", file.string(), "--seed", seed,
                                   "--pupil", "Іваненко Петро", "--saved-at", "20261221170305"});
        EXPECT_EQ(r.status, 0) << r.text;
        const auto at = r.text.find("file: ");
        // Skips the six characters of "file: " and takes the four of the name. Without that line
        // the result is empty, which is why some callers check for a size of 4 first.
        return at == std::string::npos ? std::string() : r.text.substr(at + 6, 4);
    }

    std::filesystem::path testFolder;
};

TEST_F(KitReview, PrintsTheRunTaskByTask)
{
    // Only the first answer is wrong, B being 5. The tasks have 1, 2 and 1 items, which gives the
    // 4 items, 1 error and 2 right tasks expected below.
    const std::string name = simulate("1: B\n2: AB\n3: cat\n");
    ASSERT_EQ(name.size(), 4u);
    const VerbRun r = runVerb({"review", dir.string(), "Set", "Test", name});
    ASSERT_EQ(r.status, 0) << r.text;
    const char* expected[] = {
        "  Контрольна робота\n",
        "pupil: Іваненко Петро",
        "saved: 21.12.26 17:03:05",
        "tasks: 3, completed: 3, order: as in the test\n",
        "1. task 1  Одиничний вибір  wrong, 1 of 1 items\n   2 + 2?\n   answer: «B»\n",
        "   [x] 5\n",
        "2. task 2  Множинний вибір  right\n",
        "3. task 3  Пряме введення  right\n",
        "   line 1: «cat»\n",
        "right: 2 of 3 tasks\n",
        "items: 4, errors: 1, score: ",
    };
    for (const char* part : expected) EXPECT_NE(r.text.find(part), std::string::npos) << part << "\n" << r.text;
    // The window the pupil did not choose is shown as not chosen.
    EXPECT_NE(r.text.find("   [ ] 4\n"), std::string::npos) << r.text;
}

TEST_F(KitReview, AResultThatIsNotThereIsAnError)
{
    const VerbRun r = runVerb({"review", dir.string(), "Set", "Test", "a999"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.text.find("no result a999"), std::string::npos) << r.text;
    // Status 2 stands for a call with too few arguments, apart from 1 for a result that cannot be
    // found.
    EXPECT_EQ(runVerb({"review", dir.string(), "Set"}).status, 2);
}

TEST_F(KitReview, ListsAndRestoresAnArchive)
{
    const std::string name = simulate("1: A\n2: AB\n3: cat\n");
    ASSERT_EQ(name.size(), 4u);
    // The time is passed in, so the name of the archive folder is known in advance and can be
    // compared in full below.
    const ArchiveOutcome archived = archiveResults(testFolder, LocalTime{2026, 12, 21, 17, 3, 5});
    // The two files are the result and Monitor.dm, the same two that the restore has to report.
    ASSERT_EQ(archived.moved, 2);
    EXPECT_EQ(runVerb({"review", dir.string(), "Set", "Test", name}).status, 1);

    const VerbRun list = runVerb({"archives", dir.string(), "Set", "Test"});
    ASSERT_EQ(list.status, 0) << list.text;
    EXPECT_EQ(list.text, "Архів 2026-12-21 17-03-05\t1 results\t1 monitoring files\n");

    // A name that matches no archive must fail and leave the real one whole, since the next call
    // restores it.
    EXPECT_EQ(runVerb({"restore", dir.string(), "Set", "Test", "Архів 1999"}).status, 1);
    const VerbRun restored = runVerb({"restore", dir.string(), "Set", "Test", archived.folder});
    ASSERT_EQ(restored.status, 0) << restored.text;
    EXPECT_EQ(restored.text, "restored: 2\n");
    EXPECT_TRUE(std::filesystem::exists(testFolder / (name + ".rez")));
    EXPECT_TRUE(std::filesystem::exists(testFolder / "Monitor.dm"));
    EXPECT_EQ(runVerb({"review", dir.string(), "Set", "Test", name}).status, 0);
    // An emptied archive disappears from the list.
    EXPECT_EQ(runVerb({"archives", dir.string(), "Set", "Test"}).text, "");
}

// A run after the clearing starts a monitoring file of its own: the
// archived runs are added after it, so the charts count every run again.
TEST_F(KitReview, ARestoreAfterALaterRunAddsTheArchivedRunsToItsMonitoringFile)
{
    const std::string first = simulate("1: A\n2: AB\n3: cat\n");
    const ArchiveOutcome archived = archiveResults(testFolder, LocalTime{2026, 12, 21, 17, 3, 5});
    // Read now, because the restore removes the archive folder and with it this copy.
    const Text archivedGroups = files::read(testFolder / archived.folder / "Monitor.dm").value();
    const std::string later = simulate("1: B\n2: AB\n3: cat\n", "4");
    const Text laterGroups = files::read(testFolder / "Monitor.dm").value();
    // With different names the result files do not collide, so only the monitoring file exists on
    // both sides.
    ASSERT_NE(first, later);

    const VerbRun r = runVerb({"restore", dir.string(), "Set", "Test", archived.folder});
    EXPECT_EQ(r.status, 0) << r.text;
    EXPECT_NE(r.text.find("Monitor.dm: the archived runs were added after the later ones"), std::string::npos) << r.text;
    // The exact joined bytes show the order, later runs first, and that neither part was altered
    // or repeated.
    EXPECT_EQ(files::read(testFolder / "Monitor.dm").value(), laterGroups + archivedGroups);
    EXPECT_FALSE(std::filesystem::exists(testFolder / archived.folder)) << "nothing is left in the archive";
    const VerbRun charts = runVerb({"charts", dir.string(), "Set", "Test", "--json"});
    ASSERT_EQ(charts.status, 0) << charts.text;
    EXPECT_NE(charts.text.find("\"" + first + "\""), std::string::npos) << charts.text;
    EXPECT_NE(charts.text.find("\"" + later + "\""), std::string::npos) << charts.text;
}

// A result file of the same name as a later run's is never replaced.
TEST_F(KitReview, ARestoreNeverReplacesALaterResultFile)
{
    const std::string first = simulate("1: A\n2: AB\n3: cat\n");
    const ArchiveOutcome archived = archiveResults(testFolder, LocalTime{2026, 12, 21, 17, 3, 5});
    // Archiving has freed the name, so this file takes the place the archived result would return
    // to.
    ASSERT_TRUE(files::writeAtomic(testFolder / (first + ".rez"), "a later run's"));
    const VerbRun r = runVerb({"restore", dir.string(), "Set", "Test", archived.folder});
    // One file that could not be put back is enough to make the status 1.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.text.find(first + ".rez: kept in the archive"), std::string::npos) << r.text;
    EXPECT_EQ(files::read(testFolder / (first + ".rez")).value(), "a later run's");
    // Together with the line above this shows that both files survive: the later one in the test
    // folder, the earlier one in its archive.
    EXPECT_TRUE(std::filesystem::exists(testFolder / archived.folder / (first + ".rez")));
}

} // namespace

/*
 * Builds finished runs by hand, has the kit write their result files into a temporary program
 * folder, and checks what the export verb makes of them as CSV and JSON. The fixture first lays
 * down the settings and a two-task test, which must be there before a run can load it. Each
 * written run reaches the export twice, as a row from the general database and as one from the
 * test's monitoring file. The remaining tests cover a torn database, wrong arguments, an empty
 * folder and a monitoring file whose test is gone.
 */
#include "kit/export.h"
#include "kit/run_files.h"
#include "support/temp_folder.h"

#include "core/cp1251.h"
#include "core/files.h"
#include "formats/test_file.h"
#include "session/program.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Everything a verb prints to one stream.
class Captured {
public:
    Captured() : file_(open_memstream(&data_, &size_)) {}
    // The stream must be closed before the buffer is freed, since it may still write to it until
    // then. The buffer of open_memstream belongs to the caller, so fclose alone would leak it.
    ~Captured()
    {
        std::fclose(file_);
        std::free(data_);
    }
    std::FILE* file() { return file_; }
    std::string text()
    {
        // data_ and size_ are up to date only after a flush. The size is passed on explicitly so
        // that NUL bytes in the output survive.
        std::fflush(file_);
        return std::string(data_, size_);
    }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    // Must stay declared after data_ and size_: members are initialised in this order, and the
    // null and zero defaults would otherwise overwrite what open_memstream stored.
    std::FILE* file_;
};

class KitResults : public TempFolder {
protected:
    void SetUp() override
    {
        TempFolder::SetUp();
        // The name given here, Журнал, is that of the database the tests later look for,
        // REZULT/Журнал.Db.
        write("Decor/decorU.ini", cpText("[результати]\r\nComboBox3=Журнал\r\n[сервер]\r\nCheckBox6=1\r\n"));
        TTestTask single;
        single.format = TTaskFormat::SingleChoice;
        single.count = 2;
        single.text = cpText("Скільки?");
        single.variants[1] = single.correct[1] = "2";
        single.variants[2] = "3";
        TTestTask multiple;
        multiple.format = TTaskFormat::MultipleChoice;
        multiple.count = 3;
        multiple.correctCount = 2;
        multiple.text = cpText("Які?");
        // Variants are counted from 1, so slot 0 stays empty. With correctCount 2, a and b are the
        // right ones and the full answer is AB.
        multiple.variants = {"", "a", "b", "c"};
        Random random(3);
        Text bytes;
        WriteProblem problem;
        ASSERT_TRUE(writeTestFile(cpText("Перевірка"), {single, multiple}, random, &bytes, &problem)) << problem.reason;
        write("Base_U/Набір/Тест/test.txt", bytes);
    }
    // A finished run of the test, the second task answered with one error or none.
    std::unique_ptr<Program> finishedRun(TWorkMode mode, const char* name, int secondErrors)
    {
        auto p = std::make_unique<Program>();
        p->programFolder = dir;
        p->sets.testFolder = dir / "Base_U" / "Набір" / "Тест";
        p->sets.testName = "Тест";
        EXPECT_EQ(loadTest(p->sets.testFolder, p->test, p->random, nullptr, LoadOptions{false}).tasks, 2);
        p->test.taskCount = 2;
        presentLoadedTest(*p);
        // Replaces whatever order the presentation chose with the order of the file, so that
        // answers and percents land in predictable task columns.
        for (int t = 1; t <= 2; ++t) p->order[static_cast<std::size_t>(t)] = t;
        // The number 47302 comes back in the export: the monitoring run's subject reads S00-47302,
        // the control work's just S00.
        p->settings = TTestSettings::defaults(2, 47302);
        p->settings.mode = mode;
        p->outcomes[1].done = p->outcomes[2].done = true;
        p->outcomes[1].answerRecord = "A";
        // In AC the A is right and the C is wrong, which is the one error recorded below; AB is
        // the full answer.
        p->outcomes[2].answerRecord = secondErrors ? "AC" : "AB";
        p->outcomes[2].errors = secondErrors;
        p->run.resultName = name;
        p->run.pupilName = cpText("Петренко І.І.");
        // One item for the single choice and two for the multiple choice. With one error, two of
        // three are right: success 67 after rounding and score 120 * 2 / 3 = 80.
        p->run.itemsCounted = 3;
        p->run.errorTotal = secondErrors;
        p->run.elapsedSeconds = 75;
        p->run.position = 3;
        p->run.completedCount = 2;
        return p;
    }

    // A fixed time of saving, so the date and time columns can be compared literally.
    const LocalTime saved{2025, 3, 7, 9, 5, 0};
};

TEST_F(KitResults, SimulatedRunsWriteTheFilesAndExportShowsEveryRun)
{
    Captured out, err;
    auto control = finishedRun(TWorkMode::ControlWork, "a123", 1);
    EXPECT_TRUE(kit::writeRunFiles(*control, out.file(), err.file(), saved));
    auto monitoring = finishedRun(TWorkMode::Monitoring, "V123", 0);
    EXPECT_TRUE(kit::writeRunFiles(*monitoring, out.file(), err.file(), saved));
    EXPECT_EQ(out.text(), "file: a123.rez\nfile: V123.rez\n");
    EXPECT_EQ(err.text(), "");
    EXPECT_FALSE(std::filesystem::exists(dir / "REZULT" / "outbox")); // a simulation sends nothing

    Captured csv;
    EXPECT_EQ(kit::exportVerb({dir.string()}, csv.file(), err.file()), 0);
    // The general rows come first, then the monitoring rows of the same runs. A monitoring row
    // leaves the columns it has no value for empty, but keeps their commas so the columns stay
    // aligned.
    EXPECT_EQ(csv.text(),
              "file,kind,test,result,subject,mode,pupil,class,date,time,seconds,success %,score,tasks,"
              "task 1 %,task 2 %,task 1 answer,task 2 answer\r\n"
              "REZULT/Журнал.Db,general,Тест,a123,S00,Контрольна робота,Петренко І.І.,\" -\",07.03.25,09:05:00,"
              "75,67,80,2,100,50,A,AC\r\n"
              "REZULT/Журнал.Db,general,Тест,V123,S00-47302,Моніторинг,Петренко І.І.,\" -\",07.03.25,09:05:00,"
              "75,100,120,2,100,100,A,AB\r\n"
              "Base_U/Набір/Тест/Monitor.dm,monitoring,Тест,a123,,,Петренко І.І.,,,,,,,2,100,50,,\r\n"
              "Base_U/Набір/Тест/Monitor.dm,monitoring,Тест,V123,,,Петренко І.І.,,,,,,,2,100,100,,\r\n");

    Captured json;
    EXPECT_EQ(kit::exportVerb({dir.string(), "--json"}, json.file(), err.file()), 0);
    const std::string j = json.text();
    EXPECT_EQ(j.substr(0, 2), "[\n");
    EXPECT_NE(j.find("\"result\": \"a123\", \"subject\": \"S00\""), std::string::npos);
    EXPECT_NE(j.find("\"seconds\": 75, \"success\": 67, \"score\": 80, \"percents\": [100, 50], \"answers\": [\"A\", \"AC\"]"),
              std::string::npos);
    EXPECT_NE(j.find("\"kind\": \"monitoring\""), std::string::npos);
    // Where CSV leaves a field empty, JSON writes null.
    EXPECT_NE(j.find("\"seconds\": null"), std::string::npos);
}

TEST_F(KitResults, ExportWritesEveryByteAndStopsAtATornTail)
{
    Captured out, err;
    auto first = finishedRun(TWorkMode::ControlWork, "a123", 1);
    // The NUL is joined on as a character, because inside one literal it would end the text early.
    first->run.pupilName = cpText("Ко") + '\0' + cpText("валь");
    ASSERT_TRUE(kit::writeRunFiles(*first, out.file(), err.file(), saved));
    auto second = finishedRun(TWorkMode::ControlWork, "b456", 0);
    ASSERT_TRUE(kit::writeRunFiles(*second, out.file(), err.file(), saved));
    // A third writer killed after the first 300 bytes of its 700-byte group.
    const auto db = dir / "REZULT" / "Журнал.Db";
    const Text whole = files::read(db).value();
    // Two runs make two groups of 700 bytes. The torn piece appended next therefore starts at byte
    // 1400, the position the note must name.
    ASSERT_EQ(whole.size(), 1400u);
    write("REZULT/Журнал.Db", whole + whole.substr(0, 300));

    Captured csv, notes;
    // A torn tail is no failure: the status stays 0, the whole groups are exported and the note
    // goes to the error stream.
    EXPECT_EQ(kit::exportVerb({dir.string()}, csv.file(), notes.file()), 0);
    const std::string text = csv.text();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5); // heading, two general rows, two monitoring rows
    EXPECT_NE(text.find(std::string("Ко") + '\0' + "валь,"), std::string::npos);
    EXPECT_NE(text.find(",b456,"), std::string::npos);
    EXPECT_NE(notes.text().find("REZULT/Журнал.Db: 300 bytes after the last whole group (at byte 1400) are not read"),
              std::string::npos)
        << notes.text();
}

TEST_F(KitResults, ExportRefusesWhatIsNotAProgramFolder)
{
    Captured out, err;
    // Wrong or absent words give 2, a folder that does not exist gives 1. The fixture's folder has
    // a test but no results, which is valid and exports an empty array.
    EXPECT_EQ(kit::exportVerb({}, out.file(), err.file()), 2);
    EXPECT_EQ(kit::exportVerb({dir.string(), "--xml"}, out.file(), err.file()), 2);
    EXPECT_EQ(kit::exportVerb({(dir / "missing").string()}, out.file(), err.file()), 1);
    Captured empty;
    EXPECT_EQ(kit::exportVerb({dir.string(), "--json"}, empty.file(), err.file()), 0);
    EXPECT_EQ(empty.text(), "[]\n");
}

TEST_F(KitResults, AMonitoringFileWithoutItsTestIsLeftOutWithANote)
{
    // The folder gets a monitoring file but no test.txt, so there is no test to load for it. The
    // file is skipped with a note and the export still ends with 0.
    write("Base_U/Набір/Інший/Monitor.dm", std::string(44, '\0'));
    Captured out, err;
    EXPECT_EQ(kit::exportVerb({dir.string()}, out.file(), err.file()), 0);
    EXPECT_NE(err.text().find("Base_U/Набір/Інший/Monitor.dm: the test cannot be loaded"), std::string::npos);
}

} // namespace

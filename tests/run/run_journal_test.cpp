// The run journal's file as a power cut or a stray change leaves it: cut at
// any byte it reads back as the acts before the cut; any one byte changed
// is either refused or costs the last line and nothing more; a resumed run
// cuts the torn line before it writes on.
#include "run/run_journal.h"
#include "session/program.h"
#include "support/temp_folder.h"

#include "core/cp1251.h"
#include "core/files.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

bool sameEvent(const JournalEvent& a, const JournalEvent& b)
{
    return a.kind == b.kind && a.ms == b.ms && a.seed == b.seed && a.timer == b.timer && a.act.kind == b.act.kind &&
           a.act.index == b.act.index && a.act.value == b.act.value && a.act.text == b.act.text;
}

// The events of `got` are the first ones of `all`.
bool prefixOf(const std::vector<JournalEvent>& got, const std::vector<JournalEvent>& all)
{
    if (got.size() > all.size()) return false;
    for (std::size_t i = 0; i < got.size(); ++i)
        if (!sameEvent(got[i], all[i])) return false;
    return true;
}

class RunJournalFileTest : public TempFolder {
protected:
    void SetUp() override
    {
        TempFolder::SetUp();
        test = dir / "Дроби";
        write("Дроби/test.txt", "a test\r\n");
        program.sets.testFolder = test;
        program.sets.testName = "Дроби";
        program.openSeed = 987654321;
        program.run.pupilName = cpText("Коваль Олена");
        program.run.pupilClass = cpText("7-Б");
    }

    // A journal of a few seeds, ticks and acts, left as a crash leaves it.
    Text writtenJournal(int acts = 6)
    {
        RunJournalFile file;
        file.runStarted(program);
        file.seedDrawn(42, 0);
        for (int k = 1; k <= acts; ++k) {
            file.timerHandled(TimerId::RunClock, k * 1000);
            file.actHandled({ActKind::LineText, k, -k, cpText("відповідь ") + std::to_string(k)}, k * 1000 + 5);
        }
        file.abandon();
        return *files::read(runJournalPath(test));
    }

    std::filesystem::path test;
    Program program;
};

TEST_F(RunJournalFileTest, ReadBackItKeepsEverythingItWasGiven)
{
    const auto data = parseRunJournal(writtenJournal());
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->fault, JournalFault::None);
    EXPECT_FALSE(data->tornTail);
    EXPECT_EQ(data->header.openSeed, 987654321u);
    EXPECT_EQ(data->header.testName, "Дроби");
    EXPECT_EQ(data->header.pupilName, cpText("Коваль Олена"));
    EXPECT_EQ(data->header.pupilClass, cpText("7-Б"));
    EXPECT_EQ(data->header.testDigest, testDigest(test));
    EXPECT_EQ(actCount(*data), 6);
    EXPECT_EQ(data->events.back().act.text, cpText("відповідь 6"));
    EXPECT_TRUE(journalRefusal(*data, test).empty());
}

TEST_F(RunJournalFileTest, CutAtAnyByteItReadsBackAsTheWholeLinesBeforeTheCut)
{
    const Text bytes = writtenJournal();
    const auto whole = parseRunJournal(bytes);
    ASSERT_TRUE(whole.has_value());
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        const auto cut = parseRunJournal(bytes.substr(0, length));
        // Before its header is whole the journal holds no run at all.
        if (!cut) continue;
        ASSERT_EQ(cut->fault, JournalFault::None);
        EXPECT_TRUE(prefixOf(cut->events, whole->events));
        EXPECT_EQ(cut->keptBytes, bytes.rfind('\n', length - 1) + 1);
        EXPECT_EQ(cut->tornTail, cut->keptBytes != length);
    }
}

TEST_F(RunJournalFileTest, AnyByteChangedIsRefusedOrCostsTheLastLineAlone)
{
    const Text bytes = writtenJournal();
    const auto whole = parseRunJournal(bytes);
    ASSERT_TRUE(whole.has_value());
    const std::size_t lastLine = bytes.rfind('\n', bytes.size() - 2) + 1;
    int refused = 0;
    for (std::size_t at = 0; at < bytes.size(); ++at)
        for (const unsigned char bit : {0x01, 0x10, 0x80}) {
            SCOPED_TRACE(std::to_string(at) + " ^ " + std::to_string(bit));
            Text changed = bytes;
            changed[at] = static_cast<char>(changed[at] ^ bit);
            const auto data = parseRunJournal(changed);
            ASSERT_TRUE(data.has_value());
            if (data->fault != JournalFault::None || !journalRefusal(*data, test).empty()) {
                ++refused;
                continue;
            }
            // Only the line a power cut may have garbled goes, and only it.
            ASSERT_GE(at, lastLine);
            EXPECT_TRUE(data->tornTail);
            EXPECT_EQ(data->events.size(), whole->events.size() - 1);
            EXPECT_TRUE(prefixOf(data->events, whole->events));
        }
    EXPECT_GT(refused, 0);
}

TEST_F(RunJournalFileTest, AResumedRunCutsTheTornLineBeforeItWritesOn)
{
    const Text bytes = writtenJournal(3);
    const auto path = runJournalPath(test);
    std::ofstream(path, std::ios::binary | std::ios::app) << "a 4005 8 4 -4 d0b2";
    const auto torn = readRunJournal(path);
    ASSERT_TRUE(torn && torn->tornTail);
    EXPECT_EQ(torn->keptBytes, bytes.size());

    RunJournalFile file;
    ASSERT_TRUE(file.continueIn(path, torn->keptBytes));
    file.actHandled({ActKind::Ok, 0, 0, {}}, 5000);
    file.abandon();
    const auto resumed = readRunJournal(path);
    ASSERT_TRUE(resumed.has_value());
    EXPECT_EQ(resumed->fault, JournalFault::None);
    EXPECT_FALSE(resumed->tornTail);
    EXPECT_EQ(actCount(*resumed), 4);
    EXPECT_TRUE(prefixOf(torn->events, resumed->events));
    EXPECT_EQ(resumed->events.back().act.kind, ActKind::Ok);
}

TEST_F(RunJournalFileTest, OnlyTheTestItWasStartedOnAsItWasTakesItBack)
{
    const auto data = parseRunJournal(writtenJournal());
    ASSERT_TRUE(data.has_value());
    // The same test copied elsewhere under its name still takes it.
    std::filesystem::create_directories(dir / "copy");
    std::filesystem::copy(test, dir / "copy" / "Дроби", std::filesystem::copy_options::recursive |
                                                            std::filesystem::copy_options::create_hard_links);
    EXPECT_TRUE(journalRefusal(*data, dir / "copy" / "Дроби").empty());
    struct Case {
        const char* what;
        std::filesystem::path folder;
        const char* said;
    } const cases[] = {
        {"another test's folder", dir / "Вірші", "іншому тесту"},
        {"the task file changed", test, "Тест змінено"},
    };
    write("Вірші/test.txt", "a test\r\n");
    write("Дроби/test.txt", "a test \r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NE(cp1251::toUtf8(journalRefusal(*data, c.folder)).find(c.said), std::string::npos);
    }
    // Settings that appear after the cut are a change as well.
    write("Дроби/test.txt", "a test\r\n");
    EXPECT_TRUE(journalRefusal(*data, test).empty());
    write("Дроби/Config.ini", "");
    EXPECT_FALSE(journalRefusal(*data, test).empty());
}

} // namespace

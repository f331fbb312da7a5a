/*
 * Checks the way from a folder of test sets to an opened test, and the names under which results
 * are stored. Cases build Base_U/set/test in a temporary folder, list it, or pass an OpenRequest
 * to openTest, which fills the caller's TTest and TTestSettings and returns the task count, the
 * folder and a free result name. What the user would be told is collected in RecordedMessages.
 * Openings that could block on a FIFO run in a child process under an alarm.
 */
#include "content/result_name.h"
#include "content/test_opening.h"
#include "content/test_settings.h"
#include "core/cp1251.h"
#include "core/file_limits.h"
#include "formats/test_file.h"
#include "support/child_process.h"
#include "support/raw_test_file.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <cctype>
#include <fstream>
#include <functional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Builds sets below the temporary folder dir. Both helpers use that root, so a test added by
// addTest is found by a request with the same set and name.
class TestSets : public TempFolder {
protected:
    void addTest(const std::string& set, const std::string& name, int tasks = 2)
    {
        std::vector<Text> lines = {"Title"};
        for (int t = 1; t <= tasks; ++t) append(lines, singleChoiceLines("q", 3, 2));
        write(std::filesystem::path("Base_U") / set / name / "test.txt", rawFile(lines));
    }
    OpenRequest request(const std::string& set, const std::string& caption) const
    {
        return OpenRequest{dir, set, caption, 47302, 'K'};
    }
};

TEST_F(TestSets, SetsAreFoldersWithoutExtensionAndTheDefaultIsTheLast)
{
    addTest("Біологія", "a");
    addTest("Алгебра", "a");
    addTest("old.bak", "a");
    addTest(".hidden", "a");
    // The sets were added in the opposite order, so the listing must sort them. A name with a dot,
    // as in "old.bak" or ".hidden", is no set, and a missing base folder gives an empty default
    // instead of an error.
    EXPECT_EQ(listSets(baseFolder(dir)), (std::vector<std::string>{"Алгебра", "Біологія"}));
    EXPECT_EQ(defaultSet(baseFolder(dir)), "Біологія");
    EXPECT_EQ(defaultSet(dir / "nothing"), "");
}

TEST_F(TestSets, OnlyTheFirstTwentyTestsAreListed)
{
    // The leading zero makes the order of the names match the numbers; without it "T10" would come
    // before "T2" and the last of the twenty would not be T20.
    for (int k = 1; k <= 25; ++k) addTest("S", "T" + std::string(k < 10 ? "0" : "") + std::to_string(k));
    write("Base_U/S/notes.txt", "x");
    const auto tests = listTests(baseFolder(dir) / "S");
    ASSERT_EQ(tests.size(), 20u);
    EXPECT_EQ(tests.front(), "T01");
    EXPECT_EQ(tests.back(), "T20");
}

TEST(HotkeyMarks, SingleAmpersandsDropAndDoubledOnesStay)
{
    EXPECT_EQ(removeHotkeyMarks("&Rock && Roll"), "Rock & Roll");
    EXPECT_EQ(menuCaptionFor("Rock & Roll"), "Rock && Roll");
    // Doubling turns "A&B&&C" into "A&&B&&&&C", and removal halves each pair again, so any folder
    // name can pass through a menu caption unchanged.
    EXPECT_EQ(removeHotkeyMarks(menuCaptionFor("A&B&&C")), "A&B&&C");
}

TEST_F(TestSets, OpensATestWhoseNamesHoldAnAmpersand)
{
    addTest("S & T", "Фізика & хімія", 3);
    TTest test;
    TTestSettings settings;
    Random random(1);
    RecordedMessages messages;
    // The caption arrives with doubled ampersands and must be turned back to find the folder,
    // while the set name is passed as it is on disk.
    const TestOpening o = openTest(request("S & T", menuCaptionFor("Фізика & хімія")), test, settings, random, &messages, registeredBlocks());
    EXPECT_EQ(o.tasks(), 3);
    EXPECT_EQ(o.testName, "Фізика & хімія");
    EXPECT_EQ(o.folder, dir / "Base_U" / "S & T" / "Фізика & хімія");
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(TestSets, OpeningWithoutSettingsFileGivesTheDefaults)
{
    addTest("S", "T", 4);
    TTest test;
    TTestSettings settings;
    // A value left from an earlier test: opening must overwrite it with the default of 45, not
    // keep it.
    settings.timeLimit = 3;
    Random random(1);
    const TestOpening o = openTest(request("S", "T"), test, settings, random, nullptr, registeredBlocks());
    ASSERT_EQ(o.tasks(), 4);
    EXPECT_EQ(settings.mode, TWorkMode::Training);
    EXPECT_EQ(settings.timeLimit, 45);
    EXPECT_EQ(settings.gradingSystem, 12);
    EXPECT_FALSE(settings.weightsOn());
    EXPECT_FALSE(settings.sorting);
    EXPECT_FALSE(settings.reviewInCompiledOrder);
    EXPECT_EQ(settings.ranges, (std::vector<TaskRange>{{1, 4}}));
    EXPECT_EQ(o.resultName.size(), 4u);
    EXPECT_EQ(o.resultName[0], 'Y');
}

TEST_F(TestSets, AFailedLoadSaysWhyWithItsMessage)
{
    // The digit 1 stands where a format line belongs, which makes the file incompatible. The
    // second request names a folder that does not exist and must be told apart as missing data.
    write("Base_U/S/Broken/test.txt", "T\r\n1\r\n");
    TTest test;
    TTestSettings settings;
    Random random(1);
    RecordedMessages messages;
    const TestOpening broken = openTest(request("S", "Broken"), test, settings, random, &messages, registeredBlocks());
    EXPECT_TRUE(broken.failed());
    EXPECT_EQ(broken.load.failure, LoadFailure::Incompatible);
    const TestOpening missing = openTest(request("S", "Missing"), test, settings, random, &messages, registeredBlocks());
    EXPECT_TRUE(missing.failed());
    EXPECT_EQ(missing.load.failure, LoadFailure::NoData);
    EXPECT_EQ(messages.messages, (std::vector<Text>{cpText("Несумісний тест"), cpText("Нема даних")}));
}

TEST_F(TestSets, OpeningMakesTheFilesOfTheTestWritable)
{
    addTest("S", "T");
    const auto f = write("Base_U/S/T/Config.ini", "");
    std::filesystem::permissions(f, std::filesystem::perms::owner_read);
    TTest test;
    TTestSettings settings;
    Random random(1);
    openTest(request("S", "T"), test, settings, random, nullptr, registeredBlocks());
    EXPECT_NE(std::filesystem::status(f).permissions() & std::filesystem::perms::owner_write,
              std::filesystem::perms::none);
}

TEST_F(TestSets, OpeningRefusesATestFileThatIsNoPlainFileOfTheFolder)
{
    addTest("Outside", "Real", 2);
    const auto real = dir / "Base_U" / "Outside" / "Real" / "test.txt";
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path& folder)> make;
    };
    // Opening a FIFO for reading waits until somebody writes to it. The link leads to a
    // well-formed test, so it can be refused only for being a link, and the last file is one byte
    // over the limit.
    const Case cases[] = {
        {"a FIFO named test.txt", [](const auto& f) { ::mkfifo((f / "test.txt").c_str(), 0644); }},
        {"a link to a test outside", [&](const auto& f) { std::filesystem::create_symlink(real, f / "test.txt"); }},
        {"a test file beyond any test's size",
         [](const auto& f) { std::ofstream(f / "test.txt") << std::string(fileLimits::kTestFile + 1, 'x'); }},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "T" + std::to_string(++k);
        const auto folder = dir / "Base_U" / "S" / name;
        std::filesystem::create_directories(folder);
        c.make(folder);
        // In a child with an alarm: an opening that blocks fails instead of hanging the tests.
        const int status = waitChild(startChild([&] {
            ::alarm(5);
            TTest test;
            TTestSettings settings;
            Random random(1);
            RecordedMessages messages;
            const bool failed = openTest(request("S", name), test, settings, random, &messages, registeredBlocks()).failed();
            // The child has its own copy of memory, so the parent cannot see its messages. The
            // whole check is done here and handed over as the exit status; a child ended by the
            // alarm does not return 0.
            return failed && messages.messages == std::vector<Text>{cpText("Несумісний тест")} ? 0 : 1;
        }));
        EXPECT_EQ(status, 0);
    }
}

TEST_F(TestSets, ASettingsFileThatIsAFifoLeavesTheDefaults)
{
    addTest("S", "T", 2);
    // Nobody writes to this FIFO, so reading it like a plain file would block. Opening has to pass
    // it over and use the defaults, here the time limit of 45.
    ASSERT_EQ(::mkfifo((dir / "Base_U" / "S" / "T" / "Config.ini").c_str(), 0644), 0);
    const int status = waitChild(startChild([&] {
        ::alarm(5);
        TTest test;
        TTestSettings settings;
        Random random(1);
        const TestOpening o = openTest(request("S", "T"), test, settings, random, nullptr, registeredBlocks());
        return o.tasks() == 2 && settings.timeLimit == 45 ? 0 : 1;
    }));
    EXPECT_EQ(status, 0);
}

TEST_F(TestSets, ATestFolderThatIsALinkOpensAndLinksInsideItAreLeftAlone)
{
    addTest("Elsewhere", "T", 3);
    const auto outside = write("private/marks.txt", "x");
    std::filesystem::permissions(outside, std::filesystem::perms::owner_read);
    std::filesystem::create_directories(dir / "Base_U" / "S");
    std::filesystem::create_directory_symlink(dir / "Base_U" / "Elsewhere" / "T", dir / "Base_U" / "S" / "T");
    // Changing permissions through a link changes its target. Opening makes the files of a test
    // writable, so if it followed this link, the file outside would gain the write bit; it must
    // stay readable by its owner only.
    std::filesystem::create_symlink(outside, dir / "Base_U" / "Elsewhere" / "T" / "marks.txt");
    TTest test;
    TTestSettings settings;
    Random random(1);
    EXPECT_EQ(openTest(request("S", "T"), test, settings, random, nullptr, registeredBlocks()).tasks(), 3);
    EXPECT_EQ(std::filesystem::status(outside).permissions() & std::filesystem::perms::mask,
              std::filesystem::perms::owner_read);
}

TEST_F(TestSets, ATestWithoutAFreeResultNameIsToldWhenItIsOpened)
{
    addTest("S", "T", 2);
    // Takes all 899 numbers from 100 to 998 for the letter Y, the one used in Training, which is
    // the default mode as the folder has no settings file.
    for (int k = 100; k <= 998; ++k) write("Base_U/S/T/Y" + std::to_string(k) + ".rez", "");
    TTest test;
    TTestSettings settings;
    Random random(1);
    RecordedMessages messages;
    const TestOpening o = openTest(request("S", "T"), test, settings, random, &messages, registeredBlocks());
    EXPECT_EQ(o.tasks(), 2); // open, so that its results can be cleared
    EXPECT_EQ(o.resultName, "");
    EXPECT_EQ(messages.messages,
              std::vector<Text>{cpText("Немає вільного імені для результату: очистіть результати тесту")});
}

TEST_F(TestSets, ResultCountStopsAtFiftyNine)
{
    // Writes 70 results, more than the count may reach. The listed names come without their
    // extension.
    for (int k = 100; k < 170; ++k) write("Y" + std::to_string(k) + ".rez", "x");
    write("notes.txt", "x");
    const ResultList list = countResults(dir);
    EXPECT_EQ(list.count, 59);
    EXPECT_EQ(list.names.front(), "Y100");
}

TEST_F(TestSets, ResultNamesFollowTheModeAndAreNeverReused)
{
    Random random(3);
    const std::pair<TWorkMode, char> letters[] = {{TWorkMode::Hint, 'X'}, {TWorkMode::Training, 'Y'},
                                                  {TWorkMode::Credit, 'Z'}, {TWorkMode::Monitoring, 'K'}};
    for (const auto& [mode, letter] : letters) EXPECT_EQ(chooseFreeResultName(dir, mode, 'K', random)[0], letter);
    std::set<char> controlLetters;
    // Control work draws its first letter from a to w. Nothing is written between the draws, so
    // 500 of them show the range and spread of letters and numbers, not the avoidance of taken
    // names.
    for (int i = 0; i < 500; ++i) {
        const std::string name = chooseFreeResultName(dir, TWorkMode::ControlWork, 'K', random);
        ASSERT_TRUE(name[0] >= 'a' && name[0] <= 'w') << name;
        const int digits = std::stoi(name.substr(1));
        ASSERT_TRUE(digits >= 100 && digits <= 998) << name;
        controlLetters.insert(name[0]);
    }
    EXPECT_GT(controlLetters.size(), 15u);
    // All training names but one are taken: the draw must find the last one.
    for (int k = 100; k <= 998; ++k)
        if (k != 555) write("Y" + std::to_string(k) + (k % 2 ? ".txt" : ".rez"), "");
    // A name is taken whatever its extension, so the .txt and .rez files leave Y555 alone. Once
    // Y555.dat exists there is nothing left, and the answer is an empty name.
    EXPECT_EQ(chooseFreeResultName(dir, TWorkMode::Training, 'K', random), "Y555");
    write("Y555.dat", "");
    EXPECT_EQ(chooseFreeResultName(dir, TWorkMode::Training, 'K', random), "");
}

} // namespace

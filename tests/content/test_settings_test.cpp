/*
 * Tests the settings of a test as values and as the lines of Config.ini. Parsing starts from a set
 * of defaults and replaces them with what the file holds; serializing produces the same layout of
 * lines and corrects some values on the way. Most cases work on text in memory, built by fileFor
 * and read through parse, and the last two use a real folder to check finding the file and
 * replacing it. The number of tasks must be the same on both sides, because ranges, weights and
 * links depend on it.
 */
#include "content/test_settings.h"
#include "core/cp1251.h"
#include "core/files.h"
#include "core/line_reader.h"
#include "support/child_process.h"
#include "support/raw_test_file.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace {

// Stands both as the password of the defaults and as the fallback when the password line cannot be
// used.
constexpr int kFactory = 47302;

TTestSettings parse(const std::vector<Text>& lines, int n)
{
    return parseTestSettings(rawFile(lines), n, kFactory, TTestSettings::defaults(n, kFactory));
}

// Lines by index: 0 mode, 1 time limit, 2 personification, 3 sorting, 4 delay, 5 no free
// navigation, 6 review in compiled order, 7 show grade, 8 grading system, 9 show percent, 10
// guessing code, 11 weights, 12 number of ranges, 13 and 14 the bounds of the one range, 15 links,
// 16 password. Tests below change lines by these indexes, so a new line here shifts them.
std::vector<Text> fileFor(int mode, const Text& weights, const Text& links, int n)
{
    return {bytesLine({mode, 1, mode}), "30", "0", "1", "1", "0", "1", "0", "10", "0", "5", weights,
            "1", "1", std::to_string(n), links, encodePassword(12345)};
}

TEST(TestSettings, DefaultsAreThoseOfAnOpenedTestWithoutAFile)
{
    const TTestSettings s = TTestSettings::defaults(7, kFactory);
    EXPECT_EQ(s.mode, TWorkMode::Training);
    EXPECT_EQ(s.timeLimit, 45);
    EXPECT_EQ(s.gradingSystem, 12);
    EXPECT_EQ(s.guessingCode, 1);
    EXPECT_TRUE(s.personification && s.showGrade && s.showPercent);
    EXPECT_FALSE(s.sorting || s.delay || s.noFreeNavigation || s.reviewInCompiledOrder || s.weightsOn());
    EXPECT_EQ(s.ranges, (std::vector<TaskRange>{{1, 7}}));
    EXPECT_EQ(s.password, kFactory);
}

TEST(TestSettings, ReadsEveryLine)
{
    // Each weight is one byte, stored as the weight plus 27: 27, 28, 29 give 0, 1, 2. Links are
    // one digit per task, so 012 leaves task 1 unlinked.
    const TTestSettings s = parse(fileFor(3, bytesLine({27, 28, 29}), "012", 3), 3);
    EXPECT_EQ(s.mode, TWorkMode::Credit);
    EXPECT_EQ(s.timeLimit, 30);
    EXPECT_FALSE(s.personification);
    EXPECT_TRUE(s.sorting);
    EXPECT_TRUE(s.delay);
    EXPECT_FALSE(s.noFreeNavigation);
    EXPECT_TRUE(s.reviewInCompiledOrder);
    EXPECT_FALSE(s.showGrade);
    EXPECT_EQ(s.gradingSystem, 10);
    EXPECT_FALSE(s.showPercent);
    EXPECT_EQ(s.guessingCode, 5);
    EXPECT_EQ(guessingCaption(s.guessingCode), cpText("Низька"));
    EXPECT_EQ(s.weights[1], 0);
    EXPECT_EQ(s.weights[2], 1);
    EXPECT_EQ(s.weights[3], 2);
    EXPECT_TRUE(s.weightsOn());
    EXPECT_EQ(s.ranges, (std::vector<TaskRange>{{1, 3}}));
    EXPECT_EQ(s.links[2], 1);
    EXPECT_EQ(s.links[3], 2);
    EXPECT_EQ(s.password, 12345);
}

TEST(TestSettings, AFirstLineOfTwoBytesLeavesEveryDefault)
{
    std::vector<Text> lines = fileFor(3, bytesLine({28, 28}), "00", 2);
    // The mode line needs three bytes. The rest of the file is valid, yet none of it may be used:
    // the time stays 45 instead of 30.
    lines[0] = bytesLine({3, 1});
    const TTestSettings s = parse(lines, 2);
    EXPECT_EQ(s.mode, TWorkMode::Training);
    EXPECT_EQ(s.timeLimit, 45);
    EXPECT_FALSE(s.weightsOn());
}

TEST(TestSettings, ModeValues)
{
    // Both 4 and 5 mean Monitoring, which is why storedMode keeps the number from the file beside
    // the mode.
    const std::pair<int, TWorkMode> known[] = {{0, TWorkMode::Hint}, {2, TWorkMode::ControlWork},
                                               {4, TWorkMode::Monitoring}, {5, TWorkMode::Monitoring}};
    for (const auto& [stored, mode] : known) {
        const TTestSettings s = parse(fileFor(stored, "", "", 0), 0);
        EXPECT_EQ(s.mode, mode) << stored;
        EXPECT_EQ(s.storedMode, stored);
    }
    for (int stored : {6, 9, 10, 49}) // not a mode: the file is not used
        EXPECT_EQ(parse(fileFor(stored, "", "", 0), 0).timeLimit, 45) << stored;
}

TEST(TestSettings, AShortWeightsOrLinksLineCountsAsZero)
{
    // One byte and one digit for four tasks: 30 - 27 gives weight 3 to task 1, and the tasks
    // without an entry get 0.
    const TTestSettings s = parse(fileFor(1, bytesLine({30}), "2", 4), 4);
    EXPECT_EQ(s.weights[1], 3);
    EXPECT_EQ(s.weights[2], 0);
    EXPECT_EQ(s.links[1], 2);
    EXPECT_EQ(s.links[4], 0);
}

TEST(TestSettings, RangesOutsideTheTestFallBackToTheWholeTest)
{
    std::vector<Text> lines = fileFor(1, "", "", 5);
    // Turns the file into one with two ranges: the count becomes 2, four bounds go in at 13 to 16,
    // and the old pair, pushed to 17 and 18, is removed so that links and password follow
    // directly.
    lines[12] = "2";
    lines.insert(lines.begin() + 13, {"1", "3", "4", "9"});
    lines.erase(lines.begin() + 17, lines.begin() + 19); // drop the old single range
    EXPECT_EQ(parse(lines, 5).ranges, (std::vector<TaskRange>{{1, 5}}));
    // With 5 as the last bound the ranges 1 to 3 and 4 to 5 cover the test and are accepted. A
    // bound of 9 before, or a letter after, discards both ranges rather than just the bad one.
    lines[16] = "5";
    EXPECT_EQ(parse(lines, 5).ranges, (std::vector<TaskRange>{{1, 3}, {4, 5}}));
    lines[15] = "x";
    EXPECT_EQ(parse(lines, 5).ranges, (std::vector<TaskRange>{{1, 5}}));
}

TEST(TestSettings, WriterCorrections)
{
    TTestSettings s = TTestSettings::defaults(3, kFactory);
    // Element 0 belongs to no task. Task 1 has weight 0, which is enough to clear the weights 1
    // and 2 of the others.
    s.weights = {0, 0, 1, 2};
    s.gradingSystem = 150;
    const auto lines = splitLines(serializeTestSettings(s, 3));
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines[0], bytesLine({1, 1, 1}));
    // 150 is out of range and is written as 12.
    EXPECT_EQ(lines[8], "12");
    EXPECT_EQ(lines[11], bytesLine({27, 27, 27})); // one zero weight clears them all
    EXPECT_EQ(lines[12], "1");
    EXPECT_EQ(lines[13], "1");
    EXPECT_EQ(lines[14], "3");
    EXPECT_EQ(lines[15], "000");
    int code = 0;
    ASSERT_TRUE(guessingCodeOf(cpText("Низька"), &code));
    EXPECT_EQ(code, 5);
}

TEST(TestSettings, PasswordLineIsFiveSubstitutedDigits)
{
    EXPECT_EQ(encodePassword(47302), textOfBytes({0x1C, 0x0F, 0x02, 0x11, 0x17}));
    // Short passwords are filled with zeros in front to five digits, so 7 is written as 00007 and
    // decoding drops the zeros again.
    EXPECT_EQ(encodePassword(7), textOfBytes({0x11, 0x11, 0x11, 0x11, 0x0F}));
    int p = 0;
    ASSERT_TRUE(decodePassword(encodePassword(905), &p));
    EXPECT_EQ(p, 905);
    EXPECT_FALSE(decodePassword("12345", &p)); // plain digits are not the substitution
    // A zero or unreadable password line means the factory password.
    std::vector<Text> lines = fileFor(1, "", "", 0);
    lines.back() = encodePassword(0);
    EXPECT_EQ(parse(lines, 0).password, kFactory);
    // Now the password line is gone altogether, with the same result as a zero.
    lines.pop_back();
    EXPECT_EQ(parse(lines, 0).password, kFactory);
}

TEST(TestSettings, EveryFieldSurvivesARoundTrip)
{
    // Each field compared below gets a value different from its default. Since parsing starts from
    // fresh defaults, a field lost on the way would show up as the default.
    TTestSettings s = TTestSettings::defaults(6, kFactory);
    s.mode = TWorkMode::Hint;
    s.storedMode = 0;
    s.timeLimit = 90;
    s.personification = false;
    s.sorting = s.delay = s.noFreeNavigation = s.reviewInCompiledOrder = true;
    s.showGrade = s.showPercent = false;
    s.gradingSystem = 120;
    s.guessingCode = 9;
    // No task may have weight 0 here, or the writer would clear them all.
    s.weights = {0, 1, 99, 3, 4, 5, 6};
    s.ranges = {{1, 2}, {3, 6}};
    // Tasks 3 to 5 form one group, inside the second range.
    s.links = {0, 0, 0, 1, 2, 3, 0};
    s.password = 1;
    const TTestSettings back = parseTestSettings(serializeTestSettings(s, 6), 6, kFactory, TTestSettings::defaults(6, kFactory));
    EXPECT_EQ(back.mode, s.mode);
    EXPECT_EQ(back.timeLimit, s.timeLimit);
    EXPECT_EQ(back.personification, s.personification);
    EXPECT_EQ(back.sorting, s.sorting);
    EXPECT_EQ(back.delay, s.delay);
    EXPECT_EQ(back.noFreeNavigation, s.noFreeNavigation);
    EXPECT_EQ(back.reviewInCompiledOrder, s.reviewInCompiledOrder);
    EXPECT_EQ(back.showGrade, s.showGrade);
    EXPECT_EQ(back.showPercent, s.showPercent);
    EXPECT_EQ(back.gradingSystem, s.gradingSystem);
    EXPECT_EQ(back.guessingCode, s.guessingCode);
    EXPECT_EQ(back.weights, s.weights);
    EXPECT_EQ(back.ranges, s.ranges);
    EXPECT_EQ(back.links, s.links);
    EXPECT_EQ(back.password, s.password);
}

TEST_F(TempFolder, FileNameLetterCaseIsIgnoredAndAMissingFileKeepsDefaults)
{
    TTestSettings s = TTestSettings::defaults(2, kFactory);
    // With no file in the folder the settings passed in must stay as they are.
    readTestSettings(dir, 2, kFactory, s);
    EXPECT_EQ(s.timeLimit, 45);
    write("CONFIG.INI", rawFile(fileFor(2, "", "", 2)));
    readTestSettings(dir, 2, kFactory, s);
    EXPECT_EQ(s.mode, TWorkMode::ControlWork);
}

TEST_F(TempFolder, AFailedWriteLeavesTheOldFileWhole)
{
    const TTestSettings s = TTestSettings::defaults(2, kFactory);
    ASSERT_TRUE(writeTestSettings(dir, s, 2));
    const auto before = files::read(dir / "Config.ini").value();
    // The disk is full after the first bytes of the new file.
    TTestSettings changed = s;
    changed.timeLimit = 5;
    // The callback returns 0 when the write reports failure; a full settings file cannot fit in
    // ten bytes.
    EXPECT_EQ(withFileSizeLimit(10, [&] { return writeTestSettings(dir, changed, 2) ? 1 : 0; }), 0);
    EXPECT_EQ(files::read(dir / "Config.ini").value(), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1); // no temporary left
}

} // namespace

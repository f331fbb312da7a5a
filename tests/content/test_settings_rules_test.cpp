/*
 * Exercises the rules for entered settings: cells of task ranges and weights, groups of linked
 * tasks, passwords, time and the grading system. Most functions turn plain values into a result,
 * while linkGroup changes an array owned by the caller and must leave it untouched when it
 * refuses. Tables of cases drive the longer checks, with SCOPED_TRACE naming the row that failed.
 */
#include "content/test_settings_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(SettingsRules, Ranges)
{
    struct Case {
        const char* what;
        RangeCells cells;
        int n;
        bool valid;
    };
    // Ranges must start at 1, end at n, follow each other without a gap and hold at least two
    // tasks. With 1 to 5 and 7 to 10, task 6 belongs nowhere, so the whole input is refused.
    const Case cases[] = {
        {"two ranges meeting", {{"1", "5"}, {"6", "10"}}, 10, true},
        {"a gap between them", {{"1", "5"}, {"7", "10"}}, 10, false},
        {"the whole test", {{"1", "10"}}, 10, true},
        {"a range of one task", {{"1", "2"}, {"3", "3"}, {"4", "10"}}, 10, false},
        {"not from 1", {{"2", "10"}}, 10, false},
        {"not to the last task", {{"1", "9"}}, 10, false},
        {"the last task with a leading zero", {{"1", "010"}}, 10, false},
        {"an empty cell", {{"1", ""}, {"", "10"}}, 10, false},
        {"a letter", {{"1", "5x"}, {"6", "10"}}, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(checkRanges(c.cells, c.n).has_value(), c.valid);
    }
    EXPECT_EQ(*checkRanges({{"1", "5"}, {"6", "10"}}, 10), (std::vector<TaskRange>{{1, 5}, {6, 10}}));
}

TEST(SettingsRules, LinkedGroups)
{
    const std::vector<TaskRange> one{{1, 12}}, two{{1, 6}, {7, 12}};
    struct Case {
        const char* what;
        const std::vector<TaskRange>& ranges;
        int p, q;
        bool linked;
    };
    // A group holds at most eight tasks: 4 to 11 is 11 - 4 + 1 = 8, while 4 to 12 is nine.
    const Case cases[] = {
        {"eight tasks inside one range", one, 4, 11, true},
        {"nine tasks", one, 4, 12, false},
        {"across a range end", two, 5, 8, false},
        {"backwards", one, 6, 3, false},
        {"a task with itself", one, 6, 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Indexed by task number, hence the extra element. Zero means not linked; members of a
        // group are numbered from 1, so task 4 gets 1 and task 11 gets 8.
        std::array<int, kMaxTasks + 1> links{};
        EXPECT_EQ(linkGroup(links, c.ranges, c.p, c.q), c.linked);
        if (c.linked)
            for (int t = c.p; t <= c.q; ++t) EXPECT_EQ(links[static_cast<std::size_t>(t)], t - c.p + 1);
        else
            EXPECT_EQ(links, (std::array<int, kMaxTasks + 1>{}));
    }
    // A group never takes in a task of another one.
    std::array<int, kMaxTasks + 1> links{};
    ASSERT_TRUE(linkGroup(links, one, 5, 6));
    // Tasks 3 to 7 overlap the group 5 to 6. The refusal must come before anything is written:
    // task 3 stays 0 and task 5 keeps its 1.
    EXPECT_FALSE(linkGroup(links, one, 3, 7));
    EXPECT_EQ(links[3], 0);
    EXPECT_EQ(links[5], 1);
}

TEST(SettingsRules, NewPasswordsWeightsTimeAndGrading)
{
    // Valid are one to five digits with no zero in front, which rules out 0 itself.
    EXPECT_TRUE(newPasswordValid("7"));
    EXPECT_TRUE(newPasswordValid("52013"));
    EXPECT_FALSE(newPasswordValid("520134"));
    EXPECT_FALSE(newPasswordValid("07"));
    EXPECT_FALSE(newPasswordValid("0"));
    EXPECT_FALSE(newPasswordValid(""));

    // One zero or empty cell switches all weights off.
    EXPECT_EQ(weightsOfCells({"2", "0", "3"}), (std::array<int, kMaxTasks + 1>{}));
    EXPECT_EQ(weightsOfCells({"2", "", "3"}), (std::array<int, kMaxTasks + 1>{}));
    const auto w = weightsOfCells({"2", "99", "3"});
    EXPECT_EQ(w[1] + w[2] + w[3], 104);

    EXPECT_EQ(minutesOfTimeKey(0), 1);
    EXPECT_EQ(minutesOfTimeKey(3), 30);
    EXPECT_EQ(timeLabelLeft(45), 76);
    EXPECT_EQ(timeLabelLeft(80), 128);

    // A value outside 5 to 120 becomes 12, not the nearest limit; both limits are themselves
    // valid.
    for (auto [in, out] : {std::pair{130, 12}, {4, 12}, {5, 5}, {120, 120}}) EXPECT_EQ(clampedGradingSystem(in), out);
}

} // namespace

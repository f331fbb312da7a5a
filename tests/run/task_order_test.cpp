/*
 * Builds task orders and checks them as whole sequences. Most cases make a small program with
 * programOf, set ranges, links or the sorting flag, then call buildTaskOrder or relocateHintedTask
 * and read the result through presented, which also checks that the task data agrees with the
 * order entries. Shuffled results have no fixed expected value, so properties such as "every task
 * once" are checked over many seeds. Two cases call permuteRange and mixCounterparts directly,
 * without a program.
 */
#include "formats/format_modules.h"
#include "formats/matching/matching_format.h"
#include "run/task_order.h"
#include "support/run_harness.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <set>

namespace {

constexpr int kSeeds = 200;

// A program holding n single-choice tasks whose texts name their number.
std::unique_ptr<Program> programOf(int n)
{
    auto p = std::make_unique<Program>();
    p->reseedEachRun = false;
    p->test.taskCount = n;
    presentLoadedTest(*p);
    for (int t = 1; t <= n; ++t) p->task(t).text = "T" + std::to_string(t);
    p->settings = TTestSettings::defaults(n, 0);
    p->settings.sorting = true;
    // The relocation tests use this order without calling buildTaskOrder; their expected results
    // rely on task t standing at position t.
    resetTaskOrder(*p);
    return p;
}

// Positions in p.order count from 1, while the returned vector counts from 0, so position pos ends
// up at index pos - 1. A mismatch is reported but the whole order is still returned.
std::vector<int> presented(const Program& p)
{
    std::vector<int> order;
    for (int pos = 1; pos <= p.taskCount(); ++pos) {
        EXPECT_EQ(p.task(pos).text, "T" + std::to_string(p.order[static_cast<std::size_t>(pos)]))
            << "the task data moves with its order entry";
        order.push_back(p.order[static_cast<std::size_t>(pos)]);
    }
    return order;
}

void expectEveryTaskOnce(const std::vector<int>& order, int n)
{
    // Comparing a sorted copy with 1..n finds a lost, doubled or foreign task in one step: {1, 1,
    // 3} differs from {1, 2, 3}.
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> all(static_cast<std::size_t>(n));
    for (int t = 1; t <= n; ++t) all[static_cast<std::size_t>(t - 1)] = t;
    EXPECT_EQ(sorted, all);
}

// Tasks first..last stand one after another in this order.
void expectContiguous(const std::vector<int>& order, int first, int last)
{
    const auto at = std::find(order.begin(), order.end(), first);
    ASSERT_NE(at, order.end());
    for (int t = first; t <= last; ++t) {
        // Guards the dereference below when the group would run past the end. ASSERT leaves only
        // this helper, so the calling test goes on.
        ASSERT_LT(at + (t - first), order.end());
        EXPECT_EQ(*(at + (t - first)), t);
    }
}

TEST(TaskOrder, SortingOffKeepsTheCompiledOrder)
{
    FormatModules formats;
    auto p = programOf(10);
    p->settings.sorting = false;
    buildTaskOrder(*p, formats);
    EXPECT_EQ(presented(*p), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_FALSE(p->run.sorted);
}

TEST(TaskOrder, OneRangeWithoutLinksPresentsEveryTaskOnce)
{
    FormatModules formats;
    std::set<std::vector<int>> seen;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        auto p = programOf(12);
        p->random.seed(static_cast<std::uint64_t>(seed));
        buildTaskOrder(*p, formats);
        const auto order = presented(*p);
        expectEveryTaskOnce(order, 12);
        seen.insert(order);
    }
    // More than 180 of the 200 seeds must give different orders. Twelve tasks have 479001600
    // orders, so a good shuffle hardly ever repeats one here.
    EXPECT_GT(seen.size(), static_cast<std::size_t>(kSeeds * 9 / 10)) << "orders differ from run to run";
}

TEST(TaskOrder, RangesKeepTheirTasks)
{
    FormatModules formats;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        auto p = programOf(10);
        p->settings.ranges = {{1, 5}, {6, 10}};
        p->random.seed(static_cast<std::uint64_t>(seed));
        buildTaskOrder(*p, formats);
        const auto order = presented(*p);
        expectEveryTaskOnce(order, 10);
        // Compares two truth values: task 4 at position 6 gives true against false and fails.
        // Together with the check above, this means each range is shuffled only within itself.
        for (int pos = 1; pos <= 10; ++pos) EXPECT_EQ(order[static_cast<std::size_t>(pos - 1)] <= 5, pos <= 5);
    }
}

TEST(TaskOrder, LinkedGroupsStayTogetherInOrder)
{
    FormatModules formats;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        auto p = programOf(20);
        // Tasks 3..5 form a group, and 10..17 a group of eight.
        p->settings.links[3] = 1, p->settings.links[4] = 2, p->settings.links[5] = 3;
        // A link value is the task's place in its group: t - 9 gives 1 for task 10 and 8 for task
        // 17.
        for (int t = 10; t <= 17; ++t) p->settings.links[static_cast<std::size_t>(t)] = t - 9;
        p->random.seed(static_cast<std::uint64_t>(seed));
        buildTaskOrder(*p, formats);
        const auto order = presented(*p);
        expectEveryTaskOnce(order, 20);
        expectContiguous(order, 3, 5);
        expectContiguous(order, 10, 17);
    }
}

TEST(TaskOrder, AChainLongerThanEightStartsANewGroup)
{
    // Link values 1..9 on tasks 1..9: the first eight move together, the
    // ninth on its own; nothing is lost or doubled.
    Random random(3);
    // Tasks 10..12 get 0, which means no link.
    auto linkAt = [](int s) { return s <= 9 ? s : 0; };
    for (int i = 0; i < kSeeds; ++i) {
        const auto perm = permuteRange(1, 12, linkAt, random);
        expectEveryTaskOnce(perm, 12);
        // The place of task 9 is left open, since by chance it may still land right behind task 8.
        expectContiguous(perm, 1, 8);
    }
}

TEST(TaskOrder, MatchingCounterpartsAreMixedAndDashStaysLast)
{
    for (int seed = 1; seed <= kSeeds; ++seed) {
        TTestTask t;
        t.format = TTaskFormat::Matching;
        t.count = 5;
        // The fifth counterpart is then the dash, which must keep its place while the other four
        // are mixed.
        t.noExtraCounterpart = true;
        for (int k = 1; k <= 4; ++k) {
            t.counterparts[static_cast<std::size_t>(k)] = t.correct[static_cast<std::size_t>(k)] = "c" + std::to_string(k);
            t.counterpartLetters[static_cast<std::size_t>(k)] = static_cast<unsigned char>('A' + k - 1);
        }
        t.counterparts[5] = "--";
        t.counterpartLetters[5] = 'E';
        Random random(static_cast<std::uint64_t>(seed));
        mixCounterparts(t, random);
        EXPECT_EQ(t.counterparts[5], "--");
        for (int k = 1; k <= 4; ++k) {
            const auto& c = t.counterparts[static_cast<std::size_t>(k)];
            // Undoes the lettering from the setup: 'C' - 'A' + 1 is 3, so the letter C must still
            // stand beside "c3" wherever the two have moved.
            EXPECT_EQ(c, "c" + std::to_string(t.counterpartLetters[static_cast<std::size_t>(k)] - 'A' + 1))
                << "letters travel with their counterparts";
            EXPECT_EQ(t.correct[static_cast<std::size_t>(k)], "c" + std::to_string(k)) << "correct keeps its order";
        }
    }
}

TEST(TaskOrder, HintedTaskMovesBehindTheOthers)
{
    FormatModules formats;
    auto p = programOf(6);
    p->settings.sorting = false;
    // The third argument is a position and the fourth the number of hinted tasks already moved
    // back. The result is the new position.
    EXPECT_EQ(relocateHintedTask(*p, formats, 2, 0), 6);
    EXPECT_EQ(presented(*p), (std::vector<int>{1, 3, 4, 5, 6, 2}));
    // Position 3 now holds task 4. With one hinted task already at the end, the last free place is
    // 6 - 1 = 5, and tasks 5 and 6 each move up by one.
    EXPECT_EQ(relocateHintedTask(*p, formats, 3, 1), 5) << "the second hinted task stops before the first";
    EXPECT_EQ(presented(*p), (std::vector<int>{1, 3, 5, 6, 4, 2}));
    // On the last place a second hint cannot go back before the task.
    EXPECT_EQ(relocateHintedTask(*p, formats, 6, 1), 6);
    expectEveryTaskOnce(presented(*p), 6);
}

TEST(TaskOrder, HintedTaskWithSortingGoesToALaterPlace)
{
    FormatModules formats;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        auto p = programOf(8);
        p->random.seed(static_cast<std::uint64_t>(seed));
        // Sorting is on here, so the new place is random, but it must lie in 4..8, or the pupil
        // would not meet the task again.
        const int b = relocateHintedTask(*p, formats, 3, 0);
        EXPECT_GT(b, 3);
        EXPECT_LE(b, 8);
        EXPECT_EQ(p->order[static_cast<std::size_t>(b)], 3);
        expectEveryTaskOnce(presented(*p), 8);
    }
}

} // namespace

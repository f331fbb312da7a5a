/*
 * Arranges the tasks of a run by moving whole records, each a task with its number and outcome,
 * between positions. buildTaskOrder sorts the records back by number, lets each format arrange its
 * task, then applies permuteRange to the ranges when sorting is on. relocateHintedTask moves a
 * single record later. Records are copied out before their places are overwritten, since source
 * and target positions overlap.
 */
#include "run/task_order.h"
#include <algorithm>

namespace {

// Everything that travels with a task when it changes its place.
struct TaskRecord {
    TTestTask task;
    int number = 0;
    TTaskOutcome outcome;
};

TaskRecord takeRecord(const Program& p, int pos)
{
    return {p.task(pos), p.order[static_cast<std::size_t>(pos)], p.outcome(pos)};
}

void putRecord(Program& p, int pos, TaskRecord r)
{
    p.task(pos) = std::move(r.task);
    p.order[static_cast<std::size_t>(pos)] = r.number;
    p.outcome(pos) = std::move(r.outcome);
}

int linkOf(const Program& p, int pos)
{
    // Links are kept by the task's number in the test file, so the lookup goes through order and
    // still holds after tasks have moved. A number out of range counts as unlinked.
    const int number = p.order[static_cast<std::size_t>(pos)];
    return (number >= 1 && number <= kMaxTasks) ? p.settings.links[static_cast<std::size_t>(number)] : 0;
}

// Puts the tasks back in the order of the test file, should anything have
// moved them since the test was loaded.
void restoreCompiledOrder(Program& p)
{
    const int n = p.taskCount();
    std::vector<TaskRecord> records;
    for (int pos = 1; pos <= n; ++pos) records.push_back(takeRecord(p, pos));
    std::stable_sort(records.begin(), records.end(),
                     [](const TaskRecord& a, const TaskRecord& b) { return a.number < b.number; });
    for (int pos = 1; pos <= n; ++pos) putRecord(p, pos, std::move(records[static_cast<std::size_t>(pos - 1)]));
}

} // namespace

void resetTaskOrder(Program& p)
{
    for (int pos = 0; pos <= kMaxTasks; ++pos) p.order[static_cast<std::size_t>(pos)] = pos;
}

std::vector<int> permuteRange(int a, int b, const std::function<int(int)>& linkAt, Random& random)
{
    if (b < a) return {};
    const int size = b - a + 1;
    // records[g] holds up to kGroupPlaces positions; 0 marks an empty place.
    std::vector<std::array<int, kGroupPlaces>> records(static_cast<std::size_t>(size));
    int groups = 0;
    for (int s = a; s <= b;) {
        auto& record = records[static_cast<std::size_t>(groups++)];
        record.fill(0);
        int places = 0;
        record[static_cast<std::size_t>(places++)] = s++;
        while (s <= b && places < kGroupPlaces && linkAt(s) >= 2) record[static_cast<std::size_t>(places++)] = s++;
    }
    // The draw covers all size records, empty ones included, so a group may land past the last
    // group; the loop below therefore walks every record and skips zeros. For positions 1 to 4
    // with a link of 2 at position 3, the records are {1}, {2,3}, {4} and an empty one. Draws of
    // 3, 1 and 0 turn them into {4}, {2,3}, empty, {1}, which gives 4, 2, 3, 1.
    for (int g = 0; g < groups; ++g) {
        const int r = random(size);
        std::swap(records[static_cast<std::size_t>(g)], records[static_cast<std::size_t>(r)]);
    }
    std::vector<int> perm;
    perm.reserve(static_cast<std::size_t>(size));
    for (const auto& record : records)
        for (int s : record)
            if (s != 0) perm.push_back(s);
    return perm;
}

void buildTaskOrder(Program& p, FormatLookup& formats)
{
    restoreCompiledOrder(p);
    const int n = p.taskCount();
    for (int pos = 1; pos <= n; ++pos) formats.forFormat(p.task(pos).format).arrangeForRun(p.task(pos), p.random);
    p.run.sorted = p.settings.sorting;
    if (!p.settings.sorting) return;
    std::vector<TaskRange> ranges = p.settings.ranges;
    if (ranges.empty()) ranges = {{1, n}};
    for (const TaskRange& range : ranges) {
        const int a = std::max(range.first, 1), b = std::min(range.last, n);
        if (b <= a) continue;
        const auto perm = permuteRange(a, b, [&p](int s) { return linkOf(p, s); }, p.random);
        std::vector<TaskRecord> aside;
        for (int s : perm) aside.push_back(takeRecord(p, s));
        for (int s = a; s <= b; ++s) putRecord(p, s, std::move(aside[static_cast<std::size_t>(s - a)]));
    }
}

int relocateHintedTask(Program& p, FormatLookup& formats, int c, int hintsBefore)
{
    const int n = p.taskCount();
    // With 10 tasks and two earlier hints the task goes to place 8. With sorting on and c = 4, a
    // draw of 3 sends it to place 7.
    int b = n - hintsBefore;
    if (p.settings.sorting) b = n - p.random(n - c);
    // Never before the task itself: a place before c would overwrite a task.
    b = std::clamp(b, c, n);
    TaskRecord hinted = takeRecord(p, c);
    for (int pos = c; pos < b; ++pos) putRecord(p, pos, takeRecord(p, pos + 1));
    formats.forFormat(hinted.task.format).rearrangeAfterHint(hinted.task, p.random);
    putRecord(p, b, std::move(hinted));
    return b;
}

/*
 * Reduces a list of runs to the figures behind the charts: a first pass finds the largest task
 * count and scale, a second adds up percents, grades and levels, and the averages follow.
 */
#include "chart_figures.h"
#include "scoring/scoring.h"

#include <algorithm>

const std::array<const char*, 4>& levelNames()
{
    static const std::array<const char*, 4> names{"Низький", "Середній", "Достатній", "Високий"};
    return names;
}

ChartFigures chartFiguresOf(const std::vector<BoardRun>& runs)
{
    ChartFigures f;
    std::size_t tasks = 0;
    for (const BoardRun& r : runs) tasks = std::max(tasks, r.percents.size());
    std::vector<long long> sums(tasks, 0);
    long long grades = 0;
    // The default of 12 is only for an empty list; left in place, it would hide a highest scale of
    // 5.
    if (!runs.empty()) f.scale = 0;
    for (const BoardRun& r : runs) f.scale = std::max(f.scale, r.scale);
    for (const BoardRun& r : runs) {
        for (std::size_t t = 0; t < r.percents.size(); ++t) sums[t] += r.percents[t];
        f.runs.push_back({r.result, r.pupil.empty() ? r.result : r.pupil, r.grade});
        ++f.levels[static_cast<std::size_t>(levelOf(r.grade, r.scale))];
        grades += r.grade;
    }
    const auto kept = static_cast<long long>(runs.size());
    // Divides by all the runs, so a run without this task counts as 0: 80 and 65 over three runs
    // give 145 / 3 = 48.
    for (long long s : sums) f.tasks.push_back(kept > 0 ? static_cast<int>(s / kept) : 0);
    f.mean = kept > 0 ? static_cast<double>(grades) / static_cast<double>(kept) : 0.0;
    return f;
}

// Any bytes as a monitoring file, split for the number of tasks given by the
// first byte, and the chart figures of its runs; and as a general results file.
#include "results/chart_figures.h"
#include "results/general_results_file.h"
#include "results/monitor_file.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const TextView bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const int n = static_cast<int>(data[0] % 64) - 1;
    const auto groups = readMonitorGroups(bytes, n);
    std::set<std::string> kept;
    for (const auto& g : groups) {
        if (g.tasks.size() > 60 || g.resultName.size() > 4 || g.pupilName.size() > 20) __builtin_trap();
        kept.insert(resultKey(g.resultName));
    }
    ChartTest test;
    test.guessingCode = data[0] % 3;
    for (int t = 0; t < n; ++t) test.tasks.push_back({1 + t % 3, 0, 0, 0, 4, t % 2});
    const ChartFigures f = chartFigures(groups, test, kept, ChartScope::AllRuns);
    int levels = 0;
    for (int l : f.levels) levels += l;
    if (levels != static_cast<int>(f.runs.size())) __builtin_trap();
    for (int v : f.taskSuccess)
        if (v < 0 || v > 100) __builtin_trap();
    for (const auto& g : readGeneralResultGroups(bytes))
        if (g.taskPercents.size() != g.answers.size() || g.answers.size() > 60) __builtin_trap();
    return 0;
}

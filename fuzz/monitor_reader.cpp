// Any bytes as a monitoring file, split for the number of tasks given by the
// first byte, and as a general results file.
#include "results/general_results_file.h"
#include "results/monitor_file.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const TextView bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const int n = static_cast<int>(data[0] % 64) - 1;
    for (const auto& g : readMonitorGroups(bytes, n))
        if (g.tasks.size() > 60 || g.resultName.size() > 4 || g.pupilName.size() > 20) __builtin_trap();
    for (const auto& g : readGeneralResultGroups(bytes))
        if (g.taskPercents.size() != g.answers.size() || g.answers.size() > 60) __builtin_trap();
    return 0;
}

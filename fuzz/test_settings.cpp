// Feeds arbitrary bytes to the settings file reader, for every task count:
// values must stay in their ranges and never read past a line.
#include "content/test_settings.h"
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    const int n = data[0] % (kMaxTasks + 1);
    const Text bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const TTestSettings s = parseTestSettings(bytes, n, 47302, TTestSettings::defaults(n, 47302));
    bool ok = s.timeLimit >= 1 && s.timeLimit <= 90 && s.gradingSystem >= 5 && s.gradingSystem <= 120 &&
              !s.ranges.empty() && s.ranges.size() <= kMaxRanges && s.password >= 0 && s.password <= 99999;
    for (const auto& r : s.ranges) ok = ok && r.first >= 1 && r.first <= r.last && r.last <= std::max(n, 1);
    for (int t = 0; t <= kMaxTasks; ++t) ok = ok && s.weights[t] >= 0 && s.weights[t] <= 99 && s.links[t] >= 0 && s.links[t] <= 9;
    if (!ok) __builtin_trap();
    // The file the writer makes from what was read must read back the same.
    const TTestSettings again = parseTestSettings(serializeTestSettings(s, n), n, 47302, TTestSettings::defaults(n, 47302));
    if (again.mode != s.mode || again.timeLimit != s.timeLimit || again.ranges != s.ranges || again.links != s.links)
        __builtin_trap();
    return 0;
}

// Any bytes as an interactive result file read back for the review, and
// for the answers the item analysis counts.
#include "results/result_reader.h"
#include "session/program.h"

#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const auto program = [] {
        auto p = std::make_unique<Program>();
        p->test.taskCount = 5;
        for (int t = 1; t <= kMaxTasks; ++t) p->test.tasks[static_cast<std::size_t>(t)].items = t % 4;
        return p;
    }();
    Program& p = *program;
    p.settings.reviewInCompiledOrder = size % 2 == 1;
    const Text bytes(reinterpret_cast<const char*>(data), size);
    readResultBytes(bytes, p);
    readResultAnswers(bytes);
    return 0;
}

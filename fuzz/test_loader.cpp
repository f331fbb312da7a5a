// Feeds arbitrary bytes to the test loader: it must never crash, hang or
// read outside a line, whatever the file holds.
#include "formats/test_file.h"
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Text bytes(reinterpret_cast<const char*>(data), size);
    Random random(size);
    TTest test;
    const LoadResult shuffled = loadTestBytes(bytes, test, random);
    const LoadResult canonical = loadTestBytes(bytes, test, random, LoadOptions{false});
    if (shuffled.tasks != canonical.tasks || shuffled.failure != canonical.failure || shuffled.tasks < 0 ||
        shuffled.tasks > kMaxTasks || (!shuffled.loaded() && shuffled.tasks != 0))
        __builtin_trap();
    return 0;
}

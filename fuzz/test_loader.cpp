// Feeds arbitrary bytes to the test loader: it must never crash, hang or
// read outside a line, whatever the file holds.
#include "content/test_loader.h"
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Text bytes(reinterpret_cast<const char*>(data), size);
    Random random(size);
    TTest test;
    const int shuffled = loadTestBytes(bytes, test, random);
    const int canonical = loadTestBytes(bytes, test, random, LoadOptions{false});
    if (shuffled != canonical || shuffled < 0 || shuffled > kMaxTasks + 1) __builtin_trap();
    return 0;
}

// Any bytes as a run journal left beside a test: what is read back is the
// whole lines before the first that fails, and reading only those lines
// again gives the same run.
#include "run/run_journal.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Text bytes(reinterpret_cast<const char*>(data), size);
    const auto journal = parseRunJournal(bytes);
    if (!journal) return 0;
    if (journal->keptBytes > size) __builtin_trap();
    if (journal->fault != JournalFault::None) return 0;
    if (!journal->tornTail && journal->keptBytes != size) __builtin_trap();
    const auto kept = parseRunJournal(bytes.substr(0, journal->keptBytes));
    if (!kept || kept->tornTail || kept->events.size() != journal->events.size() || kept->keptBytes != journal->keptBytes)
        __builtin_trap();
    return 0;
}

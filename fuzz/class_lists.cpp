// Any bytes as "School.dbs": the classes read never hold more names than
// the file has records, nor longer strings than the records keep.
#include "content/class_lists.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const TextView bytes(reinterpret_cast<const char*>(data), size);
    const ClassListsReading r = readClassLists(bytes);
    std::size_t records = 0;
    for (const SchoolClass& c : r.classes) {
        records += 1 + c.names.size();
        if (c.letter.size() > 1 || c.subgroup.size() > 1) __builtin_trap();
        for (const Text& n : c.names)
            if (n.size() > TClassRecord::kNameLength) __builtin_trap();
    }
    if (records > size / TClassRecord::kSize) __builtin_trap();
    if (size % TClassRecord::kSize != 0 && !r.damaged()) __builtin_trap();
    return 0;
}

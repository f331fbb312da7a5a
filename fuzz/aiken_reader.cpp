// Any bytes as a Aiken quiz file, through the import's checks.
#include "quiz_import_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return checkQuizImport(data, size, kit::readAiken);
}

// Any bytes as a Aiken quiz file: the reader never crashes or hangs, and the
// source the import writes from it always compiles, with as many tasks as
// it says it holds.
#include "kit/quiz_import.h"
#include "kit/test_source.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    kit::QuizFile quiz;
    kit::QuizFault fault;
    if (!kit::readAiken(bytes, &quiz, &fault)) return 0;
    const kit::ImportedTest test = kit::assembleTest(quiz, "t", "fuzz", kit::QuizReaders{});
    if (test.tasks + test.skipped.size() != quiz.questions.size()) __builtin_trap();
    kit::TestSource parsed;
    kit::SourceError error;
    if (!kit::parseSource(test.source, &parsed, &error) || static_cast<int>(parsed.tasks.size()) != test.tasks)
        __builtin_trap();
    return 0;
}

// What every quiz reader's fuzz target asks: the reader never crashes or
// hangs, and the source the import writes from what it read always
// compiles, with as many tasks as the import says it holds.
#pragma once
#include "kit/quiz_import.h"
#include "kit/test_source.h"

#include <cstdint>
#include <string_view>

template <class Reader>
int checkQuizImport(const std::uint8_t* data, std::size_t size, Reader read)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    kit::QuizFile quiz;
    kit::QuizFault fault;
    if (!read(bytes, &quiz, &fault)) return 0;
    const kit::ImportedTest test = kit::assembleTest(quiz, "t", "fuzz", kit::QuizReaders{});
    if (test.tasks + test.skipped.size() != quiz.questions.size()) __builtin_trap();
    kit::TestSource parsed;
    kit::SourceError error;
    if (!kit::parseSource(test.source, &parsed, &error) || static_cast<int>(parsed.tasks.size()) != test.tasks)
        __builtin_trap();
    return 0;
}

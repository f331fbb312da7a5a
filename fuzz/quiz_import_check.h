// What every quiz reader's fuzz target asks: the reader never crashes or
// hangs, and every source the import writes from what it read compiles,
// with as many tasks as the import says it holds.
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
    kit::ImportOptions options;
    options.replaceUnencodable = size % 2 == 1;
    options.fileText = bytes;
    const auto tests = kit::assembleTests(quiz, "t", "fuzz", kit::QuizReaders{}, options);
    std::size_t accounted = 0;
    for (const auto& test : tests) {
        accounted += static_cast<std::size_t>(test.tasks) + test.skipped.size();
        if (test.tasks > kMaxTasks) __builtin_trap();
        kit::TestSource parsed;
        kit::SourceError error;
        if (!kit::parseSource(test.source, &parsed, &error) || static_cast<int>(parsed.tasks.size()) != test.tasks)
            __builtin_trap();
    }
    if (accounted != quiz.questions.size()) __builtin_trap();
    return 0;
}

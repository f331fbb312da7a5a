// The readable source of a test: one UTF-8 file a teacher writes in any
// editor, turned into "test.txt" and "Config.ini" by the kit, and printed
// back from them. The language is described in docs/test-source.md.
#pragma once
#include "content/test_settings.h"
#include "content/test_task.h"
#include <string>
#include <vector>

namespace kit {

struct TestSource {
    Text title;                   // cp1251
    std::vector<TTestTask> tasks; // canonical arrangement
    TTestSettings settings;       // weights and links per task included
};

struct SourceError {
    int line = 0;
    std::string message;
};

// Parses a source; false with *error naming the line and the fault.
bool parseSource(const std::string& utf8, TestSource* out, SourceError* error);

// The source text of a test (tasks in canonical arrangement).
std::string printSource(const TestSource& source);

} // namespace kit

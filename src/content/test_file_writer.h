// Writing "test.txt" from tasks in their canonical arrangement (correct
// variants first, sequences and counterparts in correct order, the correct
// choice of each blank first): the inverse of the loader, used by the kit's
// compiler and by tests that need a test file (formats/test_file.h writes
// with every registered format). The variants are spread over the file in a
// random order, so the file does not tell the answers.
#pragma once
#include "content/test_file_lines.h"
#include "content/test_task.h"
#include "core/random.h"
#include <string>
#include <vector>

struct WriteProblem {
    int task = 0; // 1-based; 0 for the title
    std::string reason;
};

// The file's bytes, each task's lines by its format's block, or nothing
// with *problem filled when a task cannot be written in the convention (a
// byte that would end a line, a table too large for a raw position).
bool writeTestFileWith(const Text& title, const std::vector<TTestTask>& tasks, Random& random,
                       const TestFileBlocks& blocks, Text* bytes, WriteProblem* problem);

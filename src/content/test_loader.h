// Reading "test.txt" into the one TTest: the title, each task's format line
// with its check tag, and the task's own lines, which the task's format
// reads (formats/test_file.h reads with every registered format).
#pragma once
#include "content/test_file_lines.h"
#include "content/test_task.h"
#include "core/message_port.h"
#include "core/random.h"
#include <filesystem>
#include <string>

enum class LoadFailure { None, NoData, Incompatible };

struct LoadOptions {
    // Off: variants stay in their canonical arrangement (correct ones first,
    // sequences in correct order), as the kit needs them to write a task back.
    bool shuffle = true;
};

// What loading a test file came to: the tasks loaded, or why none could be.
struct LoadResult {
    LoadFailure failure = LoadFailure::None;
    int line = 0;       // the file line where an incompatibility was found
    std::string reason; // in plain words, for the kit
    int tasks = 0;      // tasks loaded; none with no failure is a test of a title only

    bool loaded() const { return failure == LoadFailure::None; }
};

// Reads folder/"test.txt" into test (test.folder is set to folder), each
// task's lines by its format's block. When no test is usable the message
// "Нема даних" or "Несумісний тест" goes to messages (when given).
LoadResult readTestFile(const std::filesystem::path& folder, TTest& test, Random& random, MessagePort* messages,
                        const TestFileBlocks& blocks, LoadOptions options = {});

// The same from bytes already read (the fuzzer and the kit's checks use it).
LoadResult readTestBytes(const Text& bytes, TTest& test, Random& random, const TestFileBlocks& blocks,
                         LoadOptions options = {});

// Message texts of the two failures (cp1251).
Text loadFailureMessage(LoadFailure failure);

// Reading "test.txt" into the one TTest: every format's layout, the canonical
// arrangement of variants and the shuffle, and the check of each format line.
#pragma once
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

// Loads folder/"test.txt" into test (test.folder is set to folder). When no
// test is usable the message "Нема даних" or "Несумісний тест" goes to
// messages (when given).
LoadResult loadTest(const std::filesystem::path& folder, TTest& test, Random& random, MessagePort* messages,
                    LoadOptions options = {});

// The same from bytes already read (the fuzzer and the kit's checks use it).
LoadResult loadTestBytes(const Text& bytes, TTest& test, Random& random, LoadOptions options = {});

// Message texts of the two failures (cp1251).
Text loadFailureMessage(LoadFailure failure);

// The test file read and written with every registered format's block:
// what the kit, the result files and the tests call to load or write a
// test. The run engine reaches the same blocks through its FormatLookup.
#pragma once
#include "content/test_file_writer.h"
#include "content/test_loader.h"

// The blocks of the registered formats.
const TestFileBlocks& registeredBlocks();

// Loads folder/"test.txt" into test (readTestFile with the registered blocks).
LoadResult loadTest(const std::filesystem::path& folder, TTest& test, Random& random, MessagePort* messages,
                    LoadOptions options = {});
LoadResult loadTestBytes(const Text& bytes, TTest& test, Random& random, LoadOptions options = {});

// The file's bytes of tasks in canonical arrangement (writeTestFileWith the registered blocks).
bool writeTestFile(const Text& title, const std::vector<TTestTask>& tasks, Random& random, Text* bytes,
                   WriteProblem* problem);

// Opening a test of the current set: its folder, the per-test defaults, the
// test file, the settings file, the results already there and the name of
// the coming run's result file. What the screen does around it belongs to
// the run engine.
#pragma once
#include "content/test_settings.h"
#include "content/test_loader.h"
#include "content/test_sets.h"
#include "core/message_port.h"
#include "core/random.h"
#include <filesystem>
#include <string>

struct OpenRequest {
    std::filesystem::path programFolder;
    std::string setName;     // UTF-8, as on disk
    std::string menuCaption; // the test's caption in the menu, hot-key marks included
    int defaultPassword = 0;
    char runLetter = 'A';
};

struct TestOpening {
    std::filesystem::path folder; // the test folder
    std::string testName;         // hot-key marks removed
    LoadResult load;              // what loading the test file came to
    ResultList results;
    std::string resultName;

    bool failed() const { return !load.loaded(); }
    int tasks() const { return load.tasks; }
};

// The test file is read with the formats' blocks.
TestOpening openTest(const OpenRequest& request, TTest& test, TTestSettings& settings, Random& random,
                     MessagePort* messages, const TestFileBlocks& blocks);

// Direct entry tasks for scenario and window tests, laid out as the test
// file writer takes them.
#pragma once
#include "content/test_task.h"
#include <string>
#include <vector>

struct EntryLineSpec {
    std::string prompt;               // UTF-8
    std::vector<std::string> answers; // UTF-8, spaces as typed
};

TTestTask entryTask(const std::string& textUtf8, const std::vector<EntryLineSpec>& lines);

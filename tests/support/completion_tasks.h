// Completion tasks for the tests, in the canonical arrangement the test
// file writer takes: the correct choice of each blank first.
#pragma once
#include "content/test_task.h"
#include <string>
#include <vector>

// One list of choices per blank, the correct one first; the passage marks
// its blanks with "‹".
TTestTask completionTask(const std::string& textUtf8, const std::string& passageUtf8,
                         const std::vector<std::vector<std::string>>& blanksUtf8);
// A passage "‹ ‹ ‹" of q blanks with the choices "right k", "wrong k", "other k".
TTestTask completionTaskOf(int blanks);

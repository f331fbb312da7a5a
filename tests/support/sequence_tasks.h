// Sequence tasks for the tests, in the canonical arrangement the test file
// writer takes: the elements in their correct order.
#pragma once
#include "content/test_task.h"
#include <string>
#include <vector>

TTestTask sequenceTask(const std::string& textUtf8, const std::vector<std::string>& itemsUtf8);
// "Order n": the elements "element 1" .. "element n".
TTestTask sequenceTaskOf(int n);

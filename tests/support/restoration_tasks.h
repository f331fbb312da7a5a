// Restoration tasks for the scenario tests, written as the test source
// writes them: rows between bars with gaps as {x} or {x:L}, keys in layout
// order ("_" no key), "»" the deletion symbol.
#pragma once
#include "content/test_task.h"
#include <string>
#include <vector>

// rows: UTF-8, up to 6 rows of up to 15 cells; keys: up to 18; levels: per
// row, 15 digits (default all 0).
TTestTask restorationTask(const std::vector<std::string>& rows, const std::string& keys,
                          bool deletionInPlace = true, const std::vector<std::string>& levels = {});

// Groups of a monitoring file written by hand: the errors (also taken as
// the guessable errors) and counted items of each task, then the name record.
#pragma once
#include "core/text.h"
#include <vector>

struct MonitorRun {
    const char* result;
    const char* pupil; // UTF-8; "" when the pupil gave no name
    std::vector<int> errors;
    std::vector<int> countedItems = {};
};

Text monitorGroupBytes(const MonitorRun& run);
Text monitorFileBytes(const std::vector<MonitorRun>& runs);

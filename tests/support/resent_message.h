// The journal message of a recorded run, as the End key resends it from a
// review: the journal gets the same runs as the result files of the folder.
#pragma once
#include "core/text.h"

#include <filesystem>
#include <string>

// Empty when the test or the result cannot be read.
Text resentMessage(const std::filesystem::path& programFolder, const std::string& set, const std::string& test,
                   const std::string& result);

// Matching tasks in the arrangement the test file writer takes: concept k
// with its counterpart k, the extra counterpart last ("--" for none).
#pragma once
#include "content/test_task.h"
#include <optional>
#include <string>
#include <utility>
#include <vector>

using MatchingPairs = std::vector<std::pair<std::string, std::string>>;

TTestTask matchingTask(const std::string& textUtf8, const MatchingPairs& pairsUtf8,
                       const std::optional<std::string>& extraUtf8 = std::nullopt);

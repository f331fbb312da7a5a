// The correct answer of a task in the form its answer record takes, as the
// kit prints it (UTF-8): choice letters, sequence letters, counterpart
// letters, accepted answers joined by "|", blank letters, gap symbols.
#pragma once
#include "content/test_task.h"
#include <string>

namespace kit {

std::string answerKey(const TTestTask& task);

} // namespace kit

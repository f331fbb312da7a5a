// sot-kit export-test: a compiled test written as GIFT or Moodle XML, so a
// teacher can share it with colleagues who use Moodle; importing the file
// gives the same tasks back where the format can carry them.
#pragma once
#include "content/test_task.h"
#include "kit/verb_args.h"

#include <filesystem>
#include <string>
#include <vector>

namespace kit {

struct ExportedQuiz {
    std::string text;
    // Tasks the format cannot carry (number and reason) and what it carries
    // differently.
    std::vector<std::pair<int, std::string>> skipped, notes;
};

// folder: where the test's pictures lie (Moodle XML embeds them).
ExportedQuiz exportGift(const TTest& test, const std::filesystem::path& folder);
ExportedQuiz exportMoodleXml(const TTest& test, const std::filesystem::path& folder);

// export-test FOLDER OUT --format gift|moodle-xml: 0 when every task was
// written, 3 when some could not be, 1 when nothing was written.
int exportTestVerb(const Args& args, std::FILE* out, std::FILE* err);

} // namespace kit

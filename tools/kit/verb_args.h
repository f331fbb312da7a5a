// What every verb of sot-kit takes and how it hands its output over: the
// words after the verb's name, and an output that must arrive whole.
#pragma once
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kit {

using Args = std::vector<std::string>;

// Writes every byte of text (NUL bytes of a test's texts included) and
// makes sure it arrived: 0, or 1 with a word on err when the output failed.
int writeOutput(const std::string& text, std::FILE* out, std::FILE* err);

// What the verbs that draw a test's runs are given: PROGRAM_FOLDER SET TEST
// and, unless the numbers go out as --json, OUT.png or OUT.pdf.
struct DrawingTarget {
    std::filesystem::path testFolder;
    std::string out; // empty with --json
};
// Nothing when the words do not fit; the set and the test are folders of
// the base folder, nothing else.
std::optional<DrawingTarget> drawingTarget(const std::vector<std::string>& words, bool json);

} // namespace kit

// What every verb of sot-kit takes and how it hands its output over: the
// words after the verb's name, and an output that must arrive whole.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

namespace kit {

using Args = std::vector<std::string>;

// Writes every byte of text (NUL bytes of a test's texts included) and
// makes sure it arrived: 0, or 1 with a word on err when the output failed.
int writeOutput(const std::string& text, std::FILE* out, std::FILE* err);

} // namespace kit

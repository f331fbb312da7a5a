// The block of a completion task in the test file: its number, the text,
// the passage with a "‹" at every blank, the numbers of blanks and choices
// (each plus one), then per blank its correct choice and the choices.
#pragma once
#include "content/test_file_lines.h"

void readCompletionBlock(TestFileLines& in, TTestTask& task, const BlockPlace& place, Random& random, bool shuffle);
void writeCompletionBlock(TestFileOut& out, const TTestTask& task, Random& random);

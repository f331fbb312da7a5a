// The block of a direct entry task in the test file: the number of lines,
// the text, then per line its prompt and its accepted answers, each as a
// key line and a scrambled line.
#pragma once
#include "content/test_file_lines.h"

void readEntryBlock(TestFileLines& in, TTestTask& task, const BlockPlace& place, Random& random, bool shuffle);
void writeEntryBlock(TestFileOut& out, const TTestTask& task, Random& random);

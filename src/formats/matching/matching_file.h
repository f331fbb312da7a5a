// The block of a matching task in the test file: the number of concepts,
// the text, the concepts, the arrangement line, then the counterparts with
// the extra one ("--" for none).
#pragma once
#include "content/test_file_lines.h"

void readMatchingBlock(TestFileLines& in, TTestTask& task, const BlockPlace& place, Random& random, bool shuffle);
void writeMatchingBlock(TestFileOut& out, const TTestTask& task, Random& random);

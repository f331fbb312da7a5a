// The block of a sequence task in the test file: the number of items, the
// text, the arrangement line, then the items. Loaded for a run, the items
// stand deranged: none at its own place.
#pragma once
#include "content/test_file_lines.h"

void readSequenceBlock(TestFileLines& in, TTestTask& task, const BlockPlace& place, Random& random, bool shuffle);
void writeSequenceBlock(TestFileOut& out, const TTestTask& task, Random& random);

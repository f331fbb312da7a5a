// The block of a restoration task in the test file: its number, the text,
// the grid line (cells, levels, the deletion switch and the gaps) and the
// keyboard line. The task's picture, when the test folder holds one, takes
// the grid's place.
#pragma once
#include "content/test_file_lines.h"

void readRestorationBlock(TestFileLines& in, TTestTask& task, const BlockPlace& place, Random& random, bool shuffle);
void writeRestorationBlock(TestFileOut& out, const TTestTask& task, Random& random);

// The block of a choice task in the test file: the number of variants, the
// text, the correct variant (single choice) or the number of correct
// variants with the arrangement line (multiple choice), then the variants.
#pragma once
#include "content/test_file_lines.h"

void readChoiceBlock(TestFileLines& in, TTestTask& task, const BlockPlace& place, Random& random, bool shuffle);
void writeChoiceBlock(TestFileOut& out, const TTestTask& task, Random& random);

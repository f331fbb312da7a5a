// The byte conventions of the test file that reader and writer must share:
// the check tag of a format line and the scrambling of accepted answers.
#pragma once
#include "content/test_task.h"
#include "core/random.h"
#include "core/text.h"

namespace testcodec {

// The tag of a task whose text is textLength bytes long: the digits of
// textLength + 1913, each passed through a fixed substitution, stored as the
// byte values 0..9, most significant first.
Text checkTag(std::size_t textLength);
// The whole format line: the format code byte, then the tag.
Text formatLine(TTaskFormat format, std::size_t textLength);

// Accepted answer from its key line and scrambled line: byte by byte the key
// is subtracted (mod 256), then "_" becomes a space. Nothing when the key is
// shorter than the scrambled line.
bool unscramble(TextView key, TextView scrambled, Text* answer);
// The other way: spaces become "_", and a random key line is chosen so that
// neither line holds a byte that would end a line or the file.
void scramble(TextView answer, Random& random, Text* key, Text* scrambled);

// Bytes a raw line may never hold: they end a line (10, 13) or the file (26).
bool isLineSafeByte(unsigned char b);

} // namespace testcodec

// What the kit's forms of every format share: the answer key, the review
// lines, the test source and the quiz question of a task are UTF-8 texts.
#pragma once
#include "core/text.h"

#include <string>

std::string utf8Of(TextView text);
// «text», as the review quotes what the pupil gave.
std::string quotedText(TextView text);
// The letters A, B, ... of the first n slots ("ABC" for 3).
std::string firstLetters(int n);

// The text rules of typed answer lines: which key a line takes, how a typed
// line is tidied before judging, and when it matches an accepted answer.
// The registration card's name field types through the same key rule.
#pragma once
#include "core/text.h"

// The key code of Backspace as typed characters carry it.
constexpr unsigned char kBackspace = 8;
// An answer line holds at most this many characters.
constexpr std::size_t kLineCapacity = 26;

// False for a key the line refuses: a space at the start or after a space,
// a space once the line holds two neighbouring spaces or full stops, and
// anything but Backspace once the line is full.
bool lineTakesKey(TextView line, unsigned char key);

// The line as judged: runs of spaces made one, no space at either end.
Text normalisedLine(TextView line);

// Latin and Cyrillic letters that look the same (a/а, K/К, ...).
bool lookAlike(unsigned char a, unsigned char b);

// The typed text equals the accepted answer, a look-alike letter standing
// for its twin at any place.
bool matchesAnswer(TextView typed, TextView answer);

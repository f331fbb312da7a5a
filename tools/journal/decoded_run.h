// One received message as the results database keeps it: the values of its
// lines in UTF-8 and numbers, the grade the journal gives it, and the raw
// bytes as they came.
#pragma once
#include "core/text.h"
#include "results/journal_message.h"

#include <string>
#include <vector>

struct DecodedTask {
    int percent = 0;
    std::string answer;
};

struct DecodedRun {
    std::string result;     // the result name, "a123"
    std::string subject;    // the subject code; monitoring runs add "-" and digits
    int seconds = 0;        // elapsed time of the run
    std::string savedTime;  // HH:MM:SS on the pupil's computer
    int mode = 0;           // 1 training, 2 control work, 4 monitoring
    bool sorted = false;
    bool endOfRun = false;  // false: resent from a review
    std::string pupil;
    std::string className;  // "" when the program sent " -"
    std::string runDate;    // YYYY-MM-DD, or "" when the date line is no date
    std::string test;
    int success = 0;        // success percentage of the run
    int score = 0;          // on the 120-point scale
    int grade = 0;          // on `scale`
    int scale = 12;
    std::vector<DecodedTask> tasks;
    Text raw;
};

// The message names no grading system; the journal grades on its own,
// 12 points unless the receiver is told otherwise.
constexpr int kDefaultScale = 12;

// A message that checkJournalMessage found well formed.
DecodedRun decodeRun(const ReceivedMessage& message, const Text& raw, int scale = kDefaultScale);

// The grade a score earns: only a run with every item wrong gets 0, any
// other at least 1.
int gradeOfScore(int score, int success, int scale);

// "07.03.25" -> "2025-03-07"; "" when it is no date.
std::string isoDateOf(const std::string& ddmmyy);

// When the pupil's computer saved the run (lines 10 and 4), as
// "YYYY-MM-DDTHH:MM:SS"; a run whose date or time is no date or time counts
// as saved when it arrived.
std::string savedStampOf(const DecodedRun& run, const std::string& receivedAt);
bool isClockTime(const std::string& hhmmss);

// The monitoring password travels in line 2 ("S00-54321", a form the peers
// speak): what the journal keeps of the bytes shows its digits as "*".
Text withPasswordMasked(const Text& bytes);

// A grading system the journal can grade on.
inline bool validScale(int scale) { return scale >= 5 && scale <= 120; }

// The message to the journal program: one value per line, every line ended
// by CR LF, cp1251, tasks in the order of the test file.
#pragma once
#include "core/text.h"
#include <string>
#include <vector>

struct Program;

enum class SendKind { Resend = 0, EndOfRun = 1 };

// Far more than the message of sixty tasks with long answers; a receiver
// keeps no more of one connection, so nothing longer is ever sent.
constexpr std::size_t kMaxJournalMessage = 256 * 1024;

// Built from the run as it stands; the per-task values must be in
// test-file order (as recording and reading a result leave them). An empty
// class is sent as " -" and becomes " -" in the run as well. A line break
// inside a value (a test folder named with one) would split its line in two
// on the journal's side, so it is sent as a blank.
Text buildJournalMessage(Program& program, SendKind kind);

// What a receiver makes of the bytes of one connection.
struct ReceivedMessage {
    bool wellFormed = false;
    std::string fault;        // in plain words when not well formed
    std::vector<Text> lines;  // the lines, line ends removed
    int taskCount = 0;
};

// The widest values a run can send: a year of elapsed time, and scores and
// percentages that many errors per item can push below zero but never past
// their top (120 points, 100 %).
constexpr int kMaxRunSeconds = 366 * 24 * 3600;
constexpr int kMinPercent = -1000000;

// Checks the shape: CR LF after every line and no other line break, the
// task count in line 14 and 14 + 2N lines in all, a work mode, the flags and
// the numbers where numbers belong, within what a run can have, and no more
// bytes than a receiver keeps.
// The sender checks every message this way before it is queued.
ReceivedMessage checkJournalMessage(const Text& bytes);

// sot-kit simulate: a whole run of a test without a screen, through the
// real engine, with a scripted pupil who clicks the windows holding the
// letters of an answers file and presses OK.
#pragma once
#include "kit/verb_args.h"
#include <map>
#include <string>
#include <utility>

namespace kit {

struct ScriptedAnswer {
    enum class Kind { Answer, Skip, Hint };
    Kind kind = Kind::Answer;
    std::string answer; // UTF-8, as the task's answer record would hold it
};

// The answers file: "N: ANSWER", "N: skip", "N: hint ANSWER", and for credit
// attempts "N@K: ANSWER". Empty lines and lines starting with "#" are notes.
struct AnswerScript {
    std::map<int, ScriptedAnswer> byTask;
    std::map<std::pair<int, int>, ScriptedAnswer> byAttempt;

    // The answer to task `number` in credit attempt `attempt` (0 outside credit).
    const ScriptedAnswer* find(int number, int attempt) const;
};

bool parseAnswerScript(const std::string& utf8, AnswerScript* script, std::string* error);

int simulateVerb(const Args& args, std::FILE* out, std::FILE* err);
// The interrupted run of a test, rebuilt from its journal and carried on by
// the scripted pupil to its end.
int resumeVerb(const Args& args, std::FILE* out, std::FILE* err);

} // namespace kit

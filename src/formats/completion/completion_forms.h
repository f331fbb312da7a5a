// The kit's forms of a completion task: its answer key (the letter A, the
// right choice, for every blank), its review lines, its lines in a test
// source ("passage:" with "‹" at the blanks, "blank: +right | other") and
// its quiz question.
#pragma once
#include "formats/quiz_question.h"
#include "formats/source_form.h"
#include "session/run_state.h"

#include <memory>
#include <string>

std::string completionKey(const TTestTask& task);
std::string completionReviewLines(const TTestTask& task, const TTaskOutcome& outcome);
std::unique_ptr<SourceDraft> completionDraft();
std::string completionSourceLines(const TTestTask& task);
QuizQuestion completionQuestion(const TTestTask& task);

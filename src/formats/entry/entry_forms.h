// The kit's forms of a direct entry task: its answer key (the first
// accepted answer of each line, joined by "|"), its review lines, its lines
// in a test source ("prompt:" and "answer:") and its quiz question.
#pragma once
#include "formats/quiz_question.h"
#include "formats/source_form.h"
#include "session/run_state.h"

#include <memory>
#include <string>

std::string entryKey(const TTestTask& task);
std::string entryReviewLines(const TTestTask& task, const TTaskOutcome& outcome);
std::unique_ptr<SourceDraft> entryDraft();
std::string entrySourceLines(const TTestTask& task);
QuizQuestion entryQuestion(const TTestTask& task);

// The kit's forms of a sequence task: its answer key (the letters of the
// right order), its review lines, its lines in a test source ("* item", in
// the right order) and its quiz question.
#pragma once
#include "formats/quiz_question.h"
#include "formats/source_form.h"
#include "session/run_state.h"

#include <memory>
#include <string>

std::string sequenceKey(const TTestTask& task);
std::string sequenceReviewLines(const TTestTask& task, const TTaskOutcome& outcome);
std::unique_ptr<SourceDraft> sequenceDraft();
std::string sequenceSourceLines(const TTestTask& task);
QuizQuestion sequenceQuestion(const TTestTask& task);

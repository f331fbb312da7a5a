// The kit's forms of a choice task: its answer key, its review lines, its
// lines in a test source ("+ right", "- wrong") and its quiz question.
#pragma once
#include "formats/quiz_question.h"
#include "formats/source_form.h"
#include "session/run_state.h"

#include <memory>
#include <string>

std::string choiceKey(const TTestTask& task);
std::string choiceReviewLines(const TTestTask& task, const TTaskOutcome& outcome);
std::unique_ptr<SourceDraft> choiceDraft();
std::string choiceSourceLines(const TTestTask& task);
QuizQuestion choiceQuestion(const TTestTask& task);

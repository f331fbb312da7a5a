// The kit's forms of a matching task: its answer key (the counterpart
// letters in concept order), its review lines, its lines in a test source
// ("pair: left | counterpart", "extra:") and its quiz question.
#pragma once
#include "formats/quiz_question.h"
#include "formats/source_form.h"
#include "session/run_state.h"

#include <memory>
#include <string>

std::string matchingKey(const TTestTask& task);
std::string matchingReviewLines(const TTestTask& task, const TTaskOutcome& outcome);
std::unique_ptr<SourceDraft> matchingDraft();
std::string matchingSourceLines(const TTestTask& task);
QuizQuestion matchingQuestion(const TTestTask& task);

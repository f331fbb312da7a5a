// The kit's forms of a restoration task: its answer key (the symbols of the
// gaps in the pointer's order), its review line, its lines in a test source
// (the rows between bars with their gaps as {x}, the keys) and its quiz
// question, which no quiz format has.
#pragma once
#include "formats/quiz_question.h"
#include "formats/source_form.h"
#include "session/run_state.h"

#include <memory>
#include <string>

std::string restorationKey(const TTestTask& task);
std::string restorationReviewLines(const TTestTask& task, const TTaskOutcome& outcome);
std::unique_ptr<SourceDraft> restorationDraft();
std::string restorationSourceLines(const TTestTask& task);
QuizQuestion restorationQuestion(const TTestTask& task);

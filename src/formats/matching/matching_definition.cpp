/*
 * Gathers the matching functions and two factories into one table, through which code can use the
 * format without naming its classes.
 */
#include "formats/matching/matching_definition.h"
#include "formats/matching/matching_file.h"
#include "formats/matching/matching_format.h"
#include "formats/matching/matching_forms.h"
#include "formats/matching/matching_result.h"
#include "formats/matching/matching_view.h"

const FormatDefinition& matchingFormat()
{
    // Built on the first call and kept until the program ends, so callers may hold its address.
    // The initialisers must follow the member order of FormatDefinition. makeRules returns a new
    // object on each call, so engines do not share the rows a pupil chose.
    static const FormatDefinition kDefinition{
        .code = TTaskFormat::Matching,
        .sourceName = "matching",
        .caption = MatchingFormat::captionOf,
        .readBlock = readMatchingBlock,
        .writeBlock = writeMatchingBlock,
        .writeResult = writeMatchingResult,
        .readResult = readMatchingResult,
        .answerKey = matchingKey,
        .reviewLines = matchingReviewLines,
        .sourceDraft = matchingDraft,
        .sourceLines = matchingSourceLines,
        .quizQuestion = matchingQuestion,
        .makeRules = []() -> std::unique_ptr<TaskFormat> { return std::make_unique<MatchingFormat>(); },
        .makeNullView = []() -> std::unique_ptr<TaskView> { return std::make_unique<NullMatchingView>(); },
    };
    return kDefinition;
}

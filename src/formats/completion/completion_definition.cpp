/*
 * Gathers the completion format's file, result, kit, rules and view functions into one definition
 * record. The record is built on the first call and the same one is returned by reference from
 * then on, while its two factories create a new object at each call and hand over its ownership.
 */
#include "formats/completion/completion_definition.h"
#include "formats/completion/completion_file.h"
#include "formats/completion/completion_format.h"
#include "formats/completion/completion_forms.h"
#include "formats/completion/completion_result.h"
#include "formats/completion/completion_view.h"

const FormatDefinition& completionFormat()
{
    // Designated initialisers must follow the order in which the structure declares its members.
    static const FormatDefinition kDefinition{
        .code = TTaskFormat::Completion,
        .sourceName = "completion",
        .caption = CompletionFormat::captionOf,
        .readBlock = readCompletionBlock,
        .writeBlock = writeCompletionBlock,
        .writeResult = writeCompletionResult,
        .readResult = readCompletionResult,
        .answerKey = completionKey,
        .reviewLines = completionReviewLines,
        .sourceDraft = completionDraft,
        .sourceLines = completionSourceLines,
        .quizQuestion = completionQuestion,
        .makeRules = []() -> std::unique_ptr<TaskFormat> { return std::make_unique<CompletionFormat>(); },
        .makeNullView = []() -> std::unique_ptr<TaskView> { return std::make_unique<NullCompletionView>(); },
    };
    return kDefinition;
}

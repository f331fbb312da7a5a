/*
 * Gathers the functions of the sequence format into one table: block and result reading and
 * writing, answer key, review, source and quiz output, and two factories for the rules object and
 * the null view. The table is a local static, built on the first call, so each caller gets a
 * reference to the same lasting object.
 */
#include "formats/sequence/sequence_definition.h"
#include "formats/sequence/sequence_file.h"
#include "formats/sequence/sequence_format.h"
#include "formats/sequence/sequence_forms.h"
#include "formats/sequence/sequence_result.h"
#include "formats/sequence/sequence_view.h"

const FormatDefinition& sequenceFormat()
{
    static const FormatDefinition kDefinition{
        .code = TTaskFormat::Sequence,
        .sourceName = "sequence",
        .caption = SequenceFormat::captionOf,
        .readBlock = readSequenceBlock,
        .writeBlock = writeSequenceBlock,
        .writeResult = writeSequenceResult,
        .readResult = readSequenceResult,
        .answerKey = sequenceKey,
        .reviewLines = sequenceReviewLines,
        .sourceDraft = sequenceDraft,
        .sourceLines = sequenceSourceLines,
        .quizQuestion = sequenceQuestion,
        .makeRules = []() -> std::unique_ptr<TaskFormat> { return std::make_unique<SequenceFormat>(); },
        .makeNullView = []() -> std::unique_ptr<TaskView> { return std::make_unique<NullSequenceView>(); },
    };
    return kDefinition;
}

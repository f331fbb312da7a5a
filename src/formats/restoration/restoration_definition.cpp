/*
 * Ties the restoration functions for the test file, the result file, the kit and the run into one
 * definition record. The registry keeps its address, and callers reach the format through these
 * members; makeRules and makeNullView create a new object at each call, owned by the caller.
 */
#include "formats/restoration/restoration_definition.h"
#include "formats/restoration/restoration_file.h"
#include "formats/restoration/restoration_format.h"
#include "formats/restoration/restoration_forms.h"
#include "formats/restoration/restoration_result.h"
#include "formats/restoration/restoration_view.h"

const FormatDefinition& restorationFormat()
{
    // A local static is built at the first call and lives until the program ends, so the address
    // the registry stores stays valid.
    static const FormatDefinition kDefinition{
        .code = TTaskFormat::Restoration,
        .sourceName = "restoration",
        .caption = RestorationFormat::captionOf,
        .readBlock = readRestorationBlock,
        .writeBlock = writeRestorationBlock,
        .writeResult = writeRestorationResult,
        .readResult = readRestorationResult,
        .answerKey = restorationKey,
        .reviewLines = restorationReviewLines,
        .sourceDraft = restorationDraft,
        .sourceLines = restorationSourceLines,
        .quizQuestion = restorationQuestion,
        .makeRules = []() -> std::unique_ptr<TaskFormat> { return std::make_unique<RestorationFormat>(); },
        .makeNullView = []() -> std::unique_ptr<TaskView> { return std::make_unique<NullRestorationView>(); },
    };
    return kDefinition;
}

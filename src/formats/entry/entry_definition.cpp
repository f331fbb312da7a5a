/*
 * Ties the direct entry format's functions for the test file, the result file and the kit to its
 * format code in a single record. The record is a local static, created at the first call and
 * shared by all callers, so the reference stays valid after the function returns.
 */
#include "formats/entry/entry_definition.h"
#include "formats/entry/entry_file.h"
#include "formats/entry/entry_format.h"
#include "formats/entry/entry_forms.h"
#include "formats/entry/entry_result.h"
#include "formats/entry/entry_view.h"

const FormatDefinition& directEntryFormat()
{
    static const FormatDefinition kDefinition{
        .code = TTaskFormat::DirectEntry,
        .sourceName = "entry",
        .caption = DirectEntryFormat::captionOf,
        .readBlock = readEntryBlock,
        .writeBlock = writeEntryBlock,
        .writeResult = writeEntryResult,
        .readResult = readEntryResult,
        .answerKey = entryKey,
        .reviewLines = entryReviewLines,
        .sourceDraft = entryDraft,
        .sourceLines = entrySourceLines,
        .quizQuestion = entryQuestion,
        .makeRules = []() -> std::unique_ptr<TaskFormat> { return std::make_unique<DirectEntryFormat>(); },
        .makeNullView = []() -> std::unique_ptr<TaskView> { return std::make_unique<NullEntryView>(); },
    };
    return kDefinition;
}

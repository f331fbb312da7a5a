// One module per task format, looked up by the task's format code.
#pragma once
#include "formats/choice_format.h"
#include "formats/entry_format.h"
#include "formats/restoration_format.h"
#include "formats/matching_format.h"
#include "formats/completion_format.h"
#include "formats/sequence_format.h"
#include "formats/unsupported_format.h"

class FormatSet : public FormatLookup {
public:
    FormatSet();
    TaskFormat& forFormat(TTaskFormat format) override;

private:
    ChoiceFormat single_{TTaskFormat::SingleChoice};
    ChoiceFormat multiple_{TTaskFormat::MultipleChoice};
    ChoiceFormat multipleN_{TTaskFormat::MultipleChoiceN};

    // Direct entry (2).
    DirectEntryFormat entry_;

    // Sequence (3).
    SequenceFormat sequence_;

    // Matching (4).
    MatchingFormat matching_;

    // Restoration (5).
    RestorationFormat restoration_;

    // Completion (7).
    CompletionFormat completion_;

    UnsupportedFormat unsupported_;
};

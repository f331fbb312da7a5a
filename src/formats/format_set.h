// One module per task format, looked up by the task's format code. The
// loader takes only the eight codes, so every task has its module.
#pragma once
#include "formats/choice/choice_format.h"
#include "formats/completion/completion_format.h"
#include "formats/entry/entry_format.h"
#include "formats/matching/matching_format.h"
#include "formats/restoration/restoration_format.h"
#include "formats/sequence/sequence_format.h"

class FormatSet : public FormatLookup {
public:
    FormatSet();
    TaskFormat& forFormat(TTaskFormat format) override;

private:
    ChoiceFormat single_{TTaskFormat::SingleChoice};
    ChoiceFormat multiple_{TTaskFormat::MultipleChoice};
    ChoiceFormat multipleN_{TTaskFormat::MultipleChoiceN};
    DirectEntryFormat entry_;
    SequenceFormat sequence_;
    MatchingFormat matching_;
    RestorationFormat restoration_;
    CompletionFormat completion_;
};

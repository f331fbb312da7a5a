#include "formats/format_set.h"

FormatSet::FormatSet() = default;

TaskFormat& FormatSet::forFormat(TTaskFormat format)
{
    switch (format) {
    case TTaskFormat::SingleChoice: return single_;
    case TTaskFormat::MultipleChoice: return multiple_;
    case TTaskFormat::MultipleChoiceN: return multipleN_;
    case TTaskFormat::DirectEntry: return entry_;
    case TTaskFormat::Sequence: return sequence_;
    case TTaskFormat::Matching: return matching_;
    case TTaskFormat::Restoration: return restoration_;
    case TTaskFormat::Completion: return completion_;
    }
    // No loaded task carries another code; a single choice is the harmless answer.
    return single_;
}

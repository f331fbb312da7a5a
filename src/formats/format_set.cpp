#include "formats/format_set.h"

FormatSet::FormatSet() = default;

TaskFormat& FormatSet::forFormat(TTaskFormat format)
{
    switch (format) {
    case TTaskFormat::SingleChoice: return single_;
    case TTaskFormat::MultipleChoice: return multiple_;
    case TTaskFormat::MultipleChoiceN: return multipleN_;
    default: return unsupported_;
    }
}

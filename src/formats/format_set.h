// One module per task format, looked up by the task's format code.
#pragma once
#include "formats/choice_format.h"
#include "formats/unsupported_format.h"

class FormatSet : public FormatLookup {
public:
    FormatSet();
    TaskFormat& forFormat(TTaskFormat format) override;

private:
    ChoiceFormat single_{TTaskFormat::SingleChoice};
    ChoiceFormat multiple_{TTaskFormat::MultipleChoice};
    ChoiceFormat multipleN_{TTaskFormat::MultipleChoiceN};
    UnsupportedFormat unsupported_;
};

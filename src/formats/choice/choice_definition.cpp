#include "formats/choice/choice_definition.h"
#include "formats/choice/choice_file.h"
#include "formats/choice/choice_format.h"
#include "formats/choice/choice_result.h"

namespace {

// The choice formats show nothing but their answer windows.
class ChoiceDefinition : public FormatDefinition {
public:
    explicit ChoiceDefinition(TTaskFormat kind) : kind_(kind) {}
    TTaskFormat code() const override { return kind_; }
    Text caption(const TTestTask& task) const override { return ChoiceFormat::captionOf(kind_, task); }
    void readBlock(TestFileLines& in, TTestTask& task, const BlockPlace&, Random& random, bool shuffle) const override
    {
        readChoiceBlock(in, task, random, shuffle);
    }
    void writeBlock(TestFileOut& out, const TTestTask& task, Random& random) const override
    {
        writeChoiceBlock(out, task, random);
    }
    void writeResult(ResultLinesOut& out, TTestTask& task, const TTaskOutcome& outcome) const override
    {
        writeChoiceResult(out, task, outcome);
    }
    void readResult(ResultLinesIn& in, TTestTask& task, TTaskOutcome& outcome) const override
    {
        readChoiceResult(in, task, outcome);
    }
    std::unique_ptr<TaskFormat> makeRules() const override { return std::make_unique<ChoiceFormat>(kind_); }

private:
    TTaskFormat kind_;
};

} // namespace

const FormatDefinition& singleChoiceFormat()
{
    static const ChoiceDefinition kDefinition(TTaskFormat::SingleChoice);
    return kDefinition;
}

const FormatDefinition& multipleChoiceFormat()
{
    static const ChoiceDefinition kDefinition(TTaskFormat::MultipleChoice);
    return kDefinition;
}

const FormatDefinition& multipleChoiceNFormat()
{
    static const ChoiceDefinition kDefinition(TTaskFormat::MultipleChoiceN);
    return kDefinition;
}

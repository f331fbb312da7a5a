#include "formats/choice/choice_definition.h"
#include "formats/choice/choice_file.h"
#include "formats/choice/choice_forms.h"
#include "formats/choice/choice_format.h"
#include "formats/choice/choice_result.h"

namespace {

// The choice formats show nothing but their answer windows.
class ChoiceDefinition : public FormatDefinition {
public:
    ChoiceDefinition(TTaskFormat kind, const char* sourceName) : kind_(kind), sourceName_(sourceName) {}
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
    void writeResult(ResultLinesOut& out, const TTestTask& task, TTaskOutcome& outcome) const override
    {
        writeChoiceResult(out, task, outcome);
    }
    void readResult(ResultLinesIn& in, TTestTask& task, TTaskOutcome& outcome) const override
    {
        readChoiceResult(in, task, outcome);
    }
    std::string answerKey(const TTestTask& task) const override { return choiceKey(task); }
    std::string reviewLines(const TTestTask& task, const TTaskOutcome& outcome) const override
    {
        return choiceReviewLines(task, outcome);
    }
    std::string sourceName() const override { return sourceName_; }
    std::unique_ptr<SourceDraft> sourceDraft() const override { return choiceDraft(); }
    std::string sourceLines(const TTestTask& task) const override { return choiceSourceLines(task); }
    QuizQuestion quizQuestion(const TTestTask& task) const override { return choiceQuestion(task); }
    std::unique_ptr<TaskFormat> makeRules() const override { return std::make_unique<ChoiceFormat>(kind_); }

private:
    TTaskFormat kind_;
    const char* sourceName_;
};

} // namespace

const FormatDefinition& singleChoiceFormat()
{
    static const ChoiceDefinition kDefinition(TTaskFormat::SingleChoice, "single");
    return kDefinition;
}

const FormatDefinition& multipleChoiceFormat()
{
    static const ChoiceDefinition kDefinition(TTaskFormat::MultipleChoice, "multiple");
    return kDefinition;
}

const FormatDefinition& multipleChoiceNFormat()
{
    static const ChoiceDefinition kDefinition(TTaskFormat::MultipleChoiceN, "multiple-n");
    return kDefinition;
}

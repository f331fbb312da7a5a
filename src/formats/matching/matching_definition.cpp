#include "formats/matching/matching_definition.h"
#include "formats/matching/matching_file.h"
#include "formats/matching/matching_forms.h"
#include "formats/matching/matching_format.h"
#include "formats/matching/matching_result.h"
#include "formats/matching/matching_view.h"

namespace {

class MatchingDefinition : public FormatDefinition {
public:
    TTaskFormat code() const override { return TTaskFormat::Matching; }
    Text caption(const TTestTask& task) const override { return MatchingFormat::captionOf(task); }
    void readBlock(TestFileLines& in, TTestTask& task, const BlockPlace&, Random&, bool) const override
    {
        readMatchingBlock(in, task);
    }
    void writeBlock(TestFileOut& out, const TTestTask& task, Random& random) const override
    {
        writeMatchingBlock(out, task, random);
    }
    void writeResult(ResultLinesOut& out, const TTestTask& task, TTaskOutcome& outcome) const override
    {
        writeMatchingResult(out, task, outcome);
    }
    void readResult(ResultLinesIn& in, TTestTask& task, TTaskOutcome& outcome) const override
    {
        readMatchingResult(in, task, outcome);
    }
    std::string answerKey(const TTestTask& task) const override { return matchingKey(task); }
    std::string reviewLines(const TTestTask& task, const TTaskOutcome& outcome) const override
    {
        return matchingReviewLines(task, outcome);
    }
    std::string sourceName() const override { return "matching"; }
    std::unique_ptr<SourceDraft> sourceDraft() const override { return matchingDraft(); }
    std::string sourceLines(const TTestTask& task) const override { return matchingSourceLines(task); }
    QuizQuestion quizQuestion(const TTestTask& task) const override { return matchingQuestion(task); }
    std::unique_ptr<TaskFormat> makeRules() const override { return std::make_unique<MatchingFormat>(); }
    std::unique_ptr<TaskView> makeNullView() const override { return std::make_unique<NullMatchingView>(); }
};

} // namespace

const FormatDefinition& matchingFormat()
{
    static const MatchingDefinition kDefinition;
    return kDefinition;
}

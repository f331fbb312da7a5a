#include "formats/completion/completion_definition.h"
#include "formats/completion/completion_file.h"
#include "formats/completion/completion_forms.h"
#include "formats/completion/completion_format.h"
#include "formats/completion/completion_result.h"
#include "formats/completion/completion_view.h"

namespace {

class CompletionDefinition : public FormatDefinition {
public:
    TTaskFormat code() const override { return TTaskFormat::Completion; }
    Text caption(const TTestTask& task) const override { return CompletionFormat::captionOf(task); }
    void readBlock(TestFileLines& in, TTestTask& task, const BlockPlace&, Random& random, bool shuffle) const override
    {
        readCompletionBlock(in, task, random, shuffle);
    }
    void writeBlock(TestFileOut& out, const TTestTask& task, Random& random) const override
    {
        writeCompletionBlock(out, task, random);
    }
    void writeResult(ResultLinesOut& out, const TTestTask& task, TTaskOutcome& outcome) const override
    {
        writeCompletionResult(out, task, outcome);
    }
    void readResult(ResultLinesIn& in, TTestTask& task, TTaskOutcome& outcome) const override
    {
        readCompletionResult(in, task, outcome);
    }
    std::string answerKey(const TTestTask& task) const override { return completionKey(task); }
    std::string reviewLines(const TTestTask& task, const TTaskOutcome& outcome) const override
    {
        return completionReviewLines(task, outcome);
    }
    std::string sourceName() const override { return "completion"; }
    std::unique_ptr<SourceDraft> sourceDraft() const override { return completionDraft(); }
    std::string sourceLines(const TTestTask& task) const override { return completionSourceLines(task); }
    QuizQuestion quizQuestion(const TTestTask& task) const override { return completionQuestion(task); }
    std::unique_ptr<TaskFormat> makeRules() const override { return std::make_unique<CompletionFormat>(); }
    std::unique_ptr<TaskView> makeNullView() const override { return std::make_unique<NullCompletionView>(); }
};

} // namespace

const FormatDefinition& completionFormat()
{
    static const CompletionDefinition kDefinition;
    return kDefinition;
}

#include "formats/sequence/sequence_definition.h"
#include "formats/sequence/sequence_file.h"
#include "formats/sequence/sequence_forms.h"
#include "formats/sequence/sequence_format.h"
#include "formats/sequence/sequence_result.h"
#include "formats/sequence/sequence_view.h"

namespace {

class SequenceDefinition : public FormatDefinition {
public:
    TTaskFormat code() const override { return TTaskFormat::Sequence; }
    Text caption(const TTestTask& task) const override { return SequenceFormat::captionOf(task); }
    void readBlock(TestFileLines& in, TTestTask& task, const BlockPlace&, Random& random, bool shuffle) const override
    {
        readSequenceBlock(in, task, random, shuffle);
    }
    void writeBlock(TestFileOut& out, const TTestTask& task, Random& random) const override
    {
        writeSequenceBlock(out, task, random);
    }
    void writeResult(ResultLinesOut& out, const TTestTask& task, TTaskOutcome& outcome) const override
    {
        writeSequenceResult(out, task, outcome);
    }
    void readResult(ResultLinesIn& in, TTestTask& task, TTaskOutcome& outcome) const override
    {
        readSequenceResult(in, task, outcome);
    }
    std::string answerKey(const TTestTask& task) const override { return sequenceKey(task); }
    std::string reviewLines(const TTestTask& task, const TTaskOutcome& outcome) const override
    {
        return sequenceReviewLines(task, outcome);
    }
    std::string sourceName() const override { return "sequence"; }
    std::unique_ptr<SourceDraft> sourceDraft() const override { return sequenceDraft(); }
    std::string sourceLines(const TTestTask& task) const override { return sequenceSourceLines(task); }
    QuizQuestion quizQuestion(const TTestTask& task) const override { return sequenceQuestion(task); }
    std::unique_ptr<TaskFormat> makeRules() const override { return std::make_unique<SequenceFormat>(); }
    std::unique_ptr<TaskView> makeNullView() const override { return std::make_unique<NullSequenceView>(); }
};

} // namespace

const FormatDefinition& sequenceFormat()
{
    static const SequenceDefinition kDefinition;
    return kDefinition;
}

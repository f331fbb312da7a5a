#include "formats/restoration/restoration_definition.h"
#include "formats/restoration/restoration_file.h"
#include "formats/restoration/restoration_forms.h"
#include "formats/restoration/restoration_format.h"
#include "formats/restoration/restoration_result.h"
#include "formats/restoration/restoration_view.h"

namespace {

class RestorationDefinition : public FormatDefinition {
public:
    TTaskFormat code() const override { return TTaskFormat::Restoration; }
    Text caption(const TTestTask& task) const override { return RestorationFormat::captionOf(task); }
    void readBlock(TestFileLines& in, TTestTask& task, const BlockPlace& place, Random&, bool) const override
    {
        readRestorationBlock(in, task, place);
    }
    void writeBlock(TestFileOut& out, const TTestTask& task, Random&) const override
    {
        writeRestorationBlock(out, task);
    }
    void writeResult(ResultLinesOut& out, const TTestTask& task, TTaskOutcome& outcome) const override
    {
        writeRestorationResult(out, task, outcome);
    }
    void readResult(ResultLinesIn& in, TTestTask& task, TTaskOutcome& outcome) const override
    {
        readRestorationResult(in, task, outcome);
    }
    std::string answerKey(const TTestTask& task) const override { return restorationKey(task); }
    std::string reviewLines(const TTestTask& task, const TTaskOutcome& outcome) const override
    {
        return restorationReviewLines(task, outcome);
    }
    std::string sourceName() const override { return "restoration"; }
    std::unique_ptr<SourceDraft> sourceDraft() const override { return restorationDraft(); }
    std::string sourceLines(const TTestTask& task) const override { return restorationSourceLines(task); }
    QuizQuestion quizQuestion(const TTestTask& task) const override { return restorationQuestion(task); }
    std::unique_ptr<TaskFormat> makeRules() const override { return std::make_unique<RestorationFormat>(); }
    std::unique_ptr<TaskView> makeNullView() const override { return std::make_unique<NullRestorationView>(); }
};

} // namespace

const FormatDefinition& restorationFormat()
{
    static const RestorationDefinition kDefinition;
    return kDefinition;
}

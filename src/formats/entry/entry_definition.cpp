#include "formats/entry/entry_definition.h"
#include "formats/entry/entry_file.h"
#include "formats/entry/entry_forms.h"
#include "formats/entry/entry_format.h"
#include "formats/entry/entry_result.h"
#include "formats/entry/entry_view.h"

namespace {

class DirectEntryDefinition : public FormatDefinition {
public:
    TTaskFormat code() const override { return TTaskFormat::DirectEntry; }
    Text caption(const TTestTask& task) const override { return DirectEntryFormat::captionOf(task); }
    void readBlock(TestFileLines& in, TTestTask& task, const BlockPlace&, Random&, bool) const override
    {
        readEntryBlock(in, task);
    }
    void writeBlock(TestFileOut& out, const TTestTask& task, Random& random) const override
    {
        writeEntryBlock(out, task, random);
    }
    void writeResult(ResultLinesOut& out, const TTestTask& task, TTaskOutcome& outcome) const override
    {
        writeEntryResult(out, task, outcome);
    }
    void readResult(ResultLinesIn& in, TTestTask& task, TTaskOutcome& outcome) const override
    {
        readEntryResult(in, task, outcome);
    }
    std::string answerKey(const TTestTask& task) const override { return entryKey(task); }
    std::string reviewLines(const TTestTask& task, const TTaskOutcome& outcome) const override
    {
        return entryReviewLines(task, outcome);
    }
    std::string sourceName() const override { return "entry"; }
    std::unique_ptr<SourceDraft> sourceDraft() const override { return entryDraft(); }
    std::string sourceLines(const TTestTask& task) const override { return entrySourceLines(task); }
    QuizQuestion quizQuestion(const TTestTask& task) const override { return entryQuestion(task); }
    std::unique_ptr<TaskFormat> makeRules() const override { return std::make_unique<DirectEntryFormat>(); }
    std::unique_ptr<TaskView> makeNullView() const override { return std::make_unique<NullEntryView>(); }
};

} // namespace

const FormatDefinition& directEntryFormat()
{
    static const DirectEntryDefinition kDefinition;
    return kDefinition;
}

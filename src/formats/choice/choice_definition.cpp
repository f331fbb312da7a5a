/*
 * Builds the descriptions through which the rest of the program reaches the choice formats. One
 * template fills in the shared block, result and review functions, and its argument sets what
 * differs: the code, the caption and the rules object.
 */
#include "formats/choice/choice_definition.h"
#include "formats/choice/choice_file.h"
#include "formats/choice/choice_format.h"
#include "formats/choice/choice_forms.h"
#include "formats/choice/choice_result.h"

namespace {

// The choice formats share their functions; each has its own code, name,
// caption and rules. They show nothing but their answer windows.
template <TTaskFormat kind>
FormatDefinition choiceDefinition(const char* sourceName)
{
    // The kind is a template argument, so the lambdas use it without capturing anything; a lambda
    // with a capture could not become a plain function pointer.
    return {
        .code = kind,
        .sourceName = sourceName,
        .caption = [](const TTestTask& task) { return ChoiceFormat::captionOf(kind, task); },
        .readBlock = readChoiceBlock,
        .writeBlock = writeChoiceBlock,
        .writeResult = writeChoiceResult,
        .readResult = readChoiceResult,
        .answerKey = choiceKey,
        .reviewLines = choiceReviewLines,
        .sourceDraft = choiceDraft,
        .sourceLines = choiceSourceLines,
        .quizQuestion = choiceQuestion,
        .makeRules = []() -> std::unique_ptr<TaskFormat> { return std::make_unique<ChoiceFormat>(kind); },
        .makeNullView = nullptr,
    };
}

} // namespace

const FormatDefinition& singleChoiceFormat()
{
    // Built on the first call and kept until the program ends, so the reference stays valid and
    // later calls give the same object.
    static const FormatDefinition kDefinition = choiceDefinition<TTaskFormat::SingleChoice>("single");
    return kDefinition;
}

const FormatDefinition& multipleChoiceFormat()
{
    static const FormatDefinition kDefinition = choiceDefinition<TTaskFormat::MultipleChoice>("multiple");
    return kDefinition;
}

const FormatDefinition& multipleChoiceNFormat()
{
    static const FormatDefinition kDefinition = choiceDefinition<TTaskFormat::MultipleChoiceN>("multiple-n");
    return kDefinition;
}

// Direct entry (2): up to three answer lines typed on the keyboard under
// their prompts, each judged against its own accepted answers after the
// spaces are tidied, look-alike Latin and Cyrillic letters counting as equal.
#pragma once
#include "session/task_format.h"

class DirectEntryFormat : public TaskFormat {
public:
    // "Пряме введення"
    static Text captionOf(const TTestTask& task);
    Text caption(const TTestTask& task) const override { return captionOf(task); }
    FormatTraits traits() const override;
    void present(FormatContext& c) override;
    void changeLine(FormatContext& c, int line, const Text& text) override;
    bool judge(FormatContext& c) override;
    // There is no skip for typed answers.
    void skip(FormatContext& c) override;
    void freeHint(FormatContext& c) override;
    void presentForReview(FormatContext& c) override;
    bool hasAnswer(const FormatContext& c) const override;
    // The lines joined by "|", "_" for an empty line ("8|вісім", "5|_").
    std::vector<PupilAct> actsForAnswer(const FormatContext& c, const Text& answer) const override;
};

// The line's text, as judged, is one of the task's accepted answers of that line.
bool lineAccepted(const TTestTask& task, int line, TextView judged);

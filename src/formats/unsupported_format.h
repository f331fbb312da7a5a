// Stands in for a format whose module is not built yet: the task is shown
// with its text only, OK moves on, and the task counts neither for nor
// against the pupil (no items, no errors).
#pragma once
#include "session/task_format.h"

class UnsupportedFormat : public TaskFormat {
public:
    FormatTraits traits() const override { return {true, false, false, RecolourTarget::AnswerWindows}; }
    void present(FormatContext& c) override;
    bool judge(FormatContext& c) override;
    void skip(FormatContext& c) override;
    void freeHint(FormatContext& c) override { (void)c; }
    void presentForReview(FormatContext& c) override;
    bool hasAnswer(const FormatContext& c) const override
    {
        (void)c;
        return false;
    }
    std::vector<PupilAct> actsForAnswer(const FormatContext&, const Text&) const override { return {}; }
};

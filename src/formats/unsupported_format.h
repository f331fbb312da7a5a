// Stands in for a format whose module is not built yet: the task is shown
// with its text only, OK moves on, and the task counts neither for nor
// against the pupil (no items, no errors).
#pragma once
#include "formats/task_format.h"

class UnsupportedFormat : public TaskFormat {
public:
    void present(FormatContext& c) override;
    bool judge(FormatContext& c) override;
    void skip(FormatContext& c) override;
    void freeHint(FormatContext& c) override { (void)c; }
    void presentForReview(FormatContext& c) override;
    bool okOnFromStart() const override { return true; }
    bool skipsAfterPresenting() const override { return false; }
    bool hasAnswer(const FormatContext& c) const override
    {
        (void)c;
        return false;
    }
};

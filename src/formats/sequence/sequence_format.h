// Sequence tasks (3): the elements stand scrambled in the answer windows and
// the pupil puts them in order by two-step swaps (mark a window, then click
// the place it belongs); judged window by window.
#pragma once
#include "session/task_format.h"

class SequenceFormat : public TaskFormat {
public:
    // "Послідовність"
    static Text captionOf(const TTestTask& task);
    Text caption(const TTestTask& task) const override { return captionOf(task); }
    // OK is on from the start; the format sets the skip button itself.
    FormatTraits traits() const override
    {
        FormatTraits t;
        t.okOnFromStart = true;
        t.skipsAfterPresenting = false;
        return t;
    }
    void present(FormatContext& c) override;
    void click(FormatContext& c, int window) override;
    bool judge(FormatContext& c) override;
    void skip(FormatContext& c) override;
    void freeHint(FormatContext& c) override;
    void presentForReview(FormatContext& c) override;
    // The current order differs from the one presented.
    bool hasAnswer(const FormatContext& c) const override;
    // The element letters per window of the final order ("BDCA"), reached
    // by swaps from the current order.
    std::vector<PupilAct> actsForAnswer(const FormatContext& c, const Text& answer) const override;

private:
    void unmark(FormatContext& c);

    // Per presentation of a task.
    int marked_ = 0;          // the window marked yellow, 0 for none
    bool everMarked_ = false; // the pupil has touched the order
    bool skipped_ = false;    // the skip button started the judging step
};

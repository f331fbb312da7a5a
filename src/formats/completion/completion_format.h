// Completion tasks (7): a passage with up to ten blanks, a drop-down box of
// choices at each; the pupil picks one choice per blank with the mouse and
// may confirm at any time. Each blank is judged on its own.
#pragma once
#include "session/task_format.h"

// The screen has room for ten fill-in boxes of at most twelve choices; the
// loader refuses a task that asks for more, so no blank goes unoffered.
constexpr int kMaxFillInBoxes = 10;
constexpr int kMaxOfferedChoices = 12;

// A passage this long gets the tall answer window.
constexpr std::size_t kLongPassage = 250;

class CompletionFormat : public TaskFormat {
public:
    // "Доповнення"
    static Text captionOf(const TTestTask& task);
    Text caption(const TTestTask& task) const override { return captionOf(task); }
    // OK is on from the start; there is no skip.
    FormatTraits traits() const override
    {
        FormatTraits t;
        t.okOnFromStart = true;
        t.skipsAfterPresenting = false;
        t.hasSkip = false;
        t.colourKey = t.boldKey = AnswerStyleKeys::Never;
        return t;
    }
    void present(FormatContext& c) override;
    void chooseFillIn(FormatContext& c, int blank, const Text& choice) override;
    bool judge(FormatContext& c) override;
    void skip(FormatContext& c) override { (void)c; }
    void freeHint(FormatContext& c) override;
    void presentForReview(FormatContext& c) override;
    // Some blank holds a choice.
    bool hasAnswer(const FormatContext& c) const override;
    // One letter per blank ("A_C"): the choice carrying that letter, "_" to
    // leave the blank empty.
    std::vector<PupilAct> actsForAnswer(const FormatContext& c, const Text& answer) const override;
};

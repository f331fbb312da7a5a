// Single choice (0), multiple choice with any number of answers (1) and
// multiple choice with N answers (6): answer windows the pupil selects with
// the mouse, judged window by window.
#pragma once
#include "session/task_format.h"

// Window k holds a correct variant. The letters travel with the variants
// ("A" up to the N-th letter mark the correct ones), so an empty variant
// text can never pass for a correct one.
bool isCorrectWindow(const TTestTask& task, int window);

class ChoiceFormat : public TaskFormat {
public:
    explicit ChoiceFormat(TTaskFormat kind) : kind_(kind) {}

    // "Одиничний вибір", "Множинний вибір", "Множинний вибір-N"
    static Text captionOf(TTaskFormat kind, const TTestTask& task);
    Text caption(const TTestTask& task) const override { return captionOf(kind_, task); }

    FormatTraits traits() const override
    {
        FormatTraits t;
        // The windows of a choice of N answers keep their colour.
        if (kind_ == TTaskFormat::MultipleChoiceN) t.colourKey = AnswerStyleKeys::Never;
        return t;
    }
    // A single choice or a choice of any number of answers comes back from
    // a free hint with its variants mixed again.
    void rearrangeAfterHint(TTestTask& task, Random& random) override;
    void present(FormatContext& c) override;
    void click(FormatContext& c, int window) override;
    bool judge(FormatContext& c) override;
    void skip(FormatContext& c) override;
    void freeHint(FormatContext& c) override;
    void presentForReview(FormatContext& c) override;
    bool hasAnswer(const FormatContext& c) const override;
    // The letters of the windows to select, in any order ("A", "AC").
    std::vector<PupilAct> actsForAnswer(const FormatContext& c, const Text& answer) const override;

private:
    bool selectionAllowed(int selectedCount, int required) const;
    void judgeSingle(FormatContext& c);
    void judgeMultiple(FormatContext& c);

    TTaskFormat kind_;
};

// Matching (4): n concepts in answer windows, their counterparts in the
// window "Відповідники". The pupil gives every concept the row letter of a
// counterpart; no counterpart serves two concepts. Judged concept by concept.
#pragma once
#include "session/task_format.h"
#include <array>

// Concepts a matching task shows: one answer window each.
constexpr int kMaxConcepts = kMaxWindows;

// The rows of the counterparts window: the n counterparts and the extra
// one, unless that is "--" (no extra counterpart).
int shownCounterparts(const TTestTask& task);
// The letter beside row j (1..8): "А", "Б", "В", "Г", "Д", "Е", "Є", "Ж" (cp1251).
Text rowLetter(int row);

// Mixes the counterparts of a matching task with their letters; the "--" of
// a task without an extra counterpart stays last.
void mixCounterparts(TTestTask& task, Random& random);

class MatchingFormat : public TaskFormat {
public:
    // "Відповідність"
    static Text captionOf(const TTestTask& task);
    Text caption(const TTestTask& task) const override { return captionOf(task); }
    FormatTraits traits() const override
    {
        FormatTraits t;
        t.colourKey = t.boldKey = AnswerStyleKeys::Always;
        return t;
    }
    // Every run mixes the counterparts afresh, and a task that comes back
    // from a free hint shows its rows in a new order.
    void arrangeForRun(TTestTask& task, Random& random) override { mixCounterparts(task, random); }
    void arrangeAtHint(TTestTask& task, Random& random) override;
    void present(FormatContext& c) override;
    void chooseLetter(FormatContext& c, int conceptIndex, int row) override;
    bool judge(FormatContext& c) override;
    void skip(FormatContext& c) override;
    void freeHint(FormatContext& c) override;
    void presentForReview(FormatContext& c) override;
    bool hasAnswer(const FormatContext& c) const override;
    // The counterpart letters chosen for the concepts in concept order ("BCA").
    std::vector<PupilAct> actsForAnswer(const FormatContext& c, const Text& answer) const override;

private:
    void markGivenRows(FormatContext& c) const;
    void judgeConcepts(FormatContext& c);

    // The row chosen for each concept of the task on screen (0 none), and
    // the position it stands at: the choices belong to that presentation.
    std::array<int, kMaxConcepts + 1> rows_{};
    int position_ = 0;
};

/*
 * Runs a completion task from showing it to judging and reviewing it. Presenting empties the
 * stored choices and shows the passage with its boxes, each pick then stores its text for the
 * blank, and judging compares those texts with the correct ones, records letters and counts
 * errors. The text stored per blank in the outcome is the shared state: judging, review and the
 * check for an answer read it. Blanks and choices are counted from 1.
 */
#include "formats/completion/completion_format.h"
#include "core/cp1251.h"
#include "formats/format_mechanics.h"
#include "formats/completion/completion_view.h"
#include <algorithm>

namespace {

CompletionView& viewOf(FormatContext& c) { return formatView<CompletionView>(c); }

// The clamps keep the loops within what the screen offers, and a negative count becomes no blanks
// at all.
int blanksOf(const TTestTask& t) { return std::clamp(t.blankCount, 0, kMaxFillInBoxes); }
int choicesOf(const TTestTask& t) { return std::clamp(t.choiceCount, 0, kMaxOfferedChoices); }

const Text& choiceText(const TTestTask& t, int r, int b)
{
    return t.answerTable[static_cast<std::size_t>(r)][static_cast<std::size_t>(b)];
}

unsigned char choiceLetter(const TTestTask& t, int r, int b)
{
    return t.choiceLetters[static_cast<std::size_t>(r)][static_cast<std::size_t>(b)];
}

Text& chosenText(TTaskOutcome& o, int b) { return o.given[static_cast<std::size_t>(b)]; }
const Text& chosenText(const TTaskOutcome& o, int b) { return o.given[static_cast<std::size_t>(b)]; }

// The blank's non-empty choices in their shuffled order, and room for the longest.
FillInBox boxOf(const TTestTask& t, int b)
{
    FillInBox box;
    for (int r = 1; r <= choicesOf(t); ++r) {
        const Text& choice = choiceText(t, r, b);
        // Empty rows are left out, so a position in the box's list can differ from the row number;
        // picks are therefore matched by text.
        if (choice.empty()) continue;
        box.choices.push_back(choice);
        // The comparison is strict, so of two equally long choices the first one sets the size.
        if (choice.size() > box.sizing.size()) box.sizing = choice;
    }
    return box;
}

// The letter of the choice in the blank, "_" when it holds none of them.
char answerLetter(const TTestTask& t, const TTaskOutcome& o, int b)
{
    const Text& chosen = chosenText(o, b);
    if (chosen.empty()) return '_';
    // The letter travels with its choice when rows are mixed, so the result does not depend on the
    // order shown. If two rows hold the same text, the first one gives the letter.
    for (int r = 1; r <= choicesOf(t); ++r)
        if (choiceText(t, r, b) == chosen) return static_cast<char>(choiceLetter(t, r, b));
    return '_';
}

// An empty blank is wrong even if the correct text is empty too.
bool blankCorrect(const TTestTask& t, const TTaskOutcome& o, int b)
{
    const Text& chosen = chosenText(o, b);
    return !chosen.empty() && chosen == t.correct[static_cast<std::size_t>(b)];
}

} // namespace

Text CompletionFormat::captionOf(const TTestTask&) { return cpText("Доповнення"); }

void CompletionFormat::present(FormatContext& c)
{
    const TTestTask& t = c.task;
    TTaskOutcome& o = c.outcome;
    std::vector<FillInBox> boxes;
    for (int b = 1; b <= blanksOf(t); ++b) {
        // Answers left from an earlier showing are dropped, so the stored texts agree with the
        // boxes, which start empty.
        chosenText(o, b).clear();
        boxes.push_back(boxOf(t, b));
    }
    const Text& passage = t.variants[1];
    viewOf(c).showPassage(passage, boxes, passage.size() >= kLongPassage);
    openAnsweredAsShown(c, false);
}

// A blank out of range is ignored. An empty choice is stored like any other and so clears the
// blank.
void CompletionFormat::chooseFillIn(FormatContext& c, int blank, const Text& choice)
{
    const TTestTask& t = c.task;
    if (blank < 1 || blank > blanksOf(t)) return;
    chosenText(c.outcome, blank) = choice;
}

bool CompletionFormat::judge(FormatContext& c)
{
    const TWorkMode mode = c.settings.mode;
    const TTestTask& t = c.task;
    TTaskOutcome& o = c.outcome;
    CompletionView& view = viewOf(c);
    c.step.answerReady = false;
    resetWaitAfterJudging(c);
    const int blanks = blanksOf(t);
    // One character per blank is appended: with the second of three blanks empty, the record gains
    // something like "A_C". This is the same form that actsForAnswer takes.
    for (int b = 1; b <= blanks; ++b) o.answerRecord.push_back(answerLetter(t, o, b));
    // A judged answer stays as judged while it is on screen ("Затримка", or
    // a hint the run waits on).
    view.lockBoxes();
    for (int b = 1; b <= blanks; ++b) {
        ++c.tally.itemsCounted;
        if (blankCorrect(t, o, b)) {
            if (feedbackShown(mode)) view.colourBox(b, FillInColour::Correct);
            continue;
        }
        // Training and credit mark the wrong box and leave the pupil's text in it. The hint mode
        // puts the correct text in the box instead, but the outcome keeps what the pupil chose, so
        // a review still shows the wrong choice.
        if (mode == TWorkMode::Training || mode == TWorkMode::Credit) view.colourBox(b, FillInColour::Wrong);
        if (mode == TWorkMode::Hint) {
            view.showInBox(b, t.correct[static_cast<std::size_t>(b)]);
            view.colourBox(b, FillInColour::Hint);
            c.step.wait = true;
        }
        // A wrong fill-in is no guess: H stays.
        ++c.tally.errorTotal;
        ++o.errors;
    }
    showRunProgress(c);
    return true;
}

// Shows every correct choice without touching the stored answers, the errors or the tally.
void CompletionFormat::freeHint(FormatContext& c)
{
    const TTestTask& t = c.task;
    CompletionView& view = viewOf(c);
    for (int b = 1; b <= blanksOf(t); ++b) {
        view.showInBox(b, t.correct[static_cast<std::size_t>(b)]);
        view.colourBox(b, FillInColour::Hint);
    }
    view.lockBoxes();
}

void CompletionFormat::presentForReview(FormatContext& c)
{
    const TTestTask& t = c.task;
    const TTaskOutcome& o = c.outcome;
    std::vector<FillInBox> boxes;
    for (int b = 1; b <= blanksOf(t); ++b) {
        // The box is built as for a run, then its size and shown text are replaced; a blank left
        // empty shows a single space.
        FillInBox box = boxOf(t, b);
        // The box is sized by what the pupil chose, with a space to spare.
        box.sizing = chosenText(o, b) + ' ';
        box.shown = box.sizing;
        boxes.push_back(box);
    }
    c.stage.controls.showFormatCaption(captionOf(t), false);
    viewOf(c).showPassage(t.variants[1], boxes, t.variants[1].size() >= kLongPassage);
    viewOf(c).lockBoxes();
}

bool CompletionFormat::hasAnswer(const FormatContext& c) const
{
    // A task already done reports no answer, whatever its blanks hold.
    if (c.outcome.done) return false;
    const TTestTask& t = c.task;
    const TTaskOutcome& o = c.outcome;
    for (int b = 1; b <= blanksOf(t); ++b)
        if (!chosenText(o, b).empty()) return true;
    return false;
}

std::vector<PupilAct> CompletionFormat::actsForAnswer(const FormatContext& c, const Text& answer) const
{
    const TTestTask& t = c.task;
    const int blanks = blanksOf(t);
    // The answer needs exactly one character per blank: for three blanks "A_C" fits and "AC" gives
    // no acts.
    if (static_cast<int>(answer.size()) != blanks) return {};
    std::vector<PupilAct> acts;
    for (int b = 1; b <= blanks; ++b) {
        const auto letter = static_cast<unsigned char>(answer[static_cast<std::size_t>(b - 1)]);
        if (letter == '_') {
            acts.push_back({ActKind::FillInChosen, b, 0, {}});
            continue;
        }
        int row = 0;
        for (int r = 1; r <= choicesOf(t); ++r)
            if (choiceLetter(t, r, b) == letter && !choiceText(t, r, b).empty()) row = r;
        // One letter without a non-empty choice voids the whole answer, so the caller gets acts
        // for all blanks or none.
        if (row == 0) return {};
        acts.push_back({ActKind::FillInChosen, b, 0, choiceText(t, row, b)});
    }
    return acts;
}

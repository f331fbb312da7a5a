// What the run engine asks of every task format: present the answer area,
// take the pupil's acts, judge the confirmed answer, skip, the free hint and
// the review form. The engine knows nothing of how a format is drawn or
// judged; the formats know nothing of task order, the clock or the end of a
// run. Both meet here, below either of them.
#pragma once
#include "content/test_file_lines.h"
#include "content/test_settings.h"
#include "content/test_task.h"
#include "core/random.h"
#include "session/keyboard_language.h"
#include "session/pupil_act.h"
#include "session/run_appearance.h"
#include "session/run_state.h"
#include "session/stage.h"
#include "session/timers.h"
#include <vector>

// What a format may ask of the engine.
class RunControl {
public:
    virtual ~RunControl() = default;
    // Locks the task area and starts the judging step (200 ms later).
    virtual void startJudging() = 0;
    // Shows the current task again from its text (a click on a hinted task).
    virtual void showTaskAgain() = 0;
};

// What a format sees of the run: one task read-only with what the pupil
// made of it, the counts it books into, the task step it drives, the test's
// work mode and options, its view and the screen around it. The engine
// makes one for the task on screen (or the one a review shows, or each
// task the time-out books); nothing else of the program reaches a format.
struct FormatContext {
    const TTestTask& task;
    TTaskOutcome& outcome;
    int position;                   // where the run stands (1..N: a task on screen)
    int taskCount;
    RunTally& tally;
    TaskStep& step;
    const TTestSettings& settings;  // the test's work mode and options
    // The mode the task is shown in: the recorded run's in review.
    TWorkMode shownMode;
    bool reviewing;                 // a recorded run is on screen
    bool timeRanOut;                // the time is up and the run has not ended yet
    const RunAppearance& appearance;
    InputLanguage language;         // the language selector's code
    Stage& stage;
    TaskView* view;                 // the format's own view, if it has one
    Timers& timers;
    RunControl& control;
};

// When the answer-style keys (F5 the answers' colour, F7 their bold style)
// act on a task: answer windows can be restyled only while none is selected.
enum class AnswerStyleKeys { Never, WhileNothingSelected, Always };

// What the engine and the window need to know of a format without asking
// which one it is.
struct FormatTraits {
    // OK is on from the start (direct entry, sequence, completion): a free
    // hint may still be taken after that.
    bool okOnFromStart = false;
    // The engine activates the skip button after presenting the task.
    bool skipsAfterPresenting = true;
    // The skip button does something for this format at all.
    bool hasSkip = true;
    AnswerStyleKeys colourKey = AnswerStyleKeys::WhileNothingSelected;
    AnswerStyleKeys boldKey = AnswerStyleKeys::WhileNothingSelected;
    // The judging step runs after every part of the answer (a restoration
    // gap), so a task already marked done may still take its next part.
    bool judgedByParts = false;
};

class TaskFormat {
public:
    virtual ~TaskFormat() = default;

    virtual FormatTraits traits() const = 0;
    // The caption shown above a task of this format (cp1251).
    virtual Text caption(const TTestTask& task) const = 0;

    // Lays out and draws the answer area of the current task and sets the
    // answer ready flag, the OK button and the skip flag as the format wants.
    virtual void present(FormatContext& c) = 0;
    // The judging step: books items and errors of the current task, tints,
    // records the answer; sets the wait flag when the run must wait for OK.
    // False keeps the run on the task (a restoration task between its gaps).
    virtual bool judge(FormatContext& c) = 0;
    // The skip button: books what skipping costs before the judging step runs.
    virtual void skip(FormatContext& c) = 0;
    // Shows the correct answer as a free hint (hint mode).
    virtual void freeHint(FormatContext& c) = 0;
    // The recorded answer of the task at the current position, read-only.
    virtual void presentForReview(FormatContext& c) = 0;
    // Something is selected or entered in the current task: a petal jump is
    // refused, and a time-out waits for the confirmation.
    virtual bool hasAnswer(const FormatContext& c) const = 0;
    // The time ran out while the task was on screen: whether the run waits
    // for the pupil's OK on what is given (as it does for any answer begun),
    // and the task made ready for that OK.
    virtual bool waitsAtTimeOut(const FormatContext& c) const { return hasAnswer(c); }
    virtual void readyAtTimeOut(FormatContext& c) { (void)c; }
    // The time ran out: books what the task left unanswered as wrong (every
    // item of a task not judged yet).
    virtual void bookUnanswered(FormatContext& c)
    {
        if (c.outcome.done) return;
        const int items = c.task.items;
        c.outcome.errors = items;
        c.tally.errorTotal += items;
        c.tally.itemsCounted += items;
    }

    // The run's own arrangement of a task of this format, at the start of
    // every run (the matching counterparts are mixed again).
    virtual void arrangeForRun(TTestTask& task, Random& random) { (void)task, (void)random; }
    // A free hint was just shown (the matching rows are mixed again) and
    // then moved the task later (the choice variants are mixed again), each
    // for when the task comes back.
    virtual void arrangeAtHint(TTestTask& task, Random& random) { (void)task, (void)random; }
    virtual void rearrangeAfterHint(TTestTask& task, Random& random) { (void)task, (void)random; }

    // The pupil's acts in the task area; a format ignores those it has no use for.
    virtual void click(FormatContext& c, int window) { (void)c, (void)window; }
    virtual void chooseLetter(FormatContext& c, int conceptIndex, int row) { (void)c, (void)conceptIndex, (void)row; }
    virtual void chooseFillIn(FormatContext& c, int blank, const Text& choice) { (void)c, (void)blank, (void)choice; }
    virtual void changeLine(FormatContext& c, int line, const Text& text) { (void)c, (void)line, (void)text; }
    virtual void pressSymbolKey(FormatContext& c, int key) { (void)c, (void)key; }
    virtual void typeCharacter(FormatContext& c, unsigned char code) { (void)c, (void)code; }
    // The pointer speed option has just changed by step (the arrow keys).
    virtual void changePointerSpeed(FormatContext& c, int step) { (void)c, (void)step; }
    // A tick of the restoration pointer's timer.
    virtual void pointerTick(FormatContext& c) { (void)c; }

    // F10 lays the answers on another background. A format that draws the
    // pupil's entries straight onto that background takes the change only
    // while none is drawn, and draws its answer area again itself (true);
    // false leaves the redraw to the answer windows.
    virtual bool answersBackgroundMayChange(const FormatContext& c) const
    {
        (void)c;
        return true;
    }
    virtual bool redrawOwnAnswerArea(FormatContext& c)
    {
        (void)c;
        return false;
    }

    // The acts that give this answer, written as the answer record is
    // ("BCA" for matching, lines joined by "|" for direct entry, ...). Empty
    // when the text is no answer of this task. OK is not among them.
    virtual std::vector<PupilAct> actsForAnswer(const FormatContext& c, const Text& answer) const = 0;
};

// The formats as the run engine sees them: the module of a task's format,
// and the formats' blocks of the test file, with which it loads a test.
class FormatLookup {
public:
    virtual ~FormatLookup() = default;
    virtual TaskFormat& forFormat(TTaskFormat format) = 0;
    virtual const TestFileBlocks& testFileBlocks() const = 0;
};

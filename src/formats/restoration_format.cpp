/*
 * Runs a restoration task gap by gap. present lays out the board and sends the pointer to the
 * first gap; once it arrives, the task area unlocks and enter judges one symbol, then moves gap_
 * on. judge either sends the pointer to the next gap or ends the task. Pointer travel and the hint
 * blink share one timer and are told apart by moving_ and blinkLeft_. position_ records which run
 * position the board belongs to, and the input handlers compare it before acting.
 */
#include "formats/restoration_format.h"
#include "formats/format_mechanics.h"

namespace {

RestorationView& viewOf(FormatContext& c) { return c.stage.views.restoration; }


// Outside hint mode every entry fills its gap; the replay needs to know.
bool hintRun(const Program& p)
{
    // While reviewing, the mode carried by the result decides, not the current settings, which may
    // differ from it.
    return (p.run.reviewing ? p.run.resultMode : p.settings.mode) == TWorkMode::Hint;
}

} // namespace

FormatTraits RestorationFormat::traits() const
{
    FormatTraits t;
    t.colourKey = t.boldKey = AnswerStyleKeys::Never;
    t.judgedByParts = true;
    return t;
}

// Null once gap_ has passed the last gap, which is how the other methods see that the task is
// filled; a board without gaps gives null from the start.
const RestorationGap* RestorationFormat::current() const
{
    return gap_ < board_.gaps.size() ? &board_.gaps[gap_] : nullptr;
}

GapPlace RestorationFormat::placeOf(const RestorationGap& g) const
{
    return {g.cell, shift_.of(cellRow(g.cell)), g.level};
}

void RestorationFormat::present(FormatContext& c)
{
    Program& p = c.program;
    TTestTask& t = p.currentTask();
    // Typed gaps take the language of the selector, which stays at hand.
    c.stage.keyboard.setLanguage(p.inputLanguage);
    if (p.appearance.keyboardAccess) c.stage.views.entry.showSelector(p.inputLanguage);
    board_ = restorationBoard(t);
    scale_ = viewOf(c).scale();
    // Ties the board to this run position; entries, ticks and speed changes are ignored while the
    // two differ.
    position_ = p.run.position;
    gap_ = 0;
    repeat_ = false;
    shift_ = {};
    moving_ = false;
    blinkLeft_ = 0;
    // correct[1] collects the symbols entered, in order; bookUnanswered and presentForReview
    // replay it, so it must start empty.
    t.correct[1].clear();
    p.currentOutcome().answerRecord.clear();
    viewOf(c).showBoard(board_);
    p.run.answerReady = false;
    setOkOn(c, false);
    if (board_.gaps.empty()) {
        // Nothing to fill: the answer is complete as it stands.
        p.run.taskAreaLocked = false;
        p.run.answerReady = true;
        setOkOn(c, true);
        return;
    }
    const RestorationGeometry geometry(scale_, board_);
    const RestorationGap& first = board_.gaps.front();
    pose_ = {};
    pose_.mode = p.settings.mode;
    // Starts left of the first gap so that the pointer can be seen travelling in. If scaled(25)
    // comes to 25 pixels, that is more than the 10 at which startPointer places it at once.
    pose_.x = geometry.targetX(first.cell, 0) - geometry.scaled(25);
    startPointer(c);
}

// ---- the pointer -----------------------------------------------------------------

void RestorationFormat::startPointer(FormatContext& c)
{
    const RestorationGap* g = current();
    if (!g) return;
    c.program.run.taskAreaLocked = true;
    viewOf(c).redrawKeyboard();
    const RestorationGeometry geometry(scale_, board_);
    const int from = pose_.x;
    // The target includes the row's closing-up shift, because earlier deletions in the row may
    // have moved the gap left of its grid place.
    targetX_ = geometry.targetX(g->cell, shift_.of(cellRow(g->cell)));
    pose_.y = geometry.pointerTop(g->cell);
    const int speed = c.program.appearance.pointerSpeed;
    // A new row (the target left of the start), speed 0 or a target close
    // by: the pointer stands at the gap at once.
    if (speed == 0 || targetX_ < from || targetX_ - from <= 10) return arrive(c);
    // Must be set before ticks come: pointerTick stops the timer when neither a travel nor a blink
    // is under way.
    moving_ = true;
    viewOf(c).showPointer(pose_);
    c.timers.start(TimerId::Pointer, pointerPace(speed, scale_.s).intervalMs);
}

// The common end of a travel, whether skipped, finished by a tick or cut short by speed 0, and of
// a blink. It alone reopens the task area that startPointer or enter locked for the next symbol.
void RestorationFormat::arrive(FormatContext& c)
{
    moving_ = false;
    pose_.x = targetX_;
    c.timers.stop(TimerId::Pointer);
    viewOf(c).showPointer(pose_);
    c.program.run.taskAreaLocked = false;
    const TWorkMode mode = c.program.settings.mode;
    if ((mode == TWorkMode::Training || mode == TWorkMode::ControlWork) && c.program.run.skipLook != SkipLook::Active)
        setSkipActive(c, true);
}

void RestorationFormat::pointerTick(FormatContext& c)
{
    // A tick left over from another task, or one with nothing to move or blink, only stops the
    // timer.
    if (c.program.run.position != position_ || (!moving_ && blinkLeft_ == 0)) {
        c.timers.stop(TimerId::Pointer);
        return;
    }
    if (blinkLeft_ > 0) return blinkTick(c);
    const int speed = c.program.appearance.pointerSpeed;
    const PointerPace pace = pointerPace(speed, scale_.s);
    pose_.x += pace.step;
    pose_.angle += pace.turn;
    pose_.frame = (pose_.frame + 1) % kPointerFrames;
    // The last 10 pixels are jumped. With the target at 300, a step of 4 from 286 gives 290; 10
    // remain, so arrive puts the pointer at 300.
    if (speed == 0 || targetX_ - pose_.x <= 10) return arrive(c);
    viewOf(c).showPointer(pose_);
}

// Takes the new speed from the appearance settings and ignores the argument, so the setting must
// be stored before the call. A blink is left alone, since moving_ is false then.
void RestorationFormat::changePointerSpeed(FormatContext& c, int)
{
    if (!moving_ || c.program.run.position != position_) return;
    const int speed = c.program.appearance.pointerSpeed;
    if (speed == 0) return arrive(c);
    c.timers.start(TimerId::Pointer, pointerPace(speed, scale_.s).intervalMs);
}

// Hint mode after a wrong entry: the right symbol is drawn and erased in
// turn, ending drawn; then the pupil may try again at the same gap.
void RestorationFormat::blinkTick(FormatContext& c)
{
    // current() is not null here because enter starts the blink without moving gap_ on.
    const RestorationGap& g = *current();
    // tick runs from 1 to kBlinkTicks; odd ticks draw and even ones erase, so the count must be
    // odd for the symbol to stay. With 5 it goes draw, erase, draw, erase, draw.
    const int tick = kBlinkTicks - blinkLeft_ + 1;
    if (tick % 2 == 1) viewOf(c).drawSymbol(placeOf(g), entryGlyph(g.expected, g.level, true), SymbolColour::Blue);
    else viewOf(c).eraseGap(placeOf(g));
    if (--blinkLeft_ > 0) return;
    viewOf(c).redrawKeyboard();
    // arrive copies targetX_ into the pose, so this keeps the pointer where it stands.
    targetX_ = pose_.x;
    arrive(c);
}

// ---- the answers background (F10) -------------------------------------------------

bool RestorationFormat::answersBackgroundMayChange(const FormatContext& c) const
{
    // presentForReview sets position_ to 0, which rules out a review. A wrong try in hint mode
    // leaves gap_ at 0, so the change is still allowed after it.
    return position_ != 0 && c.program.run.position == position_ && gap_ == 0;
}

// Nothing entered stands on the board yet, so the board drawn afresh, the
// hint shown at the open gap and the pointer where it stands are all of it.
bool RestorationFormat::redrawOwnAnswerArea(FormatContext& c)
{
    if (!answersBackgroundMayChange(c)) return false;
    RestorationView& view = viewOf(c);
    c.stage.area.clearTaskArea();
    view.showBoard(board_);
    const RestorationGap* g = current();
    if (!g) return true;
    // repeat_ with the blink over means the hint was left standing in the gap; during a blink the
    // next tick draws or erases it anyway.
    if (repeat_ && blinkLeft_ == 0)
        view.drawSymbol(placeOf(*g), entryGlyph(g->expected, g->level, true), SymbolColour::Blue);
    view.showPointer(pose_);
    return true;
}

// ---- entries ---------------------------------------------------------------------

void RestorationFormat::pressSymbolKey(FormatContext& c, int key)
{
    if (c.program.run.position != position_ || moving_ || blinkLeft_ > 0 || !current()) return;
    const unsigned char symbol = RestorationGeometry(scale_, board_).symbolOfKey(key);
    // A key without a symbol is dropped before it is shown pressed.
    if (symbol == 0) return;
    viewOf(c).pressKey(key);
    enter(c, symbol, false);
}

void RestorationFormat::typeCharacter(FormatContext& c, unsigned char code)
{
    // Keys typed while the pointer still travels are refused: judging them
    // for the gap ahead would give a free retry.
    if (!c.program.appearance.keyboardAccess || c.program.run.position != position_ || moving_ ||
        blinkLeft_ > 0 || !current() || code == 0)
        return;
    // A typed code goes on as it is, without a check that the on-screen keyboard offers it.
    enter(c, code, false);
}

void RestorationFormat::drawEntry(FormatContext& c, const RestorationGap& g, unsigned char v, SymbolColour colour,
                                  bool correct)
{
    RestorationView& view = viewOf(c);
    // Taken before shift_.closeUp changes the row's shift, so it names the gap where it stood
    // until now.
    const GapPlace at = placeOf(g);
    if (v == kDeletionSymbol && !board_.deletionInPlace) {
        shift_.closeUp(cellRow(g.cell));
        view.closeUp(at, shift_.count);
        if (!correct && c.program.settings.mode == TWorkMode::Training) view.markWrongDeletion(at);
        return;
    }
    view.drawSymbol(at, entryGlyph(v, g.level, colour == SymbolColour::Red), colour);
}

// Judges one symbol for the open gap. Only the first try counts: errors, items and the progress
// disc change only while repeat_ is false. In hint mode, with 'a' expected, entering 'b' and then
// 'a' adds one error and one item, leaves "ba" in correct[1] and moves gap_ on once.
void RestorationFormat::enter(FormatContext& c, unsigned char v, bool skipped)
{
    Program& p = c.program;
    TRunState& run = p.run;
    TTaskOutcome& o = p.currentOutcome();
    const TWorkMode mode = p.settings.mode;
    const RestorationGap g = *current();
    const bool correct = v == g.expected;
    bool blink = false, creditEnds = false;
    if (correct) {
        // Navy is also the colour the default branch gives a wrong symbol, so without feedback the
        // colour does not tell right from wrong.
        drawEntry(c, g, v, !feedbackShown(mode) ? SymbolColour::Navy : SymbolColour::Green, true);
    } else {
        if (!repeat_) {
            ++run.errorTotal;
            ++o.errors;
            if (run.skip) ++o.guessableErrors;
        }
        switch (mode) {
        case TWorkMode::Hint: blink = true; break;
        case TWorkMode::Credit:
            creditEnds = true;
            drawEntry(c, g, v, SymbolColour::Red, false);
            break;
        case TWorkMode::Training: drawEntry(c, g, v, SymbolColour::Red, false); break;
        default: drawEntry(c, g, v, SymbolColour::Navy, false); break;
        }
    }
    if (!repeat_) {
        ++run.itemsCounted;
        showProgressDisc(c);
    }
    p.currentTask().correct[1].push_back(static_cast<char>(v));
    // A skip stays in correct[1], so the replay still finds an entry for its gap, but is kept out
    // of answerRecord.
    if (!skipped) o.answerRecord.push_back(static_cast<char>(recordCharacter(v)));
    run.taskAreaLocked = true;
    if (blink) {
        // The gap stays open for another try. The area remains locked until the last blink tick
        // calls arrive.
        repeat_ = true;
        blinkLeft_ = kBlinkTicks;
        c.timers.start(TimerId::Pointer, kBlinkIntervalMs);
        return;
    }
    repeat_ = false;
    ++gap_;
    if (creditEnds) {
        // The first wrong symbol ends the credit task without OK.
        run.answerReady = true;
        // answerReady is already set, so judge takes its finishing branch instead of sending the
        // pointer on.
        c.control.startJudging();
    } else if (!current()) {
        run.answerReady = true;
        setOkOn(c, true);
        setSkipLook(c, SkipLook::Inactive);
        run.skip = false;
        run.taskAreaLocked = false;
        c.stage.sound.playSound("Next");
    } else {
        // answerReady is still false here, so judge goes on to startPointer for the next gap
        // unless the run has ended.
        c.control.startJudging();
    }
}

void RestorationFormat::skip(FormatContext& c)
{
    if (c.program.run.position != position_ || !current()) return;
    // The skip is compared, drawn and counted like any other symbol, and gap_ moves on by the same
    // rules.
    enter(c, kSkipSymbol, true);
}

// ---- the judging step ------------------------------------------------------------

bool RestorationFormat::judge(FormatContext& c)
{
    Program& p = c.program;
    TRunState& run = p.run;
    run.wait = false;
    // The time ran out between two gaps: with some gaps filled the task
    // waits for OK like any answer begun; untouched, it is left. The time-out
    // books the gaps still open.
    if (!run.inProgress && run.end == RunEnd::None && !run.answerReady) {
        // readyAtTimeOut sets answerReady, so the next call of judge ends the task through the
        // branch below.
        if (waitsAtTimeOut(c)) {
            readyAtTimeOut(c);
            return false;
        }
        moving_ = false;
        showRunProgress(c);
        return true;
    }
    if (run.answerReady) {
        run.answerReady = false;
        setOkOn(c, false);
        if (freeNavigationMode(p.settings.mode)) setSkipActive(c, true);
        showRunProgress(c);
        return true;
    }
    startPointer(c);
    return false;
}

void RestorationFormat::bookUnanswered(FormatContext& c, int position)
{
    const TTestTask& t = c.program.task(position);
    const Text& entered = t.correct[1];
    if (entered.empty()) return TaskFormat::bookUnanswered(c, position);
    const RestorationBoard board = restorationBoard(t);
    // Entries cannot simply be counted, as hint mode may hold several for one gap; the replay
    // tells how many gaps were touched. With 8 gaps and 5 touched, 3 are added to the errors and
    // to the items counted.
    const int left = static_cast<int>(board.gaps.size()) - replayEntries(board, entered, hintRun(c.program)).touched;
    if (left <= 0) return;
    c.program.outcome(position).errors += left;
    c.program.run.errorTotal += left;
    c.program.run.itemsCounted += left;
}

// ---- hint, review, answers -------------------------------------------------------

void RestorationFormat::freeHint(FormatContext& c)
{
    // Travel and blink end first, or a later tick could erase a symbol drawn here.
    moving_ = false;
    blinkLeft_ = 0;
    c.timers.stop(TimerId::Pointer);
    for (const RestorationGap& g : board_.gaps)
        viewOf(c).drawSymbol(placeOf(g), entryGlyph(g.expected, g.level, true), SymbolColour::Blue);
}

void RestorationFormat::presentForReview(FormatContext& c)
{
    Program& p = c.program;
    const int number = p.order[static_cast<std::size_t>(p.run.position)];
    const TTestTask& t = p.task(number);
    c.stage.controls.showFormatCaption(formatCaption(t.format, t.correctCount), false);
    const RestorationBoard board = restorationBoard(t);
    RestorationView& view = viewOf(c);
    view.showBoard(board);
    const Replay replay = replayEntries(board, t.correct[1], hintRun(p));
    for (const ReplayedGap& e : replay.gaps) {
        const RestorationGap& g = board.gaps[static_cast<std::size_t>(e.gap)];
        // afterHint is tested first, so a symbol that was right only after the hint shows blue,
        // not green.
        const SymbolColour colour = e.afterHint ? SymbolColour::Blue
                                    : e.correct ? SymbolColour::Green
                                                : SymbolColour::Red;
        // e.place holds the shift before this deletion: the first in a row has 0, and the row then
        // stands 1 cell left.
        if (e.closesUp) view.closeUp(e.place, e.place.shift + 1);
        else view.drawSymbol(e.place, entryGlyph(e.symbol, g.level, !e.correct), colour);
    }
    position_ = 0;
    c.timers.stop(TimerId::Pointer);
}

bool RestorationFormat::hasAnswer(const FormatContext& c) const
{
    // Needs every gap passed. An answer cut short by the time-out is ready but not complete, which
    // is why waitsAtTimeOut also accepts gap_ above 0.
    return c.program.run.position == position_ && c.program.run.answerReady && !current();
}

bool RestorationFormat::waitsAtTimeOut(const FormatContext& c) const
{
    return c.program.run.position == position_ && (hasAnswer(c) || gap_ > 0);
}

void RestorationFormat::readyAtTimeOut(FormatContext& c)
{
    TRunState& run = c.program.run;
    if (run.answerReady) return;
    // Travel, blink and retry are dropped so that no later tick reaches arrive, which would unlock
    // the area again.
    moving_ = false;
    blinkLeft_ = 0;
    repeat_ = false;
    c.timers.stop(TimerId::Pointer);
    // No more symbols: what is given is confirmed as it stands.
    run.taskAreaLocked = true;
    run.answerReady = true;
    setOkOn(c, true);
    setSkipLook(c, SkipLook::Inactive);
    run.skip = false;
}

// Turns a recorded answer back into key presses or typed characters. Each symbol tries the
// numbered keys, then the space or deletion key, then typing if keyboard access is on; one symbol
// that cannot be entered makes the whole list empty.
std::vector<PupilAct> RestorationFormat::actsForAnswer(const FormatContext& c, const Text& answer) const
{
    const Program& p = c.program;
    const RestorationBoard board = restorationBoard(p.task(p.run.position));
    const RestorationGeometry geometry(scale_, board);
    std::vector<PupilAct> acts;
    for (char ch : answer) {
        auto v = static_cast<unsigned char>(ch);
        // Undoes the record's spelling, in which a space may stand as '_' and a deletion as its
        // record character.
        if (v == '_') v = ' ';
        else if (v == recordCharacter(kDeletionSymbol)) v = kDeletionSymbol;
        int key = 0;
        for (int n = 1; n <= geometry.keyCount() && key == 0; ++n)
            if (geometry.symbolOfKey(n) == v) key = n;
        if (key == 0 && v == ' ' && geometry.symbolOfKey(kSpaceKey) != 0) key = kSpaceKey;
        if (key == 0 && v == kDeletionSymbol && geometry.symbolOfKey(kDeletionKey) != 0) key = kDeletionKey;
        if (key != 0) acts.push_back({ActKind::SymbolKey, key, 0, {}});
        else if (p.appearance.keyboardAccess) acts.push_back({ActKind::TypedCharacter, 0, v, {}});
        else return {};
    }
    return acts;
}

// The start animation of the main window as a plain state machine: each
// tick of the start timer (100 ms, 300 ms from state 49 on) tells the caller
// what to build or show; the caller owns the timer and the pictures.
#pragma once

enum class StartAction {
    None,
    ReadClassLists,       // state 1
    ShowTitle1,           // build title variant 1 and show it
    ShowStartCard,        // the task-area piece, the start card (kept), drawn or faded in
    BuildSecondCardFrame, // the start card's second blink frame
    ShowTitleFrame,       // states 6..14: frame `frame` (1..9) of the title's change to variant 4
    BuildTitle4,          // discard the frames; build variant 4
    BuildTitle5,
    SpellName,            // variant 4 with the first `letters` letters of the name
    ShowTitle5,
    DiscardSpelling,      // variants 4 and 5 are no longer needed
    BuildTitle2,
    BuildTitle3,
    ColourMenu,           // "Тест" navy (gray with no test set), "Оформлення" navy
    SlowTimer,            // the timer goes to 300 ms
    IdleBlink,            // card frame and title variant by `secondFrame`
};

struct StartStep {
    StartAction action = StartAction::None;
    int frame = 0;            // ShowTitleFrame: 1..9
    int letters = 0;          // SpellName: 1..21
    bool secondFrame = false; // IdleBlink: card frame 2 and title variant 3
};

class StartSequence {
public:
    static constexpr int kFastInterval = 100; // ms
    static constexpr int kSlowInterval = 300;
    static constexpr int kTitleFrames = 9;

    // The state's action; the counter then moves on (from 57 back to 50).
    StartStep tick();
    int state() const { return state_; }
    // Whether the sequence still runs; applying a theme or opening a test stops it.
    bool running() const { return running_; }
    void stop() { running_ = false; }

private:
    int state_ = 1;
    bool running_ = true;
};

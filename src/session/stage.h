// The run's view of the main window, one small port per screen region plus
// one view per task format. Each port has a null implementation
// (session/null_stage.h), so a test or the kit implements only the regions
// it looks at. No pixels, no Qt types.
#pragma once
#include "core/message_port.h"
#include "session/card_view.h"
#include "session/completion_view.h"
#include "session/controls_port.h"
#include "session/diagram_port.h"
#include "session/entry_view.h"
#include "session/keyboard_language.h"
#include "session/matching_view.h"
#include "session/question_window_port.h"
#include "session/restoration_view.h"
#include "session/sequence_view.h"
#include "session/sound_port.h"
#include "session/task_area_port.h"

struct FormatViews {
    MatchingView& matching;
    RestorationView& restoration;
    SequenceView& sequence;
    CompletionView& completion;
    EntryView& entry;
    CardView& card;

    // Every view's controls go (a new task, the end of a run).
    void hideAll() const
    {
        matching.hideControls();
        restoration.hideControls();
        sequence.hideControls();
        completion.hideControls();
        entry.hideControls();
        card.hideControls();
    }
};

struct Stage {
    QuestionWindowPort& question;
    ControlsPort& controls;
    TaskAreaPort& area;
    DiagramPort& diagram;
    SoundPort& sound;
    KeyboardLanguagePort& keyboard;
    MessagePort& messages;
    FormatViews views;
};

// The run's view of the main window, one small port per screen region plus
// the views of the task formats, each under its format. Each port has a
// null implementation (session/null_stage.h; the formats' own views have
// theirs in their folders), so a test or the kit implements only the
// regions it looks at. No pixels, no Qt types.
#pragma once
#include "core/message_port.h"
#include "session/card_view.h"
#include "session/controls_port.h"
#include "session/diagram_port.h"
#include "session/keyboard_language.h"
#include "session/question_window_port.h"
#include "session/sound_port.h"
#include "session/task_area_port.h"
#include "session/task_view.h"

struct Stage {
    QuestionWindowPort& question;
    ControlsPort& controls;
    TaskAreaPort& area;
    DiagramPort& diagram;
    SoundPort& sound;
    KeyboardLanguagePort& keyboard;
    MessagePort& messages;
    LanguageSelectorPort& selector;
    CardView& card;
    TaskViews& views;

    // Every format view's controls and the card's go (a new task, the end of a run).
    void hideAllViews() const
    {
        views.hideAll();
        card.hideControls();
    }
};

// The appearance values and working conditions a run reads: the transition
// effect, the restoration pointer's speed, keyboard access, sound, and how
// the card registers the pupil.
#pragma once
#include "session/transition_effect.h"

// Appearance and working conditions the run reads.
struct RunAppearance {
    TransitionEffect effect = TransitionEffect::None;
    int pointerSpeed = 1;    // restoration pointer, 0..3
    bool keyboardAccess = false;
    bool sound = false;      // sounds and music
    // "За списком" as the settings were last read: the registration card's
    // name font follows it, whether or not the chosen class has a list.
    bool byList = false;
};

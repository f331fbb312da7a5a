// The transition effects of the question window, parsed once where the
// appearance file is read; any unknown name is "Нема".
#pragma once
#include "core/text.h"

enum class TransitionEffect { None, TearOff, Dissolve, Blinds, DriveIn, Fall, Appear, Emerge };

TransitionEffect parseTransitionEffect(const Text& name); // cp1251

// Seconds between two petal jumps: slow effects need time to finish before
// the next task may replace the picture.
int jumpDelaySeconds(TransitionEffect effect);

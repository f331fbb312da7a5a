// What the work mode decides for every layer: whether judging shows its
// tints and hints, and whether the pupil may skip and jump between tasks.
#pragma once
#include "content/test_settings.h"

// Control work and monitoring judge in silence: no tints, no hints.
bool feedbackShown(TWorkMode mode);
// Training, control work and monitoring offer the skip button and let the
// pupil jump between tasks.
bool freeNavigationMode(TWorkMode mode);

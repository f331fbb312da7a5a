// The steps of the mode icon click that come before any file is written:
// the spin stops, the counts are settled and drawn, the run is scored and its
// sound played. The engine takes them on the click; the kit and the tests
// that record without the engine take the same steps.
#pragma once
#include "session/program.h"
#include "session/stage.h"

void prepareRecording(Program& program, Stage& stage);

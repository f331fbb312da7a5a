// The pace of the end of a run: the mode icon's spin (50 ms ticks) and the
// result display (10 ms frames), shared by the engine and the pictures.
#pragma once

// The sound "Dia" comes on this tick of the spin, the first spin frame after it.
constexpr int kDiaTick = 8;
constexpr int kFirstSpinTick = 11;
// Frames of the result display, 0..68.
constexpr int kResultFrames = 69;

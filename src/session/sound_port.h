// The sounds of a run ("Home", "Next", "time", ...) and the start music, by name.
#pragma once
#include <string_view>

class SoundPort {
public:
    virtual ~SoundPort() = default;
    // Starts the sound and returns at once: no step of a run waits for it.
    virtual void playSound(std::string_view name) = 0;
    // Loads the music and plays it (with sound on) or stops it.
    virtual void playMusic(std::string_view, bool) {}
};

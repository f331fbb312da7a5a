// The sounds of a run ("Start", "Next", "time", ...), by name.
#pragma once
#include <string_view>

class SoundPort {
public:
    virtual ~SoundPort() = default;
    // Starts the sound and returns at once: no step of a run waits for it.
    virtual void playSound(std::string_view name) = 0;
};

// The sounds and the start music of the program, by name, from the folder
// "Sound" of the program folder: NAME.wav for a sound, NAME.Mid for music,
// names matched without regard to case. A missing file is skipped silently.
#pragma once
#include "session/media_player_port.h"
#include "session/sound_port.h"

#include <filesystem>
#include <string_view>

class SoundPlayer : public SoundPort {
public:
    SoundPlayer(MediaPlayerPort& player, std::filesystem::path soundFolder);

    // The appearance setting "звук"; off until the settings are read.
    void setSoundOn(bool on) { soundOn_ = on; }
    bool soundOn() const { return soundOn_; }
    // On while the start music has been started with sound on.
    bool musicPlaying() const { return musicPlaying_; }

    void playSound(std::string_view name) override;
    void playMusic(std::string_view name, bool play) override;

private:
    MediaPlayerPort& player_;
    std::filesystem::path folder_;
    bool soundOn_ = false;
    bool musicPlaying_ = false;
};

// The folder of the sounds in a program folder ("Sound", any case).
std::filesystem::path soundFolder(const std::filesystem::path& programFolder);

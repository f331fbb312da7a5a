/*
 * Turns a bare name into a file in the sound folder and hands it to the one media player; when no
 * file matches, the player and the music flag stay as they were.
 */
#include "session/sound_player.h"
#include "core/files.h"

#include <string>
#include <utility>

SoundPlayer::SoundPlayer(MediaPlayerPort& player, std::filesystem::path soundFolder)
    : player_(player), folder_(std::move(soundFolder))
{
}

void SoundPlayer::playSound(std::string_view name)
{
    if (!soundOn_ || name.empty()) return;
    const auto file = files::findIgnoringCase(folder_, std::string(name) + ".wav");
    if (!file) return;
    player_.open(*file);
    player_.play();
}

void SoundPlayer::playMusic(std::string_view name, bool play)
{
    const auto file = files::findIgnoringCase(folder_, std::string(name) + ".Mid");
    if (!file) return;
    player_.open(*file);
    // The music is opened even with sound off; only playing it depends on soundOn_.
    if (play && soundOn_) {
        player_.play();
        musicPlaying_ = true;
    } else {
        player_.stop();
        musicPlaying_ = false;
    }
}

std::filesystem::path soundFolder(const std::filesystem::path& programFolder)
{
    return files::findIgnoringCase(programFolder, "Sound").value_or(programFolder / "Sound");
}

// The program's one media player: wave files through Qt Multimedia, MIDI
// music rendered to a wave file first. The Qt player is made at the first
// sound actually played, so a program with sound off never touches the
// audio system; without an audio device it stays silent and nothing waits.
#pragma once
#include "platform/midi_renderer.h"
#include "session/media_player_port.h"

#include <QTemporaryDir>

#include <filesystem>
#include <map>
#include <memory>

class QAudioOutput;
class QMediaPlayer;

class AudioPlayer : public MediaPlayerPort {
public:
    AudioPlayer();
    ~AudioPlayer() override;

    void open(const std::filesystem::path& file) override;
    void play() override;
    void stop() override;

private:
    bool makePlayer();
    // The wave file that stands for the open file (a MIDI file's rendering).
    std::filesystem::path playable();

    std::filesystem::path file_;
    std::unique_ptr<QAudioOutput> output_;
    std::unique_ptr<QMediaPlayer> player_;
    MidiRenderer midi_;
    std::unique_ptr<QTemporaryDir> rendered_;
    std::map<std::filesystem::path, std::filesystem::path> renderings_;
    bool reported_ = false; // a failing device is said once
};

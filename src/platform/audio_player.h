// The program's one media player: wave files through Qt Multimedia, MIDI
// music rendered to a wave file first, on a worker thread so that the window
// never waits for it. The Qt player is made at the first sound actually
// played, so a program with sound off never touches the audio system;
// without an audio device it stays silent and nothing waits.
#pragma once
#include "platform/midi_renderer.h"
#include "session/media_player_port.h"

#include <QObject>
#include <QTemporaryDir>

#include <filesystem>
#include <map>
#include <memory>

class QAudioOutput;
class QMediaPlayer;
class QThread;

class AudioPlayer : public MediaPlayerPort {
public:
    AudioPlayer();
    ~AudioPlayer() override;
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    void open(const std::filesystem::path& file) override;
    void play() override;
    void stop() override;

    // Whether a MIDI file is still being rendered (for tests).
    bool rendering() const { return worker_ != nullptr; }

private:
    bool makePlayer();
    void start(const std::filesystem::path& wave);
    void renderInBackground(const std::filesystem::path& midi);
    void rendered(const std::filesystem::path& midi, const std::filesystem::path& wave);

    std::filesystem::path file_;
    std::filesystem::path wanted_; // the MIDI file to play once it is rendered
    std::unique_ptr<QAudioOutput> output_;
    std::unique_ptr<QMediaPlayer> player_;
    MidiRenderer midi_;            // used by one worker at a time
    QThread* worker_ = nullptr;
    QObject context_;              // brings the worker's end back to this thread
    std::unique_ptr<QTemporaryDir> folder_;
    std::map<std::filesystem::path, std::filesystem::path> renderings_; // empty: no music in it
    bool reported_ = false;        // a failing device is said once
};

/*
 * Plays one opened file at a time. play() passes a file that is not MIDI straight to start(), and
 * looks a MIDI file up in renderings_ or leaves it in wanted_ for a worker thread. The worker's
 * finished signal leads to rendered(), which stores the result and starts the sound if it is still
 * wanted.
 */
#include "platform/audio_player.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

namespace {

bool isMidi(const std::filesystem::path& file)
{
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".mid" || ext == ".midi";
}

} // namespace

AudioPlayer::AudioPlayer() = default;

AudioPlayer::~AudioPlayer()
{
    // A rendering is bounded in length; it is let finish rather than cut.
    if (worker_) worker_->wait();
    // A worker_ still set here means its finished handler has not run, so the thread is deleted
    // here.
    delete worker_;
    if (player_) player_->stop();
}

bool AudioPlayer::makePlayer()
{
    if (player_) return true;
    output_ = std::make_unique<QAudioOutput>();
    player_ = std::make_unique<QMediaPlayer>();
    player_->setAudioOutput(output_.get());
    // A device that fails leaves the program silent; a run never waits for a sound.
    QObject::connect(player_.get(), &QMediaPlayer::errorOccurred, player_.get(),
                     [this](QMediaPlayer::Error, const QString& text) {
                         if (reported_) return;
                         reported_ = true;
                         std::fprintf(stderr, "sot: sound not played: %s\n", text.toLocal8Bit().constData());
                     });
    return true;
}

void AudioPlayer::open(const std::filesystem::path& file)
{
    file_ = file;
    // A rendering under way goes on and is kept, but no longer starts a sound.
    wanted_.clear();
    if (player_) player_->stop();
}

void AudioPlayer::start(const std::filesystem::path& wave)
{
    if (wave.empty() || !makePlayer()) return;
    player_->setSource(QUrl::fromLocalFile(QString::fromStdString(wave.string())));
    player_->play();
}

void AudioPlayer::play()
{
    if (file_.empty()) return;
    if (!isMidi(file_)) {
        start(file_);
        return;
    }
    // A failed rendering is found too, as an empty path: start() ignores it and it is not tried
    // again.
    if (const auto found = renderings_.find(file_); found != renderings_.end()) {
        start(found->second);
        return;
    }
    wanted_ = file_;
    // While a worker is busy the request waits in wanted_, where a later one replaces it.
    if (!worker_) renderInBackground(file_);
}

void AudioPlayer::stop()
{
    wanted_.clear();
    if (player_) player_->stop();
}

void AudioPlayer::renderInBackground(const std::filesystem::path& midi)
{
    if (!folder_) folder_ = std::make_unique<QTemporaryDir>();
    const std::filesystem::path wave =
        folder_->isValid() ? std::filesystem::path(folder_->path().toStdString()) /
                                 ("music" + std::to_string(renderings_.size()) + ".wav")
                           : std::filesystem::path();
    worker_ = QThread::create([this, midi, wave] {
        std::error_code ec;
        // A partial file is removed, since the finished handler takes a file on disk as success.
        if (!wave.empty() && !midi_.render(midi, wave)) std::filesystem::remove(wave, ec);
    });
    QObject::connect(worker_, &QThread::finished, &context_, [this, midi, wave] {
        worker_->deleteLater();
        // Cleared before rendered(), which may start the next worker and set worker_ anew.
        worker_ = nullptr;
        std::error_code ec;
        rendered(midi, std::filesystem::is_regular_file(wave, ec) ? wave : std::filesystem::path());
    });
    worker_->start();
}

// If B is asked for while A renders, A's end stores A and starts B, leaving wanted_ at B so that
// B's own end plays it.
void AudioPlayer::rendered(const std::filesystem::path& midi, const std::filesystem::path& wave)
{
    renderings_[midi] = wave;
    if (wanted_.empty()) return;
    if (wanted_ == midi) {
        wanted_.clear();
        start(wave);
    } else if (!renderings_.count(wanted_)) {
        renderInBackground(wanted_);
    } else {
        start(renderings_[wanted_]);
        wanted_.clear();
    }
}

#include "platform/audio_player.h"

#include <QAudioOutput>
#include <QMediaPlayer>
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
    if (player_) player_->stop();
}

std::filesystem::path AudioPlayer::playable()
{
    if (!isMidi(file_)) return file_;
    if (const auto found = renderings_.find(file_); found != renderings_.end()) return found->second;
    if (!rendered_) rendered_ = std::make_unique<QTemporaryDir>();
    std::filesystem::path out;
    if (rendered_->isValid()) {
        out = std::filesystem::path(rendered_->path().toStdString()) /
              ("music" + std::to_string(renderings_.size()) + ".wav");
        if (!midi_.render(file_, out)) out.clear();
    }
    renderings_[file_] = out;
    return out;
}

void AudioPlayer::play()
{
    if (file_.empty()) return;
    const std::filesystem::path wave = playable();
    if (wave.empty() || !makePlayer()) return;
    player_->setSource(QUrl::fromLocalFile(QString::fromStdString(wave.string())));
    player_->play();
}

void AudioPlayer::stop()
{
    if (player_) player_->stop();
}

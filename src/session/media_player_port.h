// The one media player of the program: it holds the file last opened and
// plays it in the background. Opening a file closes the one before, so a
// new sound cuts off whatever was playing.
#pragma once
#include <filesystem>

class MediaPlayerPort {
public:
    virtual ~MediaPlayerPort() = default;
    virtual void open(const std::filesystem::path& file) = 0;
    // Both return at once; a player without a device stays silent.
    virtual void play() = 0;
    virtual void stop() = 0;
};

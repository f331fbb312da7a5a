// MIDI music rendered to a wave file with the synthesiser library, opened at
// run time so that a machine without it still runs (silently, saying so once
// on stderr), with a General MIDI sound font of the system.
#pragma once
#include <filesystem>
#include <memory>
#include <optional>

class MidiRenderer {
public:
    MidiRenderer();
    ~MidiRenderer();
    MidiRenderer(const MidiRenderer&) = delete;
    MidiRenderer& operator=(const MidiRenderer&) = delete;

    // Renders the MIDI file into a 16-bit stereo wave file at out; false
    // when the library, the sound font or the file is not usable.
    bool render(const std::filesystem::path& midi, const std::filesystem::path& out);

private:
    struct Library;
    bool load();

    std::unique_ptr<Library> library_;
    bool tried_ = false;
};

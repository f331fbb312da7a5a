#include "platform/midi_renderer.h"
#include "platform/wave_file.h"

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdio>
#include <system_error>
#include <vector>

namespace {

constexpr int kSampleRate = 44100;
constexpr int kBlock = 1024;
constexpr int kLongestSeconds = 180; // a longer tune is cut, so a broken file cannot run on
constexpr int kTailSeconds = 1;      // the last notes fade out
constexpr int kPlayerPlaying = 1;

// Sound fonts of the Debian packages, the General MIDI one first.
const std::array<const char*, 3> kSoundFonts{
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/soundfonts/default.sf2",
};

std::optional<std::filesystem::path> soundFont()
{
    std::error_code ec;
    for (const char* path : kSoundFonts)
        if (std::filesystem::is_regular_file(path, ec)) return std::filesystem::path(path);
    return std::nullopt;
}

} // namespace

struct MidiRenderer::Library {
    void* handle = nullptr;
    void* (*newSettings)() = nullptr;
    int (*setString)(void*, const char*, const char*) = nullptr;
    int (*setInteger)(void*, const char*, int) = nullptr;
    int (*setNumber)(void*, const char*, double) = nullptr;
    void* (*newSynth)(void*) = nullptr;
    int (*loadFont)(void*, const char*, int) = nullptr;
    void* (*newPlayer)(void*) = nullptr;
    void (*deletePlayer)(void*) = nullptr;
    int (*addFile)(void*, const char*) = nullptr;
    int (*play)(void*) = nullptr;
    int (*status)(void*) = nullptr;
    int (*writeS16)(void*, int, void*, int, int, void*, int, int) = nullptr;
    int (*reset)(void*) = nullptr;
    // One synthesiser with its sound font for every rendering. It is never
    // deleted, nor the library closed: the library cannot make a synthesiser
    // again once its last one is gone (it hangs), and loading the font once
    // keeps every rendering after the first quick.
    void* settings = nullptr;
    void* synth = nullptr;

    template <typename F>
    bool bind(F& f, const char* name)
    {
        f = reinterpret_cast<F>(dlsym(handle, name));
        return f != nullptr;
    }
};

MidiRenderer::MidiRenderer() = default;
MidiRenderer::~MidiRenderer() = default;

bool MidiRenderer::load()
{
    if (tried_) return library_ != nullptr;
    tried_ = true;
    auto lib = std::make_unique<Library>();
    lib->handle = dlopen("libfluidsynth.so.3", RTLD_NOW | RTLD_LOCAL);
    if (!lib->handle) {
        std::fprintf(stderr, "sot: no MIDI synthesiser (libfluidsynth.so.3): the music stays silent\n");
        return false;
    }
    Library& l = *lib;
    const bool bound = l.bind(l.newSettings, "new_fluid_settings") &&
                       l.bind(l.setString, "fluid_settings_setstr") && l.bind(l.setInteger, "fluid_settings_setint") &&
                       l.bind(l.setNumber, "fluid_settings_setnum") && l.bind(l.newSynth, "new_fluid_synth") &&
                       l.bind(l.loadFont, "fluid_synth_sfload") &&
                       l.bind(l.newPlayer, "new_fluid_player") && l.bind(l.deletePlayer, "delete_fluid_player") &&
                       l.bind(l.addFile, "fluid_player_add") && l.bind(l.play, "fluid_player_play") &&
                       l.bind(l.status, "fluid_player_get_status") && l.bind(l.writeS16, "fluid_synth_write_s16") &&
                       l.bind(l.reset, "fluid_synth_system_reset");
    if (!bound) {
        std::fprintf(stderr, "sot: the MIDI synthesiser library is not usable: the music stays silent\n");
        return false;
    }
    const auto font = soundFont();
    if (!font) {
        std::fprintf(stderr, "sot: no General MIDI sound font: the music stays silent\n");
        return false;
    }
    l.settings = l.newSettings();
    if (!l.settings) return false;
    // Rendered as fast as it goes, by samples, never through an audio driver.
    l.setString(l.settings, "player.timing-source", "sample");
    l.setInteger(l.settings, "synth.lock-memory", 0);
    l.setNumber(l.settings, "synth.sample-rate", kSampleRate);
    l.synth = l.newSynth(l.settings);
    if (!l.synth || l.loadFont(l.synth, font->c_str(), 1) < 0) {
        std::fprintf(stderr, "sot: the General MIDI sound font does not load: the music stays silent\n");
        return false;
    }
    library_ = std::move(lib);
    return true;
}

bool MidiRenderer::render(const std::filesystem::path& midi, const std::filesystem::path& out)
{
    if (!load()) return false;
    Library& l = *library_;
    l.reset(l.synth);
    void* player = l.newPlayer(l.synth);
    if (!player) return false;
    std::vector<std::int16_t> samples;
    if (l.addFile(player, midi.c_str()) == 0 && l.play(player) == 0) {
        std::array<std::int16_t, 2 * kBlock> block{};
        const long longest = static_cast<long>(kLongestSeconds) * kSampleRate;
        long frames = 0, tail = 0;
        while (frames < longest && tail < static_cast<long>(kTailSeconds) * kSampleRate) {
            if (l.status(player) != kPlayerPlaying) tail += kBlock;
            if (l.writeS16(l.synth, kBlock, block.data(), 0, 2, block.data(), 1, 2) != 0) break;
            samples.insert(samples.end(), block.begin(), block.end());
            frames += kBlock;
        }
    }
    l.deletePlayer(player);
    // A file the player could not read gives nothing but the silent tail
    // (and the synthesiser's dither of a step or two).
    const bool sounded = std::any_of(samples.begin(), samples.end(), [](std::int16_t v) { return std::abs(v) > 64; });
    return sounded && writeWaveFile(out, samples, kSampleRate, 2);
}

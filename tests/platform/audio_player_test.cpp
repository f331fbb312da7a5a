/*
 * Checks the way from a MIDI tune to sound: rendering it into a wave file, refusing a file that is
 * no tune, and playing through a player that renders on a worker. The renderer tests need the
 * FluidSynth library and are skipped without it, while the player test runs either way and drops
 * just one expectation. Each test works in a temporary folder of its own and removes it at the
 * end.
 */
#include "platform/audio_player.h"
#include "platform/midi_renderer.h"
#include "platform/wave_file.h"
#include "support/temp_folder.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

// One note of half a second on a piano.
std::string oneNoteMidi()
{
    // The explicit lengths are needed because the pieces contain zero bytes, at which a string
    // built from a bare literal would end.
    const std::string track = std::string("\x00\xC0\x00", 3) + std::string("\x00\x90\x3C\x64", 4) +
                              std::string("\x83\x60\x80\x3C\x00", 5) + std::string("\x00\xFF\x2F\x00", 4);
    std::string s = "MThd";
    s += std::string("\x00\x00\x00\x06\x00\x00\x00\x01\x01\xE0", 10);
    s += "MTrk";
    // The track length takes four bytes, high byte first. Only the last is filled in, so the track
    // must stay under 256 bytes; it now has 3 + 4 + 5 + 4 = 16.
    s += std::string("\x00\x00\x00", 3) + static_cast<char>(track.size());
    return s + track;
}

// A file that can't be opened gives an empty string, which then fails the caller's size check.
std::string readAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// RTLD_NOW resolves the symbols at once, so a library that can't be fully loaded counts as not
// installed.
bool synthesiserInstalled()
{
    void* handle = dlopen("libfluidsynth.so.3", RTLD_NOW | RTLD_LOCAL);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

TEST(MidiRenderer, RendersATuneIntoAWaveFileWithSound)
{
    if (!synthesiserInstalled()) GTEST_SKIP() << "no synthesiser library on this machine";
    const auto folder = makeTempFolder("midi");
    // The temporary stream closes at the end of the statement, so the tune is complete on disk
    // before render reads it.
    std::ofstream(folder / "tune.mid", std::ios::binary) << oneNoteMidi();
    MidiRenderer midi;
    ASSERT_TRUE(midi.render(folder / "tune.mid", folder / "tune.wav"));
    const std::string wave = readAll(folder / "tune.wav");
    ASSERT_GT(wave.size(), 44u);
    EXPECT_EQ(wave.substr(0, 4), "RIFF");
    EXPECT_EQ(wave.substr(8, 8), "WAVEfmt ");
    // Half a second of the note and the fade after it: over a second of stereo.
    EXPECT_GT(wave.size(), 44u + 44100u * 4u);
    bool audible = false;
    // Joins two bytes, low one first, into a signed sample: 0x00 and 0xFF give -256, loud enough
    // at a threshold of 100. The unsigned casts keep a low byte above 0x7F from spreading its sign
    // into the high one.
    for (std::size_t i = 44; i + 1 < wave.size() && !audible; i += 2)
        audible = std::abs(static_cast<std::int16_t>(static_cast<unsigned char>(wave[i]) |
                                                      (static_cast<unsigned char>(wave[i + 1]) << 8))) > 100;
    EXPECT_TRUE(audible);
    std::filesystem::remove_all(folder);
}

TEST(MidiRenderer, AFileThatIsNoMidiGivesNoWave)
{
    if (!synthesiserInstalled()) GTEST_SKIP() << "no synthesiser library on this machine";
    const auto folder = makeTempFolder("midi");
    std::ofstream(folder / "broken.mid") << "not a tune";
    MidiRenderer midi;
    EXPECT_FALSE(midi.render(folder / "broken.mid", folder / "broken.wav"));
    EXPECT_FALSE(std::filesystem::exists(folder / "broken.wav"));
    std::filesystem::remove_all(folder);
}

// Wherever there is no audio device (a test machine), playing returns at
// once and leaves the program running; nothing waits for the sound to end.
TEST(AudioPlayer, PlaysAndStopsWithoutWaitingForTheDevice)
{
    const auto folder = makeTempFolder("audio");
    ASSERT_TRUE(writeWaveFile(folder / "Next.wav", std::vector<std::int16_t>(22050, 1000), 22050, 1));
    std::ofstream(folder / "Start.Mid", std::ios::binary) << oneNoteMidi();
    {
        // The inner scope destroys the player before its folder is removed.
        AudioPlayer player;
        player.open(folder / "Start.Mid");
        player.play();
        // The music is rendered on a worker; the call has returned before it is done.
        if (synthesiserInstalled()) {
            EXPECT_TRUE(player.rendering());
        }
        // qWaitFor keeps the event loop running while it waits, for ten seconds at most.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !player.rendering(); }, 10000));
        player.open(folder / "Start.Mid");
        player.play();
        EXPECT_FALSE(player.rendering()) << "a tune is rendered once";
        player.open(folder / "Next.wav");
        player.play();
        QTest::qWait(50);
        player.open(folder / "Missing.wav");
        // A missing file has no expectation of its own; the program only has to carry on.
        player.play();
        player.stop();
        QTest::qWait(20);
    }
    std::filesystem::remove_all(folder);
}

} // namespace

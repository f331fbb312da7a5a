/*
 * Runs a three-task test with a SoundPlayer on top of a recording media player and compares the
 * recorded calls with the expected sounds. SoundedRun ties both to a RunHarness: the engine works
 * on the stage, the stage holds the sound player, and what the player does ends up in one list of
 * calls that the tests read back. The sound files are empty, because the fake looks at their names
 * alone. The last test drives the player directly, without an engine.
 */
#include "core/files.h"
#include "session/sound_player.h"
#include "support/run_harness.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// The media player as the sounds reach it: the files opened, played and stopped.
struct FakeMediaPlayer : MediaPlayerPort {
    std::vector<std::string> calls;
    void open(const std::filesystem::path& file) override { calls.push_back("open " + file.filename().string()); }
    void play() override { calls.push_back("play"); }
    void stop() override { calls.push_back("stop"); }

    // The files that were started, in order.
    std::vector<std::string> played() const
    {
        std::vector<std::string> names;
        // A file counts as started only if the very next call is play: open start.mid, play, open
        // start.mid, stop gives start.mid once. An open at the end of the list has no successor
        // and is not counted.
        for (std::size_t i = 0; i + 1 < calls.size(); ++i)
            if (calls[i].rfind("open ", 0) == 0 && calls[i + 1] == "play") names.push_back(calls[i].substr(5));
        return names;
    }
};

const std::vector<std::string> kSoundSet = {"Home", "Next", "test", "time", "Break", "Return", "see", "Dia", "Last",
                                            "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "end"};

// Names in missing are compared without their .wav ending. The music file is written whatever
// missing holds.
void makeSoundFolder(const std::filesystem::path& programFolder, const std::vector<std::string>& missing = {})
{
    const auto folder = programFolder / "Sound";
    std::filesystem::create_directories(folder);
    for (const std::string& name : kSoundSet)
        if (std::find(missing.begin(), missing.end(), name) == missing.end()) std::ofstream(folder / (name + ".wav"));
    std::ofstream(folder / "start.mid"); // music names are matched without regard to case
}

struct SoundedRun {
    // The order of these members matters: sounds is built from media and from the folder of h, so
    // both must exist before it.
    RunHarness h{singleChoiceTasks(3), runSettings(3)};
    FakeMediaPlayer media;
    SoundPlayer sounds{media, soundFolder(h.folder())};

    SoundedRun(bool soundOn, const std::vector<std::string>& missing = {})
    {
        makeSoundFolder(h.folder(), missing);
        sounds.setSoundOn(soundOn);
        // The stage keeps the address of a member, so a SoundedRun has to stay where it was built.
        h.stage().player = &sounds;
    }

    // Start music first, as at start-up; then the test is opened again and run to its shown result.
    void runWholeTest()
    {
        sounds.playMusic("Start", true);
        h.engine().openTest("Test");
        h.settle();
        h.start();
        h.answerRight();
        h.answerRight();
        h.answerWrong();
        h.advanceSeconds(5);
        h.engine().modeIconClick();
        h.advanceMs(1000);
    }
};

TEST(Sounds, AWholeRunSoundsItsMomentsInOrder)
{
    SoundedRun r(true);
    r.runWholeTest();
    ASSERT_TRUE(r.h.stage().finalShown);
    EXPECT_EQ(r.media.played(), (std::vector<std::string>{"start.mid", "Home.wav", "Next.wav", "Next.wav",
                                                           "Next.wav", "test.wav", "Dia.wav", "8.wav", "see.wav"}));
    // Opening the test loads the start music and stops it.
    const std::vector<std::string> opening{"open start.mid", "stop"};
    // The search wants both calls side by side. The first open start.mid is followed by play, so
    // only a later load can match.
    EXPECT_NE(std::search(r.media.calls.begin(), r.media.calls.end(), opening.begin(), opening.end()),
              r.media.calls.end());
    EXPECT_FALSE(r.sounds.musicPlaying());
}

TEST(Sounds, SoundOffPlaysNothingButStillLoadsAndStopsTheStartMusic)
{
    SoundedRun r(false);
    r.runWholeTest();
    EXPECT_TRUE(r.media.played().empty());
    // The first pair comes from the playMusic call in runWholeTest, the second from openTest.
    EXPECT_EQ(r.media.calls, (std::vector<std::string>{"open start.mid", "stop", "open start.mid", "stop"}));
    EXPECT_FALSE(r.sounds.musicPlaying());
}

TEST(Sounds, AMissingSoundLeavesOnlyThatMomentSilent)
{
    SoundedRun r(true, {"see"});
    r.runWholeTest();
    // The stage notes the moment even when no file exists, which tells a silent sound from a
    // moment never reached.
    ASSERT_TRUE(r.h.stage().played("see")) << "the moment came";
    const auto played = r.media.played();
    EXPECT_EQ(std::count(played.begin(), played.end(), "see.wav"), 0);
    EXPECT_EQ(played.back(), "8.wav") << "the grade sound is not cut off";
    EXPECT_EQ(std::count(played.begin(), played.end(), "Next.wav"), 3);
}

TEST(Sounds, TheStartMusicFlagFollowsTheSoundSetting)
{
    FakeMediaPlayer media;
    const auto folder = makeTempFolder("sounds");
    makeSoundFolder(folder);
    SoundPlayer sounds(media, soundFolder(folder));
    sounds.playMusic("Start", true);
    EXPECT_FALSE(sounds.musicPlaying()) << "sound is off until the settings are read";
    sounds.setSoundOn(true);
    sounds.playMusic("Start", true);
    EXPECT_TRUE(sounds.musicPlaying());
    sounds.playMusic("Start", false);
    EXPECT_FALSE(sounds.musicPlaying());
    // A missing music file changes nothing.
    sounds.playMusic("Start", true);
    // Clearing the list leaves only what the call for the missing file would add.
    media.calls.clear();
    sounds.playMusic("Finale", false);
    EXPECT_TRUE(media.calls.empty());
    EXPECT_TRUE(sounds.musicPlaying());
    std::filesystem::remove_all(folder);
}

} // namespace

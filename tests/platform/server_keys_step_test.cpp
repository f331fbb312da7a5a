// The step that takes the server's key actions off the keymap, with a
// stand-in for the keymap tool that logs each call and takes its time: the
// lock goes on without waiting for it, and the old options are never put
// back before the new ones have been loaded.
#include "platform/x11_lock_steps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class ServerKeysStepTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("server-keys-" + std::to_string(getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        log = folder / "calls";
        tool = folder / "keymap-tool";
        // Each call: its options on a line when it starts, "done" when it ends.
        std::ofstream(tool) << "#!/bin/sh\necho \"$*\" >> '" << log.string() << "'\nsleep 0.3\necho done >> '"
                            << log.string() << "'\n";
        fs::permissions(tool, fs::perms::owner_all);
        stateFile = folder / "state" / "desktop-lock-:0";
    }
    void TearDown() override { fs::remove_all(folder); }

    std::vector<std::string> calls() const
    {
        std::vector<std::string> lines;
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    fs::path folder, log, tool, stateFile;
    std::vector<std::string> notices;
    DesktopLock::Notice notice = [this](const std::string& n) { notices.push_back(n); };
};

TEST_F(ServerKeysStepTest, TheOptionsAreRecordedAndTheOldOnesComeBackOnlyAfterTheNewOnes)
{
    LockSteps steps;
    steps.push_back(serverKeysStep(nullptr, tool.string()));
    DesktopLock lock(std::move(steps), stateFile, notice);
    lock.engage();
    ASSERT_EQ(lock.applied(), std::vector<std::string>{"server key actions"});
    const auto recorded = readLockState(stateFile);
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].state, "options:");
    // Released while the tool is still loading the new keymap.
    lock.release();
    EXPECT_EQ(calls(), (std::vector<std::string>{"-option  -option srvrkeys:none", "done", "-option ", "done"}));
    EXPECT_TRUE(notices.empty());
    EXPECT_FALSE(fs::exists(stateFile));
}

TEST_F(ServerKeysStepTest, WithoutTheToolTheStepIsSkippedAndNothingIsPutBack)
{
    LockSteps steps;
    steps.push_back(serverKeysStep(nullptr, (folder / "no-such-tool").string()));
    DesktopLock lock(std::move(steps), stateFile, notice);
    lock.engage();
    EXPECT_TRUE(lock.applied().empty());
    EXPECT_EQ(notices, std::vector<std::string>{"lock step skipped: server key actions"});
    EXPECT_TRUE(readLockState(stateFile).empty());
    lock.release();
    EXPECT_FALSE(fs::exists(log));
}

TEST(StartProgram, GivesTheExitStatusOnceTheProgramHasEnded)
{
    EXPECT_EQ(startProgram({"sh", "-c", "exit 3"}).get(), 3);
    EXPECT_EQ(startProgram({"sh", "-c", "true"}).get(), 0);
    EXPECT_EQ(startProgram({"/no/such/program"}).get(), -1);
    EXPECT_EQ(startProgram({}).get(), -1);
}

} // namespace

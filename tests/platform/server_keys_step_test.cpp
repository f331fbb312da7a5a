// The step that takes the server's key actions off the keymap, with
// stand-ins for the keymap tools that log each call, the compiler taking
// its time: the lock goes on without waiting for it, and the old options
// are never put back before the new keymap has been loaded.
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
        const std::string to = " >> '" + log.string() + "'\n";
        // The options tool names a keymap, or loads one by its options.
        tools.rules = script("rules", "if [ \"$1\" = -print ]; then echo \"print $*\"" + to +
                                          "echo 'xkb_keymap {};'; else echo \"load $*\"" + to + "fi\n");
        // The compiler reads the keymap whole, then takes its time loading it.
        tools.compiler = script("compiler", "cat > /dev/null\necho \"compile $*\"" + to + "sleep 0.3\necho done" + to);
        stateFile = folder / "state" / "desktop-lock-:0";
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string script(const std::string& name, const std::string& body) const
    {
        const fs::path file = folder / name;
        std::ofstream(file) << "#!/bin/sh\n" << body;
        fs::permissions(file, fs::perms::owner_all);
        return file.string();
    }

    std::vector<std::string> calls() const
    {
        std::vector<std::string> lines;
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    fs::path folder, log, stateFile;
    KeymapTools tools;
    std::vector<std::string> notices;
    DesktopLock::Notice notice = [this](const std::string& n) { notices.push_back(n); };
};

TEST_F(ServerKeysStepTest, TheOptionsAreRecordedAndTheOldOnesComeBackOnlyAfterTheNewOnes)
{
    LockSteps steps;
    steps.push_back(serverKeysStep(nullptr, tools));
    DesktopLock lock(std::move(steps), stateFile, notice);
    lock.engage();
    ASSERT_EQ(lock.applied(), std::vector<std::string>{"server key actions"});
    const auto recorded = readLockState(stateFile);
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].state, "options:");
    // Released while the tool is still loading the new keymap.
    lock.release();
    EXPECT_EQ(calls(), (std::vector<std::string>{"print -print -option  -option srvrkeys:none", "compile -w 0 -", "done",
                                                 "load -option "}));
    EXPECT_TRUE(notices.empty());
    EXPECT_FALSE(fs::exists(stateFile));
}

TEST_F(ServerKeysStepTest, WithoutTheCompilerTheStepIsSkippedAndNothingIsPutBack)
{
    LockSteps steps;
    tools.compiler = (folder / "no-such-compiler").string();
    steps.push_back(serverKeysStep(nullptr, tools));
    DesktopLock lock(std::move(steps), stateFile, notice);
    lock.engage();
    EXPECT_TRUE(lock.applied().empty());
    EXPECT_EQ(notices, std::vector<std::string>{"lock step skipped: server key actions"});
    EXPECT_TRUE(readLockState(stateFile).empty());
    lock.release();
    // The keymap was named but never loaded, and nothing is put back.
    EXPECT_EQ(calls(), std::vector<std::string>{"print -print -option  -option srvrkeys:none"});
}

TEST(StartProgram, GivesTheExitStatusOnceTheProgramHasEnded)
{
    EXPECT_EQ(startPipeline({{"echo", "piped"}, {"grep", "-q", "piped"}}).get(), 0);
    EXPECT_EQ(startPipeline({{"echo", "piped"}, {"grep", "-q", "other"}}).get(), 1);
    EXPECT_EQ(startPipeline({{"echo", "piped"}, {"/no/such/program"}}).get(), -1);
    EXPECT_EQ(startProgram({"sh", "-c", "exit 3"}).get(), 3);
    EXPECT_EQ(startProgram({"sh", "-c", "true"}).get(), 0);
    EXPECT_EQ(startProgram({"/no/such/program"}).get(), -1);
    EXPECT_EQ(startProgram({}).get(), -1);
}

} // namespace

/*
 * Checks how a desktop lock applies its steps, undoes them and recovers after a killed process,
 * using fake steps that write to a log instead of touching the desktop. Each test builds a list of
 * fakes, drives DesktopLock through engage, release, destruction or recover, then compares the
 * log, the notices and the state file on disk. The fakes read that file while being applied, so
 * the order of recording and changing is tested too. The last two tests cover the state file's
 * path and the choice of session kind from environment values.
 */
#include "platform/desktop_lock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A step that writes what happens to it into a shared log, and checks that
// the state file holds its record by the time it is applied.
struct StepLog {
    // Steps of one list append to the same vector, so comparing it whole checks the order across
    // steps as well as the calls themselves.
    std::vector<std::string> events;
};

class FakeStep : public LockStep {
public:
    // The log is held by reference and must outlive the step. With an empty stateFile, apply()
    // skips the check for a record.
    FakeStep(StepLog& log, std::string name, std::optional<std::string> saved, bool applies, fs::path stateFile = {})
        : log_(log), name_(std::move(name)), saved_(std::move(saved)), applies_(applies), stateFile_(std::move(stateFile))
    {
    }
    std::string name() const override { return name_; }
    std::optional<std::string> savedState() override { return saved_; }
    bool apply() override
    {
        // The event is logged even when the step is set to fail, so a failed attempt still shows
        // as "apply saver (recorded)". A step without a saved state logs the bare "apply grab".
        std::string event = "apply " + name_;
        if (saved_ && !stateFile_.empty()) {
            bool recorded = false;
            // Reading the file from disk here proves the record was written before the change: a
            // crash in the middle of apply() would still leave something to restore. Name and
            // state must both match.
            for (const LockStateEntry& e : readLockState(stateFile_))
                recorded = recorded || (e.step == name_ && e.state == *saved_);
            event += recorded ? " (recorded)" : " (NOT recorded)";
        }
        log_.events.push_back(event);
        return applies_;
    }
    void revert() override { log_.events.push_back("revert " + name_); }
    void restore(const std::string& saved) override { log_.events.push_back("restore " + name_ + " " + saved); }

private:
    StepLog& log_;
    std::string name_;
    std::optional<std::string> saved_;
    bool applies_;
    fs::path stateFile_;
};

class DesktopLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name keep tests running at the same time out of each other's
        // folders.
        folder = fs::temp_directory_path() / ("desktop-lock-" + std::to_string(getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        // The "state" folder is not created here, so writing the lock state has to create the
        // missing folders itself.
        stateFile = folder / "state" / "desktop-lock-:0";
    }
    void TearDown() override { fs::remove_all(folder); }

    LockSteps steps(bool grabApplies = true)
    {
        // Two steps carry a saved state and two have none, so a full engage leaves records for
        // "saver" and "keys" alone.
        LockSteps s;
        s.push_back(std::make_unique<FakeStep>(log, "above", std::nullopt, true));
        s.push_back(std::make_unique<FakeStep>(log, "saver", "600 0 1 1 1", true, stateFile));
        s.push_back(std::make_unique<FakeStep>(log, "keys", "options:grp:alt_shift_toggle", true, stateFile));
        s.push_back(std::make_unique<FakeStep>(log, "grab", std::nullopt, grabApplies));
        return s;
    }
    std::vector<std::string> notices;
    DesktopLock::Notice notice = [this](const std::string& n) { notices.push_back(n); };

    fs::path folder, stateFile;
    StepLog log;
};

TEST_F(DesktopLockTest, AppliesInOrderAndRevertsInReverseExactlyOnce)
{
    {
        DesktopLock lock(steps(), stateFile, notice);
        lock.engage();
        // The repeated engage and release must add nothing: four steps give eight events, not
        // sixteen.
        lock.engage();
        lock.release();
        lock.release();
    } // and not again on destruction
    EXPECT_EQ(log.events, (std::vector<std::string>{"apply above", "apply saver (recorded)", "apply keys (recorded)",
                                                    "apply grab", "revert grab", "revert keys", "revert saver",
                                                    "revert above"}));
    EXPECT_FALSE(fs::exists(stateFile)) << "a released lock leaves no state behind";
    EXPECT_TRUE(notices.empty());
}

TEST_F(DesktopLockTest, AnEndWithoutReleaseStillRevertsOnce)
{
    {
        DesktopLock lock(steps(), stateFile, notice);
        lock.engage();
    }
    // rfind with position 0 matches only at the start of the string, so this counts the events
    // beginning with "revert", one for each of the four steps.
    EXPECT_EQ(std::count_if(log.events.begin(), log.events.end(), [](const std::string& e) { return e.rfind("revert", 0) == 0; }), 4);
}

TEST_F(DesktopLockTest, AStepThatFailsToApplyIsNotRevertedAndIsNamedOnce)
{
    LockSteps s;
    s.push_back(std::make_unique<FakeStep>(log, "saver", "600 0 1 1 1", false, stateFile));
    s.push_back(std::make_unique<FakeStep>(log, "grab", std::nullopt, true));
    DesktopLock lock(std::move(s), stateFile, notice);
    lock.engage();
    // The log below shows the record existed during apply(), so it has to be withdrawn once
    // apply() returns false. Otherwise a later recovery would restore a setting that was not
    // changed.
    EXPECT_TRUE(readLockState(stateFile).empty()) << "what was not changed is not to be put back after a crash";
    lock.release();
    EXPECT_EQ(log.events, (std::vector<std::string>{"apply saver (recorded)", "apply grab", "revert grab"}));
    EXPECT_EQ(notices, (std::vector<std::string>{"lock step skipped: saver"}));
    // The list of applied steps is still readable after release, and the failed "saver" is not in
    // it.
    EXPECT_EQ(lock.applied(), (std::vector<std::string>{"grab"}));
}

TEST_F(DesktopLockTest, NothingIsRevertedWithoutEngage)
{
    {
        DesktopLock lock(steps(), stateFile, notice);
        lock.release();
        // Releasing is final even if nothing was engaged before, so neither this call nor the
        // destructor may log anything.
        lock.engage(); // a released lock does not come back
    }
    EXPECT_TRUE(log.events.empty());
}

TEST_F(DesktopLockTest, AKilledProgramIsPutBackAtTheNextStartOnlyOnce)
{
    // The locked program dies without any revert of its own.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        StepLog childLog;
        LockSteps s;
        s.push_back(std::make_unique<FakeStep>(childLog, "saver", "600 0 1 1 1", true, stateFile));
        s.push_back(std::make_unique<FakeStep>(childLog, "keys", "options:grp:alt_shift_toggle", true, stateFile));
        s.push_back(std::make_unique<FakeStep>(childLog, "grab", std::nullopt, true));
        // Allocated with new and not deleted, so the lock's destructor, which would revert the
        // steps, does not run. _exit then ends the child without unwinding or exit handlers, much
        // as a kill would.
        auto* lock = new DesktopLock(std::move(s), stateFile, [](const std::string&) {});
        lock->engage();
        _exit(0);
    }
    int status = 0;
    // Waiting for the child makes sure it has finished writing the state file before the parent
    // looks for it.
    waitpid(child, &status, 0);
    ASSERT_TRUE(fs::exists(stateFile));

    // Recovery gets new steps and matches them to the records by name, so "above" and "grab" stay
    // untouched. The records are put back in reverse order, "keys" before "saver", as in a normal
    // release.
    EXPECT_TRUE(DesktopLock::recover(stateFile, steps(), notice));
    EXPECT_EQ(log.events, (std::vector<std::string>{"restore keys options:grp:alt_shift_toggle", "restore saver 600 0 1 1 1"}));
    EXPECT_FALSE(fs::exists(stateFile));
    EXPECT_FALSE(DesktopLock::recover(stateFile, steps(), notice)) << "a second start finds nothing to put back";
    EXPECT_EQ(log.events.size(), 2u);
}

TEST_F(DesktopLockTest, AnUnknownRecordIsNamedAndTheRestPutBack)
{
    // The saved "1 2 3 4 0" differs from the fake's own "600 0 1 1 1", which shows that restore()
    // receives the state from the file. A record without a matching step yields a notice, and
    // recover() still returns true.
    ASSERT_TRUE(writeLockState(stateFile, {{"saver", "1 2 3 4 0"}, {"gone", "x"}}));
    EXPECT_TRUE(DesktopLock::recover(stateFile, steps(), notice));
    EXPECT_EQ(log.events, (std::vector<std::string>{"restore saver 1 2 3 4 0"}));
    EXPECT_EQ(notices, (std::vector<std::string>{"cannot put back an unknown lock step: gone"}));
}

TEST(LockStateFile, OnePerDisplayInTheUsersStateFolder)
{
    ::setenv("XDG_STATE_HOME", "/home/pupil/.state", 1);
    EXPECT_EQ(lockStateFile(":0"), fs::path("/home/pupil/.state/sot/desktop-lock-:0"));
    // Slashes in the display name become underscores, so "../x/:1" stays a single file name inside
    // the state folder instead of climbing out of it.
    EXPECT_EQ(lockStateFile("../x/:1"), fs::path("/home/pupil/.state/sot/desktop-lock-.._x_:1"));
    ::unsetenv("XDG_STATE_HOME");
}

// The desktop can be locked on X11 only; on Wayland the exam session's
// compositor keeps the pupil inside instead.
TEST(LockSession, FollowsTheSessionsValues)
{
    // An empty string counts as unset, like nullptr. The exam value matters only together with a
    // sign of Wayland: "1" with type "x11" is still X11, while "1" with "wayland-1" is the exam
    // session even without a type.
    struct Case {
        const char *exam, *wayland, *type;
        LockSession expected;
    } const cases[] = {
        {nullptr, nullptr, nullptr, LockSession::X11},
        {nullptr, nullptr, "x11", LockSession::X11},
        {nullptr, "", "x11", LockSession::X11},
        {"1", nullptr, "x11", LockSession::X11},
        {nullptr, "wayland-0", nullptr, LockSession::WaylandDesktop},
        {nullptr, nullptr, "wayland", LockSession::WaylandDesktop},
        {"", "wayland-0", "wayland", LockSession::WaylandDesktop},
        {"1", "wayland-0", "wayland", LockSession::ExamSession},
        {"1", "wayland-1", nullptr, LockSession::ExamSession},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lockSessionOf(c.exam, c.wayland, c.type), c.expected)
            << (c.exam ? c.exam : "-") << " " << (c.wayland ? c.wayland : "-") << " " << (c.type ? c.type : "-");
}

} // namespace

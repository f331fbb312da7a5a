// The file layer against what a test folder may hold besides plain files:
// FIFOs, links pointing outside, huge files, names another writer takes,
// torn tails and a second writer holding the lock.
#include "core/files.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace sfs = std::filesystem;

// status() follows a link, so for a link these are the bits of its target; the mask leaves just
// permission bits, which lets the tests compare for equality.
sfs::perms permsOf(const sfs::path& p) { return sfs::status(p).permissions() & sfs::perms::mask; }

TEST_F(TempFolder, ReadTakesOnlyRegularFilesWithinTheLimitAndNeverBlocks)
{
    // Five bytes, so the limits 4 and 5 in the table fall on either side of the boundary.
    const auto plain = write("test.txt", "12345");
    const auto outside = write("outside/secret.txt", "not of the test");
    sfs::create_symlink(outside, dir / "linked.txt");
    // The FIFO has no writer, so a plain blocking open for reading would wait without end.
    ASSERT_EQ(::mkfifo((dir / "fifo.txt").c_str(), 0644), 0);
    sfs::create_directory(dir / "folder.txt");

    struct Case {
        const char* what;
        sfs::path path;
        files::ReadRules rules;
        files::ReadFault fault;
    };
    // The rules hold the limit in bytes and then whether a link may be followed; {} takes the
    // defaults, which have to let five bytes through.
    const Case cases[] = {
        {"a plain file", plain, {}, files::ReadFault::None},
        {"a missing file", dir / "missing.txt", {}, files::ReadFault::Missing},
        {"a FIFO", dir / "fifo.txt", {}, files::ReadFault::NotRegular},
        {"a folder", dir / "folder.txt", {}, files::ReadFault::NotRegular},
        {"a link where links are refused", dir / "linked.txt", {1024, false}, files::ReadFault::Link},
        {"a link where links are followed", dir / "linked.txt", {1024, true}, files::ReadFault::None},
        {"a file beyond the limit", plain, {4, false}, files::ReadFault::TooLarge},
        {"a file at the limit", plain, {5, false}, files::ReadFault::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // In a child with an alarm: a read that blocks fails instead of hanging the tests.
        const int fault = waitChild(startChild([&] {
            ::alarm(5);
            // The fault travels back as the child's int result. If the alarm fires first, its
            // default action kills the child before it can return one.
            return static_cast<int>(files::readFile(c.path, c.rules).fault);
        }));
        EXPECT_EQ(fault, static_cast<int>(c.fault));
    }
    EXPECT_EQ(files::read(plain).value(), "12345");
}

TEST_F(TempFolder, WriteNewNeverReplacesAFile)
{
    const auto f = dir / "a123.rez";
    EXPECT_EQ(files::writeNew(f, "first"), files::NewFile::Written);
    // A taken name is a result of its own, apart from Failed, and the bytes of the first writer
    // must survive it.
    EXPECT_EQ(files::writeNew(f, "second"), files::NewFile::Taken);
    EXPECT_EQ(files::read(f).value(), "first");
    // The parent folder is missing and must not be made on the way: the count below would then be
    // 2.
    EXPECT_EQ(files::writeNew(dir / "missing" / "x.rez", "y"), files::NewFile::Failed);
    EXPECT_EQ(std::distance(sfs::directory_iterator(dir), {}), 1); // no temporary left
}

TEST_F(TempFolder, WritersNeverFollowALinkOutOfTheFolder)
{
    const auto outside = write("outside/Журнал.Db", "outside bytes");
    sfs::create_directory(dir / "test");
    sfs::create_symlink(outside, dir / "test" / "Monitor.dm");
    sfs::create_symlink(outside, dir / "test" / "Config.ini");
    ASSERT_EQ(::mkfifo((dir / "test" / "fifo.dm").c_str(), 0644), 0);

    // Opening through the link would put the group into the outside file, whose bytes are compared
    // at the end.
    const files::AppendOutcome append = files::appendGroup(dir / "test" / "Monitor.dm", "group");
    EXPECT_FALSE(append);
    EXPECT_EQ(append.fault, "the file is a link");
    // With no reader on the FIFO a blocking open for writing would hang, and this call has no
    // child or alarm around it.
    EXPECT_FALSE(files::appendGroup(dir / "test" / "fifo.dm", "group"));
    // Replacing a file replaces the link itself.
    EXPECT_TRUE(files::writeAtomic(dir / "test" / "Config.ini", "settings"));
    EXPECT_FALSE(sfs::is_symlink(dir / "test" / "Config.ini"));
    EXPECT_EQ(files::read(dir / "test" / "Config.ini").value(), "settings");
    // Checked last, so it covers both the refused append and the replaced link.
    EXPECT_EQ(files::read(outside).value(), "outside bytes");
}

TEST_F(TempFolder, MakingFilesWritableLeavesTheTargetsOfLinksAlone)
{
    const auto outside = write("outside/answers.txt", "x");
    const auto inside = write("test/Config.ini", "y");
    sfs::create_symlink(outside, dir / "test" / "answers.txt");
    ASSERT_EQ(::mkfifo((dir / "test" / "fifo").c_str(), 0600), 0);
    // A mode change on a link's path reaches the target, so a walk that did not leave links out
    // would make this file writable.
    sfs::permissions(outside, sfs::perms::owner_read);
    sfs::permissions(inside, sfs::perms::owner_read);
    files::makeFilesWritable(dir / "test");
    EXPECT_EQ(permsOf(outside), sfs::perms::owner_read);
    // Just the owner's write bit is added; group and others gain nothing.
    EXPECT_EQ(permsOf(inside), sfs::perms::owner_read | sfs::perms::owner_write);
}

TEST_F(TempFolder, AppendCutsTheTornTailTheGroupsLeaveAndNothingElse)
{
    const auto f = write("Monitor.dm", "abcabcab");
    // Groups of three bytes: the last two bytes are a torn group.
    const auto threes = [](std::uint64_t size, const files::PieceReader& read) {
        EXPECT_EQ(read(0, 3), "abc");
        // The callback returns the length to keep: 8 - 8 % 3 = 6, so two bytes go and "xyz" lands
        // at offset 6.
        return size - size % 3;
    };
    const files::AppendOutcome out = files::appendGroup(f, "xyz", threes);
    EXPECT_TRUE(out);
    EXPECT_EQ(out.tornBytesCut, 2u);
    EXPECT_EQ(files::read(f).value(), "abcabcxyz");
    // Now 9 % 3 = 0, so the length stays 9 and nothing is cut before "uvw" is added.
    const files::AppendOutcome whole = files::appendGroup(f, "uvw", threes);
    EXPECT_EQ(whole.tornBytesCut, 0u);
    EXPECT_EQ(files::read(f).value(), "abcabcxyzuvw");
}

TEST_F(TempFolder, AnAppendWaitsForTheWriterHoldingTheLock)
{
    const auto f = write("Журнал.Db", "old");
    // One pipe tells the test that the lock is held, the other tells the holder to let go.
    int locked[2], release[2];
    ASSERT_EQ(::pipe(locked), 0);
    ASSERT_EQ(::pipe(release), 0);
    // Another PC's writer: holds the lock until it is told to let go.
    const pid_t holder = startChild([&] {
        const int fd = ::open(f.c_str(), O_RDWR);
        // Zeroed start and length lock the whole file, and an open file description lock requires
        // a zero pid.
        struct flock l {};
        l.l_type = F_WRLCK;
        l.l_whence = SEEK_SET;
        if (fd < 0 || ::fcntl(fd, F_OFD_SETLK, &l) != 0) return 1;
        char c = 'x';
        // The byte goes out after the lock is taken; the read then keeps the child, and with it
        // the lock, alive. Its exit closes the file and frees the lock.
        if (::write(locked[1], &c, 1) != 1 || ::read(release[0], &c, 1) != 1) return 1;
        return 0;
    });
    char c = 0;
    // Without this wait the writer could reach the file before the holder had locked it.
    ASSERT_EQ(::read(locked[0], &c, 1), 1);
    const pid_t writer = startChild([&] { return files::appendGroup(f, "new") ? 0 : 1; });
    ::usleep(200 * 1000);
    // Reading must work while the lock is held; "oldnew" here would mean the writer had ignored
    // it.
    EXPECT_EQ(files::read(f).value(), "old"); // still waiting
    ASSERT_EQ(::write(release[1], &c, 1), 1);
    EXPECT_EQ(waitChild(holder), 0);
    EXPECT_EQ(waitChild(writer), 0);
    EXPECT_EQ(files::read(f).value(), "oldnew");
    for (int fd : {locked[0], locked[1], release[0], release[1]}) ::close(fd);
}

} // namespace

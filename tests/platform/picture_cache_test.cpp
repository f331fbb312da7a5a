/*
 * Stores the painted pictures in a raw file and compares what later loads give with a list painted
 * in memory. GetPicturesListKept writes its folder's copy when that is missing or damaged, while
 * GetPicturesListShipped tries several folders in order and leaves them as they are. The tests
 * damage, age or block the copy, then look at both the pictures and the files on disk. The two
 * forget functions are checked for what they delete and what they spare.
 */
#include "core/files.h"
#include "platform/picture_cache.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace {

class KeptPictures : public TempFolder {
protected:
    static const PictureList& painted()
    {
        // Painted once per process and then shared; the lambda fills the list before it becomes
        // const.
        static const PictureList list = [] {
            PictureList l;
            GetPicturesList(l);
            return l;
        }();
        return list;
    }
    static void expectPainted(const PictureList& list)
    {
        // ASSERT leaves only this helper, not the calling test, but keeps the loop from reading
        // past the shorter list.
        ASSERT_EQ(list.pictures.size(), painted().pictures.size());
        for (std::size_t k = 0; k < list.pictures.size(); ++k) EXPECT_EQ(list.pictures[k], painted().pictures[k]) << k;
    }
};

TEST_F(KeptPictures, TheKeptCopyGivesThePaintedPictures)
{
    PictureList first, second;
    GetPicturesListKept(first, dir);
    ASSERT_TRUE(std::filesystem::exists(keptPicturesFile(dir)));
    GetPicturesListKept(second, dir);
    expectPainted(first);
    expectPainted(second);
}

TEST_F(KeptPictures, AnythingWrongWithTheCopyPaintsThemAfresh)
{
    PictureList list;
    GetPicturesListKept(list, dir);
    const Text whole = files::read(keptPicturesFile(dir)).value();
    Text flipped = whole;
    // One bit changes and the length stays, so a look at the size alone would not notice it.
    flipped[whole.size() / 2] = static_cast<char>(flipped[whole.size() / 2] ^ 0x40);
    Text wrongSize = whole;
    // Index 8 comes right after the eight characters of SOTPICS1.
    wrongSize[8] = 0x41;
    const Text cases[] = {flipped, whole.substr(0, whole.size() - 100), wrongSize, Text("SOTPICS1"), Text()};
    for (const Text& bytes : cases) {
        ASSERT_TRUE(files::writeAtomic(keptPicturesFile(dir), bytes));
        PictureList again;
        GetPicturesListKept(again, dir);
        expectPainted(again);
        EXPECT_EQ(files::read(keptPicturesFile(dir)).value(), whole) << "the copy is whole again";
    }
    // A folder that cannot hold the copy still gives the pictures.
    write("file", "x");
    // A regular file stands where the parent folder should be, so the folder cannot be made.
    PictureList nowhere;
    GetPicturesListKept(nowhere, dir / "file" / "below");
    expectPainted(nowhere);
}

TEST_F(KeptPictures, AFreshCopyRemovesThoseOfEarlierBuildsButTheNewest)
{
    namespace fs = std::filesystem;
    write("pictures-111.raw", "the oldest build's copy");
    write("pictures-222.raw", "an older build's copy");
    write("pictures-333.raw", "the last build's copy");
    const auto now = fs::file_time_type::clock::now();
    // Times are set by hand because files written one after another could share one; at 72, 48 and
    // 24 hours old, 333 is the newest and stays.
    fs::last_write_time(dir / "pictures-111.raw", now - std::chrono::hours(72));
    fs::last_write_time(dir / "pictures-222.raw", now - std::chrono::hours(48));
    fs::last_write_time(dir / "pictures-333.raw", now - std::chrono::hours(24));
    // One shares only the beginning of a copy's name, the other only its ending, so both must
    // match before a file is deleted.
    write("pictures-notes.txt", "not a copy");
    write("look-1.raw", "another kind of kept file");
    PictureList list;
    GetPicturesListKept(list, dir);
    EXPECT_TRUE(fs::exists(keptPicturesFile(dir)));
    EXPECT_FALSE(fs::exists(dir / "pictures-111.raw"));
    EXPECT_FALSE(fs::exists(dir / "pictures-222.raw"));
    EXPECT_TRUE(fs::exists(dir / "pictures-333.raw"));
    EXPECT_TRUE(std::filesystem::exists(dir / "pictures-notes.txt"));
    EXPECT_TRUE(std::filesystem::exists(dir / "look-1.raw"));
}

// The installation's copy is read by every account and never written: a
// damaged one is passed over for the next folder, and without any the
// pictures are painted in memory only.
TEST_F(KeptPictures, TheShippedCopyIsReadAndNeverWritten)
{
    namespace fs = std::filesystem;
    const fs::path damaged = dir / "installed", whole = dir / "built";
    PictureList made;
    GetPicturesListKept(made, whole);
    // The file name is taken from keptPicturesFile, so the torn copy lies just where the loader
    // looks for it.
    write("installed/" + keptPicturesFile(dir).filename().string(), "SOTPICS1 torn");
    const Text damagedBytes = files::read(keptPicturesFile(damaged)).value();

    PictureList list;
    GetPicturesListShipped(list, {damaged, whole});
    expectPainted(list);
    EXPECT_EQ(files::read(keptPicturesFile(damaged)).value(), damagedBytes) << "a damaged copy is left as it is";

    // This local hides the fixture's painted() here, though expectPainted still compares with that
    // one.
    PictureList painted;
    GetPicturesListShipped(painted, {dir / "nowhere", damaged});
    expectPainted(painted);
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
    EXPECT_EQ(files::read(keptPicturesFile(damaged)).value(), damagedBytes);
}

TEST_F(KeptPictures, TheBuildsFolderKeepsThisBuildsCopyAlone)
{
    write("pictures-111.raw", "an older build's copy");
    write("pictures-222.raw", "another build's copy");
    write("notes.txt", "not a copy");
    PictureList list;
    GetPicturesListKept(list, dir);
    // GetPicturesListKept alone spares the newest older copy; this call removes that one too.
    forgetOtherPictureLists(dir);
    EXPECT_TRUE(std::filesystem::exists(keptPicturesFile(dir)));
    EXPECT_FALSE(std::filesystem::exists(dir / "pictures-111.raw"));
    EXPECT_FALSE(std::filesystem::exists(dir / "pictures-222.raw"));
    EXPECT_TRUE(std::filesystem::exists(dir / "notes.txt"));
}

// What earlier versions kept in a user's cache goes; anything else there stays.
TEST_F(KeptPictures, TheUsersOldCacheIsCleared)
{
    namespace fs = std::filesystem;
    write("sot/pictures-333.raw", "an old copy");
    write("sot/look-0123456789abcdef.raw", "an old look");
    write("sot/.look-0123456789abcdef.raw.tmp~", "a torn write");
    forgetUserPictureCache(dir / "sot");
    EXPECT_FALSE(fs::exists(dir / "sot")) << "the folder held nothing else";

    write("other/pictures-333.raw", "an old copy");
    write("other/look-notes.txt", "not ours");
    write("other/mine.txt", "not ours");
    forgetUserPictureCache(dir / "other");
    EXPECT_FALSE(fs::exists(dir / "other" / "pictures-333.raw"));
    EXPECT_TRUE(fs::exists(dir / "other" / "look-notes.txt"));
    EXPECT_TRUE(fs::exists(dir / "other" / "mine.txt"));
    // A folder that does not exist must be no error; the call only has to return.
    forgetUserPictureCache(dir / "never-made");
}

} // namespace

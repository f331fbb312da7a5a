/*
 * Checks that the pictures read through a kept copy on disk equal those painted afresh, whatever
 * state the copy is in. The reference list is painted once and shared by the tests. One test
 * damages the copy and expects it to be repaired, another puts older copies beside it and checks
 * which are cleared away.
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
        static const PictureList list = [] {
            PictureList l;
            GetPicturesList(l);
            return l;
        }();
        return list;
    }
    static void expectPainted(const PictureList& list)
    {
        // Differing sizes end this helper here, before the loop could index past the shorter list.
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
    // The exclusive or changes one bit, so the byte is sure to differ whatever it held.
    flipped[whole.size() / 2] = static_cast<char>(flipped[whole.size() / 2] ^ 0x40);
    Text wrongSize = whole;
    wrongSize[8] = 0x41;
    const Text cases[] = {flipped, whole.substr(0, whole.size() - 100), wrongSize, Text("SOTPICS1"), Text()};
    for (const Text& bytes : cases) {
        ASSERT_TRUE(files::writeAtomic(keptPicturesFile(dir), bytes));
        PictureList again;
        GetPicturesListKept(again, dir);
        expectPainted(again);
        // Equality with the first copy also requires painting and writing to give the same bytes
        // each time.
        EXPECT_EQ(files::read(keptPicturesFile(dir)).value(), whole) << "the copy is whole again";
    }
    // A folder that cannot hold the copy still gives the pictures.
    write("file", "x");
    PictureList nowhere;
    // "file" is a plain file, so no folder can be made below it.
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
    // The files were written moments apart, so their ages are set by hand to make clear which one
    // is newest.
    fs::last_write_time(dir / "pictures-111.raw", now - std::chrono::hours(72));
    fs::last_write_time(dir / "pictures-222.raw", now - std::chrono::hours(48));
    fs::last_write_time(dir / "pictures-333.raw", now - std::chrono::hours(24));
    // This one shares only the prefix of a copy and the next only the extension, so the clean-up
    // must look at both.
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

} // namespace

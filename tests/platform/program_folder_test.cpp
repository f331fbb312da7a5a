// Which folder a start of the program works in, and the first-start copy of
// the sample into the user's folder.
#include "platform/program_folder.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as empty text, so a missing copy shows up as a failed
// comparison, not an exception.
std::string contents(const fs::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Lays out the places a start can choose from: a sample, an empty current folder and a user folder
// that is only a path until the program makes it. Nothing comes from the real home or current
// folder, so a test changes places and calls chooseProgramFolder.
class ProgramFolderTest : public TempFolder {
protected:
    void SetUp() override
    {
        TempFolder::SetUp();
        write("sample/Base_U/Алгебра/Дроби/test.txt", "sample test");
        write("sample/Decor/decorU.ini", "[Decor]");
        fs::create_directories(dir / "work");
        places.workingFolder = dir / "work";
        places.userFolder = dir / "home/.local/share/sot";
        places.sampleFolders = {dir / "no-such-share", dir / "sample"};
    }

    ProgramFolderPlaces places;
};

TEST_F(ProgramFolderTest, TheFolderOptionWinsOverAProgramFolderAsCurrentFolder)
{
    // The current folder has a test base too and would be chosen if the option were not looked at
    // first.
    write("work/Base_U/x/y/test.txt", "here");
    write("shared/Base_U/Фізика/Оптика/test.txt", "school's own");
    places.folderOption = dir / "shared";
    const auto choice = chooseProgramFolder(places);
    EXPECT_EQ(choice.folder, dir / "shared");
    EXPECT_TRUE(choice.usable);
    // A school's folder is never mixed with the sample.
    EXPECT_FALSE(fs::exists(dir / "shared/Base_U/Алгебра"));
    EXPECT_FALSE(fs::exists(places.userFolder));
}

TEST_F(ProgramFolderTest, ARelativeFolderOptionIsTakenFromTheCurrentFolder)
{
    write("work/класи/Base_U/x/y/test.txt", "here");
    // Relative to places.workingFolder, which the fixture sets, and not to the folder the test
    // process runs in.
    places.folderOption = "класи";
    EXPECT_EQ(chooseProgramFolder(places).folder, dir / "work/класи");
}

TEST_F(ProgramFolderTest, AFolderOptionThatIsNoFolderStopsTheStart)
{
    write("a-file", "x");
    // A wrong option ends in an unusable choice that names the path, without falling back to the
    // user folder, which must not even be created.
    for (const fs::path& given : {dir / "missing", dir / "a-file"}) {
        places.folderOption = given;
        const auto choice = chooseProgramFolder(places);
        EXPECT_FALSE(choice.usable) << given;
        EXPECT_NE(choice.message.find(given.string()), std::string::npos);
        EXPECT_FALSE(fs::exists(places.userFolder));
    }
}

TEST_F(ProgramFolderTest, AnEmptySharedFolderIsSetUpAsTheSample)
{
    // With nothing in it, the folder is filled from the sample; a shared folder that already has a
    // Base_U stays as it is.
    fs::create_directories(dir / "shared");
    places.folderOption = dir / "shared";
    const auto choice = chooseProgramFolder(places);
    EXPECT_TRUE(choice.usable);
    EXPECT_EQ(contents(dir / "shared/Base_U/Алгебра/Дроби/test.txt"), "sample test");
}

TEST_F(ProgramFolderTest, ACurrentFolderHoldingTheTestBaseIsTheProgramFolder)
{
    // The checkout's build/school, entered before the start, whatever the case of the base name.
    for (const char* base : {"Base_U", "BASE_U"}) {
        // Cleared each round so that only one spelling of the base is there; the user folder holds
        // a base as well and would be the wrong answer.
        fs::remove_all(dir / "work");
        write(fs::path("work") / base / "x/y/test.txt", "here");
        write("home/.local/share/sot/Base_U/a/b/test.txt", "user's");
        EXPECT_EQ(chooseProgramFolder(places).folder, dir / "work") << base;
    }
}

TEST_F(ProgramFolderTest, ElseTheUserFolderIsFilledFromTheSampleOnTheFirstStart)
{
    const auto first = chooseProgramFolder(places);
    EXPECT_EQ(first.folder, places.userFolder);
    EXPECT_TRUE(first.usable);
    EXPECT_EQ(contents(places.userFolder / "Base_U/Алгебра/Дроби/test.txt"), "sample test");
    EXPECT_EQ(contents(places.userFolder / "Decor/decorU.ini"), "[Decor]");
    // Nothing of the copy is left beside it, and the current folder is untouched.
    EXPECT_EQ(std::distance(fs::directory_iterator(places.userFolder.parent_path()), fs::directory_iterator()), 1);
    EXPECT_TRUE(fs::is_empty(dir / "work"));

    // The next start finds the user's own folder and keeps what the user changed there.
    write("home/.local/share/sot/Decor/decorU.ini", "[Decor] changed");
    // Only the file goes and the Base_U folder stays, so the user folder still counts as filled
    // and the newer sample is not copied in.
    fs::remove(places.userFolder / "Base_U/Алгебра/Дроби/test.txt");
    write("sample/Base_U/Алгебра/Нове/test.txt", "a newer sample");
    EXPECT_EQ(chooseProgramFolder(places).folder, places.userFolder);
    EXPECT_EQ(contents(places.userFolder / "Decor/decorU.ini"), "[Decor] changed");
    EXPECT_FALSE(fs::exists(places.userFolder / "Base_U/Алгебра/Нове"));
}

TEST_F(ProgramFolderTest, AUserFolderWithoutATestBaseGetsTheSampleBesideWhatItHolds)
{
    // Decor alone does not count as set up: the sample is copied in, but a file already there is
    // kept.
    write("home/.local/share/sot/Decor/decorU.ini", "[Decor] user's");
    chooseProgramFolder(places);
    EXPECT_EQ(contents(places.userFolder / "Decor/decorU.ini"), "[Decor] user's");
    EXPECT_EQ(contents(places.userFolder / "Base_U/Алгебра/Дроби/test.txt"), "sample test");
}

TEST_F(ProgramFolderTest, TheFirstSampleFoundIsCopiedAndAFolderWithoutTestBaseIsNoSample)
{
    write("installed/Base_U/Інстальований/Тест/test.txt", "installed");
    write("no-base/Decor/decorU.ini", "[Decor]");
    // no-base is passed over for lack of a Base_U, installed is taken and sample is left alone.
    // Samples are not merged, so not even the Decor of no-base arrives.
    places.sampleFolders = {dir / "no-base", dir / "installed", dir / "sample"};
    chooseProgramFolder(places);
    EXPECT_TRUE(fs::exists(places.userFolder / "Base_U/Інстальований/Тест/test.txt"));
    EXPECT_FALSE(fs::exists(places.userFolder / "Base_U/Алгебра"));
    EXPECT_FALSE(fs::exists(places.userFolder / "Decor"));
}

TEST_F(ProgramFolderTest, WithoutAnySampleTheUserFolderStartsEmptyAndSaysSo)
{
    places.sampleFolders = {dir / "no-such-share"};
    const auto choice = chooseProgramFolder(places);
    EXPECT_EQ(choice.folder, places.userFolder);
    EXPECT_TRUE(choice.usable);
    EXPECT_TRUE(fs::is_directory(places.userFolder));
    EXPECT_FALSE(choice.message.empty());
}

TEST(UserProgramFolder, FollowsTheDataHomeOfTheEnvironment)
{
    struct Case {
        const char* xdg;
        const char* home;
        fs::path expected;
    };
    // Only an absolute data home counts; unset, empty and relative ones all give .local/share
    // under the home folder.
    const Case cases[] = {
        {"/data/ana", "/home/ana", "/data/ana/sot"},
        {nullptr, "/home/ana", "/home/ana/.local/share/sot"},
        {"", "/home/ana", "/home/ana/.local/share/sot"},
        {"relative/data", "/home/ana", "/home/ana/.local/share/sot"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(userProgramFolder(c.xdg, c.home), c.expected) << (c.xdg ? c.xdg : "(unset)");
}

TEST(SampleFolders, InstalledSampleFirstThenTheBuildsOwn)
{
    // Both folders hang on the parent of the program's folder: for /usr/bin that is /usr, giving
    // share/sot/school and then school.
    EXPECT_EQ(sampleFoldersFor("/usr/bin"), (std::vector<fs::path>{"/usr/share/sot/school", "/usr/school"}));
    EXPECT_EQ(sampleFoldersFor("/src/build/bin").back(), fs::path("/src/build/school"));
}

TEST(SampleFolders, ThePicturesComeWithTheInstallationOrTheBuild)
{
    EXPECT_EQ(shippedPictureFoldersFor("/usr/bin"), (std::vector<fs::path>{"/usr/lib/sot/pictures", "/usr/pictures"}));
    EXPECT_EQ(shippedPictureFoldersFor("/src/build/bin").back(), fs::path("/src/build/pictures"));
}

// The look is kept in the program folder's Decor, found as the program finds
// it, so that every account working there shares it.
TEST_F(ProgramFolderTest, TheLookIsKeptInTheProgramFoldersDecor)
{
    const fs::path folder = dir / "school";
    fs::create_directories(folder / "decor");
    EXPECT_FALSE(onNetworkFileSystem(folder));
    // An existing decor is used in its own spelling, a missing one is named Decor without being
    // needed on disk, and an empty folder gives an empty path instead of one relative to the
    // current folder.
    EXPECT_EQ(keptLookFolder(folder), folder / "decor" / "cache");
    EXPECT_EQ(keptLookFolder(dir / "fresh"), dir / "fresh" / "Decor" / "cache");
    EXPECT_EQ(keptLookFolder({}), fs::path());
}

} // namespace

/*
 * Gives each test its own folder, made before it runs and deleted afterwards.
 */
#include "support/temp_folder.h"
#include <fstream>
#include <unistd.h>

std::filesystem::path makeTempFolder(const std::string& tag)
{
    // The process id separates test programs running at once, the counter the calls within one.
    static int counter = 0;
    const auto dir = std::filesystem::temp_directory_path() /
                     ("sot-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    // Process ids come round again, so leftovers under the same name go first.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

void TempFolder::SetUp()
{
    dir = makeTempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
}

void TempFolder::TearDown()
{
    // With an error code, a failed removal does not throw.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

std::filesystem::path TempFolder::write(const std::filesystem::path& relative, const std::string& bytes) const
{
    const auto path = dir / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

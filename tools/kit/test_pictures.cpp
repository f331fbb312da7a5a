/*
 * Copies the pictures of a test whose names fit its number of tasks from one folder to another and
 * gathers the names that failed.
 */
#include "kit/test_pictures.h"
#include "core/files.h"

#include <cctype>

namespace kit {
namespace {

// D<n>.bmp or P<n>-<k>.bmp with n a task of the test.
bool isTestPicture(const std::string& name, int tasks)
{
    if (name.size() < 6 || (name[0] != 'D' && name[0] != 'P') || name.compare(name.size() - 4, 4, ".bmp") != 0) return false;
    std::size_t i = 1;
    // The loop below stops once n passes tasks, so a long run of digits cannot overflow: with 12
    // tasks, D130.bmp stops at 13 and is refused.
    int n = 0;
    while (i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])) && n <= tasks) n = n * 10 + (name[i++] - '0');
    if (i == 1 || n < 1 || n > tasks) return false;
    if (name[0] == 'D') return i == name.size() - 4;
    if (name[i] != '-') return false;
    const std::size_t digits = ++i;
    while (i < name.size() && std::isdigit(static_cast<unsigned char>(name[i]))) ++i;
    return i > digits && i == name.size() - 4;
}

} // namespace

std::vector<std::string> copyTestPictures(const std::filesystem::path& sourceFolder,
                                          const std::filesystem::path& testFolder, int tasks)
{
    std::vector<std::string> failed;
    std::error_code ec;
    if (std::filesystem::equivalent(sourceFolder, testFolder, ec)) return failed;
    for (const auto& entry : std::filesystem::directory_iterator(sourceFolder, ec)) {
        const std::string name = entry.path().filename().string();
        if (!isTestPicture(name, tasks)) continue;
        const auto bytes = files::read(entry.path(), files::ReadRules{fileLimits::kAnyFile, false});
        // A failed read or write records the name and the loop goes on, so one bad picture does
        // not hold back the rest.
        if (!bytes || !files::writeAtomic(testFolder / name, *bytes)) failed.push_back(name);
    }
    return failed;
}

} // namespace kit

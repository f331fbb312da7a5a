// The pictures of a test kept beside its source (as `import` writes them):
// a task's attachment D<n>.bmp and the pictures P<n>-<k>.bmp its texts name.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace kit {

// Copies them from the source's folder into the test folder (nothing when
// both are one folder); the names that could not be copied.
std::vector<std::string> copyTestPictures(const std::filesystem::path& sourceFolder,
                                          const std::filesystem::path& testFolder, int tasks);

} // namespace kit

// Sizes beyond which a file is not what it claims to be. Each lies far above
// anything a teacher or a run ever writes, so only a damaged or planted file
// meets it, and it is refused at once instead of being read whole.
#pragma once
#include <cstddef>

namespace fileLimits {

// test.txt: sixty tasks of thirteen texts each stay under a few hundred kilobytes.
inline constexpr std::size_t kTestFile = 8u << 20;
// Config.ini, decorU.ini, install.ini: a few dozen lines.
inline constexpr std::size_t kSettingsFile = 64u << 10;
// An interactive result file: the test's texts once more, with the answers.
inline constexpr std::size_t kResultFile = 8u << 20;
// Small text files beside a test or a set (user.txt, notes, attachments).
inline constexpr std::size_t kSmallText = 1u << 20;
// Monitoring and general results files grow by one group per run for years.
inline constexpr std::size_t kRecordFile = 1u << 30;
// Anything else the program or the kit reads whole.
inline constexpr std::size_t kAnyFile = 64u << 20;

} // namespace fileLimits

// Test sets on disk: the base folder "Base_U" holds sets, a set holds tests,
// a test is a folder with "test.txt". Names are UTF-8 as the disk gives them.
#pragma once
#include "core/text.h"
#include <filesystem>
#include <string>
#include <vector>

constexpr const char* kBaseFolderName = "Base_U";
constexpr int kMaxListedTests = 20;
constexpr int kMaxListedResults = 59;

std::filesystem::path baseFolder(const std::filesystem::path& programFolder);

// Entries of the base folder whose name has no extension and does not begin with ".".
std::vector<std::string> listSets(const std::filesystem::path& base);
// The last set in listing order, or empty when there is none.
std::string defaultSet(const std::filesystem::path& base);
// The first 20 test folders of a set.
std::vector<std::string> listTests(const std::filesystem::path& setFolder);

// Menu captions: a single "&" marks a hot key and is dropped, "&&" stands for "&".
std::string removeHotkeyMarks(std::string_view caption);
std::string menuCaptionFor(std::string_view name);

struct ResultList {
    int count = 0;                   // "*.rez" files, at most 59 counted
    std::vector<std::string> names;  // the first four characters of each
};
ResultList countResults(const std::filesystem::path& testFolder);

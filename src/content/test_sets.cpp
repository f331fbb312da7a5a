/*
 * Finds the sets, tests and result files on disk and converts names to and from menu captions,
 * keeping no state between calls.
 */
#include "content/test_sets.h"
#include "core/files.h"

#include <algorithm>

std::filesystem::path baseFolder(const std::filesystem::path& programFolder)
{
    return programFolder / kBaseFolderName;
}

// Folders with a dot in their name are not sets. The order of files::subfolders is kept, and
// defaultSet relies on it by taking the last.
std::vector<std::string> listSets(const std::filesystem::path& base)
{
    std::vector<std::string> sets;
    for (const auto& name : files::subfolders(base))
        if (name.find('.') == std::string::npos) sets.push_back(name);
    return sets;
}

std::string defaultSet(const std::filesystem::path& base)
{
    const auto sets = listSets(base);
    return sets.empty() ? std::string() : sets.back();
}

std::vector<std::string> listTests(const std::filesystem::path& setFolder)
{
    auto tests = files::subfolders(setFolder);
    if (tests.size() > kMaxListedTests) tests.resize(kMaxListedTests);
    return tests;
}

// Undoes menuCaptionFor: "&&" becomes "&" and a single "&" is dropped, so "R&&D &test" gives "R&D
// test".
std::string removeHotkeyMarks(std::string_view caption)
{
    std::string out;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] != '&') {
            out.push_back(caption[i]);
        } else if (i + 1 < caption.size() && caption[i + 1] == '&') {
            out.push_back('&');
            ++i;
        }
    }
    return out;
}

std::string menuCaptionFor(std::string_view name)
{
    std::string out;
    for (char c : name) {
        out.push_back(c);
        if (c == '&') out.push_back('&');
    }
    return out;
}

ResultList countResults(const std::filesystem::path& testFolder)
{
    ResultList list;
    for (const auto& name : files::regularFiles(testFolder)) {
        // The length test comes first because size() - 4 would wrap around for shorter names.
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".rez") != 0) continue;
        // Stopping here keeps count within the limit and equal to the number of names.
        if (list.count >= kMaxListedResults) break;
        ++list.count;
        list.names.push_back(name.substr(0, 4));
    }
    return list;
}

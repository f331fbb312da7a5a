// The program folder: where the test base, the appearance, the class lists
// and the results of this start live. In order of precedence:
//   1. the folder given with --folder (a school's shared folder);
//   2. the current folder, when it is a program folder (it holds the test
//      base), as in a checkout's build/school or a school's own folder;
//   3. the user's data folder, filled from the installed sample the first
//      time it holds no test base.
// The choice is plain C++ over the places it is given, so that tests can
// lay the places out in a temporary folder.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct ProgramFolderPlaces {
    std::optional<std::filesystem::path> folderOption; // --folder DIR
    std::filesystem::path workingFolder;
    std::filesystem::path userFolder;                  // see userProgramFolder
    std::vector<std::filesystem::path> sampleFolders;  // first existing one wins
};

struct ProgramFolderChoice {
    std::filesystem::path folder;
    bool usable = true;  // false: the program must not start (a missing --folder)
    std::string message; // what went wrong or what was done, for the error output; empty when nothing
};

ProgramFolderChoice chooseProgramFolder(const ProgramFolderPlaces& places);

// The user's own program folder: $XDG_DATA_HOME/sot, else ~/.local/share/sot.
// xdgDataHome and home are the environment's values (null when unset).
std::filesystem::path userProgramFolder(const char* xdgDataHome, const char* home);

// Where a program in binFolder finds its sample installation: installed
// beside it under share/, or laid out by the build beside bin/.
std::vector<std::filesystem::path> sampleFoldersFor(const std::filesystem::path& binFolder);

// Where a program in binFolder finds the picture list shipped with it:
// installed beside it under lib/sot, or painted by the build beside bin/.
std::vector<std::filesystem::path> shippedPictureFoldersFor(const std::filesystem::path& binFolder);

// Where the look of the main screen is kept between starts: the folder
// "cache" of the program folder's Decor, so that every account working in
// the folder shares it and nothing is written beside it. None on a network
// file system, where reading a kept look takes longer than building it.
std::filesystem::path keptLookFolder(const std::filesystem::path& programFolder);
// Whether folder lies on a file system of another computer (NFS, SMB, ...).
bool onNetworkFileSystem(const std::filesystem::path& folder);

// Whether folder is a program folder: it holds the test base.
bool holdsTestBase(const std::filesystem::path& folder);

// Copies the sample into folder without replacing anything already there.
// A folder that did not exist appears whole or not at all.
bool fillFromSample(const std::filesystem::path& folder, const std::filesystem::path& sample, std::string* fault);

// The program folder: the current folder at start-up. All data of the
// installation lies beside it.
#pragma once
#include <filesystem>

std::filesystem::path programFolderAtStartup();

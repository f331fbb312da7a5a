// The background pictures of the installation: Windows bitmaps in
// "Decor/Fon1" (program backgrounds) and "Decor/Fon2" (question and answers
// backgrounds), named by the file name without its extension.
#pragma once
#include "core/text.h"

#include <QImage>

#include <filesystem>
#include <vector>

struct BackgroundFolders {
    std::filesystem::path programBackgrounds; // "Fon1"; empty: none
    std::filesystem::path panelBackgrounds;   // "Fon2"; empty: none
};

// "Decor/Fon1" and "Decor/Fon2" of the program folder, in any letter case.
BackgroundFolders backgroundFolders(const std::filesystem::path& programFolder);

// The names (cp1251) of the ".bmp" files of a folder, in reading order; a
// name the code page cannot hold is left out, as no settings file could keep it.
std::vector<Text> backgroundNames(const std::filesystem::path& folder);

// The picture of that name, or a null picture when the folder has no such
// file or the file is no readable bitmap.
QImage loadBackgroundPicture(const std::filesystem::path& folder, const Text& name);

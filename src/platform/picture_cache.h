// The picture list kept between starts: painting its seven pictures takes
// longer than any other step of the start, and they come out the same on
// every start of the same build. The kept copy is checked whole; anything
// wrong with it (missing, torn, another build's, damaged) paints them afresh.
#pragma once
#include "platform/picture_library.h"

#include <filesystem>
#include <vector>

// The list from the copy in folder, or painted and then kept there. An
// empty folder keeps nothing. The build writes the installation's copy so.
void GetPicturesListKept(PictureList& list, const std::filesystem::path& folder);

// The list from the copy shipped with the program: the first whole copy of
// this build in folders, read by every account and never written. Without
// one the pictures are painted afresh, in memory.
void GetPicturesListShipped(PictureList& list, const std::vector<std::filesystem::path>& folders);

// Removes the copies of every build but this one from folder (the build's
// own folder holds this build's alone).
void forgetOtherPictureLists(const std::filesystem::path& folder);

// Removes what earlier versions kept in the user's cache folder (the
// picture list and the looks), and the folder when nothing else is in it.
void forgetUserPictureCache(const std::filesystem::path& folder);

// The file of this build's copy in folder.
std::filesystem::path keptPicturesFile(const std::filesystem::path& folder);

// The picture list kept between starts: painting its seven pictures takes
// longer than any other step of the start, and they come out the same on
// every start of the same build. The kept copy is checked whole; anything
// wrong with it (missing, torn, another build's, damaged) paints them afresh.
#pragma once
#include "platform/picture_library.h"

#include <filesystem>

// The list from the copy in folder, or painted and then kept there. An
// empty folder keeps nothing.
void GetPicturesListKept(PictureList& list, const std::filesystem::path& folder);

// The file of this build's copy in folder.
std::filesystem::path keptPicturesFile(const std::filesystem::path& folder);

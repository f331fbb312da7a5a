// The Qt part of importing: Moodle XML read with Qt's stream reader, and
// pictures of any common kind turned into the Windows bitmaps a test shows.
#pragma once
#include "kit/quiz_import.h"

namespace kit {

bool readMoodleXml(std::string_view utf8, QuizFile* out, QuizFault* fault);
std::optional<std::string> bitmapFromPicture(const std::string& bytes);

// The readers of the kit built with Qt.
QuizReaders qtQuizReaders();

} // namespace kit

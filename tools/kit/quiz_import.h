// sot-kit import: a quiz file of GIFT, Aiken or Moodle XML written as our
// test source, its pictures beside it with the names the test folder gives
// them; every question that has no task of ours is named on the error
// output with its line and the reason.
#pragma once
#include "kit/quiz_file.h"
#include "kit/verb_args.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kit {

enum class QuizFormat { Gift, Aiken, MoodleXml };

std::optional<QuizFormat> quizFormatNamed(std::string_view name);
// The format a file is written in, from its name and its first bytes.
QuizFormat guessQuizFormat(const std::filesystem::path& file, std::string_view bytes);

// What a kit built with Qt adds: the XML reader and the decoding of
// pictures that are not Windows bitmaps.
struct QuizReaders {
    bool (*moodleXml)(std::string_view utf8, QuizFile* out, QuizFault* fault) = nullptr;
    std::optional<std::string> (*toBitmap)(const std::string& bytes) = nullptr;
};

struct QuizReport {
    int line = 0, number = 0;
    std::string name, message;
};

struct ImportedTest {
    std::string source;                                        // UTF-8
    std::vector<std::pair<std::string, std::string>> pictures; // file name in the test folder, bitmap bytes
    std::vector<QuizReport> skipped, notes;
    int tasks = 0;
};

ImportedTest assembleTest(const QuizFile& quiz, const std::string& fallbackTitle, const std::string& origin,
                          const QuizReaders& readers);

// The largest quiz file read: a test of sixty questions with its pictures
// stays far below it.
inline constexpr std::size_t kMaxQuizFile = 32u << 20;

// import FILE OUT_SOURCE [--format gift|aiken|moodle-xml]: 0 when every
// question became a task, 3 when some were skipped, 1 when nothing was written.
int importVerb(const Args& args, std::FILE* out, std::FILE* err, const QuizReaders& readers);
int importPlainVerb(const Args& args, std::FILE* out, std::FILE* err);

} // namespace kit

// sot-kit import: a quiz file of GIFT, Aiken or Moodle XML written as our
// test sources, their pictures beside them with the names the test folder
// gives them; every question that has no task of ours is named on the error
// output with its line and the reason. A file of more than sixty questions
// becomes several tests: one per category, at most sixty tasks each.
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

struct ImportOptions {
    // Characters Windows-1251 has not are written in their nearest form
    // (é as e) instead of leaving their questions out.
    bool replaceUnencodable = false;
    // The file as read, to name the places of such characters.
    std::string_view fileText;
};

struct QuizReport {
    int line = 0, number = 0;
    std::string name, message;
};

struct ImportedTest {
    std::string title;                                         // our mark-up
    std::string source;                                        // UTF-8
    std::vector<std::pair<std::string, std::string>> pictures; // file name in the test folder, bitmap bytes
    std::vector<QuizReport> skipped, notes;
    int tasks = 0;
};

// The tests a quiz file gives: one, or one per category (in parts of at
// most sixty tasks) when it holds more tasks than a test. A test that would
// hold no task at all is left out; its questions are still reported.
std::vector<ImportedTest> assembleTests(const QuizFile& quiz, const std::string& fallbackTitle, const std::string& origin,
                                        const QuizReaders& readers, const ImportOptions& options);

// The largest quiz file read: a test of sixty questions with its pictures
// stays far below it.
inline constexpr std::size_t kMaxQuizFile = 32u << 20;

// The text of a GIFT or Aiken file as UTF-8: a byte order mark dropped,
// UTF-16 converted, and a file that is not UTF-8 read as Windows-1251.
// *legacy says whether it was.
std::string quizText(std::string_view bytes, bool* legacy);

// import FILE OUT_SOURCE [--format gift|aiken|moodle-xml] [--replace-unencodable]:
// 0 when every question became a task, 3 when some were skipped, 1 when
// nothing was written.
int importVerb(const Args& args, std::FILE* out, std::FILE* err, const QuizReaders& readers);
int importPlainVerb(const Args& args, std::FILE* out, std::FILE* err);

} // namespace kit

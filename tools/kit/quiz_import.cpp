/*
 * Carries a quiz file through to written test sources and reports skipped questions and notes on
 * the error stream. importVerb drives the path: it reads the bytes under a size limit, settles the
 * format, decodes GIFT and Aiken to UTF-8, calls the format's reader and has the result assembled
 * into tests. Nothing is written before parsing has succeeded and at least one test holds a task.
 * Moodle XML needs a reader function passed in by the caller.
 */
#include "kit/quiz_import.h"
#include "core/cp1251.h"
#include "core/files.h"
#include "kit/markup_signs.h"

#include <algorithm>
#include <cctype>

namespace kit {
namespace {

const char* formatCaption(QuizFormat f)
{
    switch (f) {
    case QuizFormat::Gift: return "GIFT";
    case QuizFormat::Aiken: return "Aiken";
    case QuizFormat::MoodleXml: return "Moodle XML";
    }
    return "";
}

bool validUtf8(std::string_view s)
{
    // 0xFFFD from nextCodePoint is taken as the sign of a malformed sequence; quizText then reads
    // the bytes as Windows-1251.
    for (std::size_t i = 0; i < s.size();)
        if (nextCodePoint(s, i) == 0xFFFD) return false;
    return true;
}

std::string fromUtf16(std::string_view bytes, bool bigEndian)
{
    std::string out;
    // Bytes are taken in pairs, and a single byte left at the end is dropped.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto unit = [&](std::size_t at) {
            const auto a = static_cast<unsigned char>(bytes[at]), b = static_cast<unsigned char>(bytes[at + 1]);
            return static_cast<char32_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
        };
        char32_t c = unit(i);
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size()) {
            const char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                // Joins a surrogate pair into one character: 0xD83D and 0xDE00 give 0x10000 +
                // (0x3D << 10) + 0x200 = 0x1F600. The extra step of i keeps the low half from
                // being read again.
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        cp1251::appendUtf8(out, c);
    }
    return out;
}

// Where a test of several goes: beside the others, or in a folder of its own
// when the tests have pictures (each names its own D1.bmp).
std::filesystem::path partPath(const std::filesystem::path& target, int part, bool folders)
{
    // For "dir/quiz.txt" and part 2 this gives "dir/quiz-2.txt", or "dir/quiz-2/quiz-2.txt" with
    // folders.
    const std::string name = target.stem().string() + "-" + std::to_string(part);
    const std::filesystem::path folder = target.parent_path();
    return folders ? folder / name / (name + target.extension().string()) : folder / (name + target.extension().string());
}

bool writeTest(const ImportedTest& test, const std::filesystem::path& target, std::FILE* err)
{
    const std::filesystem::path folder = target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    std::error_code ec;
    // An error here is not reported by itself; the result of each write below decides.
    std::filesystem::create_directories(folder, ec);
    // Pictures go before the source, so when one of them fails the source is not written.
    for (const auto& [name, bytes] : test.pictures)
        if (!files::writeAtomic(folder / name, bytes)) {
            std::fprintf(err, "%s: cannot be written\n", (folder / name).c_str());
            return false;
        }
    if (!files::writeAtomic(target, test.source)) {
        std::fprintf(err, "%s: cannot be written\n", target.c_str());
        return false;
    }
    return true;
}

std::string plainTitle(const std::string& markup)
{
    std::string s;
    for (std::size_t i = 0; i < markup.size();) {
        const std::size_t at = i;
        const char32_t c = nextCodePoint(markup, i);
        // Drops the escape sign but keeps what it escapes, unless it is the last character; the
        // bold, italic and underline toggles go as well. "¤Acids¤ `#1" becomes "Acids #1".
        if (c == U'`' && i < markup.size()) continue;
        if (c == U'¤' || c == U'џ' || c == U'ў') continue;
        s.append(markup, at, i - at);
    }
    return s;
}

} // namespace

std::optional<QuizFormat> quizFormatNamed(std::string_view name)
{
    if (name == "gift") return QuizFormat::Gift;
    if (name == "aiken") return QuizFormat::Aiken;
    if (name == "moodle-xml") return QuizFormat::MoodleXml;
    return std::nullopt;
}

QuizFormat guessQuizFormat(const std::filesystem::path& file, std::string_view bytes)
{
    std::string ext = file.extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The byte order mark and leading blanks are passed over so that the first real character can
    // be tested. In an empty file `at` equals the size, where substr gives an empty view.
    std::size_t at = bytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at]))) ++at;
    // A leading "<" outweighs the extension, even ".gift".
    if (ext == ".xml" || bytes.substr(at, 1) == "<") return QuizFormat::MoodleXml;
    if (ext == ".gift") return QuizFormat::Gift;
    // An Aiken file answers every question on an "ANSWER:" line and has no braces.
    for (std::size_t line = 0; line < bytes.size();) {
        if (bytes.substr(line, 7) == "ANSWER:" && bytes.find('{') == std::string_view::npos) return QuizFormat::Aiken;
        const auto next = bytes.find_first_of("\r\n", line);
        if (next == std::string_view::npos) break;
        line = next + 1;
    }
    return QuizFormat::Gift;
}

std::string quizText(std::string_view bytes, bool* legacy)
{
    *legacy = false;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return std::string(bytes.substr(3));
    // The UTF-16 marks must be tested before validUtf8: their bytes are not valid UTF-8, and the
    // file would be taken for Windows-1251.
    if (bytes.substr(0, 2) == "\xFF\xFE") return fromUtf16(bytes.substr(2), false);
    if (bytes.substr(0, 2) == "\xFE\xFF") return fromUtf16(bytes.substr(2), true);
    if (validUtf8(bytes)) return std::string(bytes);
    *legacy = true;
    return cp1251::toUtf8(bytes);
}

int importVerb(const Args& args, std::FILE* out, std::FILE* err, const QuizReaders& readers)
{
    const char* usage = "usage: sot-kit import FILE OUT_SOURCE [--format gift|aiken|moodle-xml] [--replace-unencodable]\n";
    if (args.size() < 2) {
        std::fprintf(err, "%s", usage);
        return 2;
    }
    const std::filesystem::path file = args[0], target = args[1];
    std::optional<QuizFormat> format;
    ImportOptions options;
    for (std::size_t i = 2; i < args.size(); ++i) {
        // The assignment is part of the test: an unknown format name leaves `format` empty and
        // falls through to the error below.
        if (args[i] == "--format" && i + 1 < args.size() && (format = quizFormatNamed(args[i + 1]))) {
            ++i;
            continue;
        }
        if (args[i] == "--replace-unencodable") {
            options.replaceUnencodable = true;
            continue;
        }
        std::fprintf(err, "import: unknown option %s\n%s", args[i].c_str(), usage);
        return 2;
    }
    const files::FileRead read = files::readFile(file, files::ReadRules{kMaxQuizFile, true});
    if (!read) {
        if (read.fault == files::ReadFault::TooLarge)
            std::fprintf(err, "%s: larger than any quiz file (over %zu MB); nothing written\n", file.c_str(), kMaxQuizFile >> 20);
        else
            std::fprintf(err, "%s: cannot be read; nothing written\n", file.c_str());
        return 1;
    }
    if (!format) format = guessQuizFormat(file, read.bytes);
    QuizFile quiz;
    QuizFault fault;
    bool parsed = false;
    bool legacy = false;
    std::string text;
    switch (*format) {
    case QuizFormat::Gift:
    case QuizFormat::Aiken:
        text = quizText(read.bytes, &legacy);
        parsed = *format == QuizFormat::Gift ? readGift(text, &quiz, &fault) : readAiken(text, &quiz, &fault);
        break;
    case QuizFormat::MoodleXml:
        if (!readers.moodleXml) {
            std::fprintf(err, "%s: Moodle XML is read only by the kit built with Qt; nothing written\n", file.c_str());
            return 1;
        }
        text = read.bytes;
        parsed = readers.moodleXml(read.bytes, &quiz, &fault);
        break;
    }
    if (!parsed) {
        std::fprintf(err, "%s:%d: %s; nothing written\n", file.c_str(), fault.line, fault.message.c_str());
        return 1;
    }
    if (legacy) std::fprintf(err, "%s: note: the file is not UTF-8; it is read as Windows-1251\n", file.c_str());
    // fileText is a view, so `text` must stay alive and unchanged until assembleTests returns. For
    // Moodle XML it holds the bytes as read.
    options.fileText = text;
    std::vector<ImportedTest> tests =
        assembleTests(quiz, file.stem().string(), file.filename().string() + " (" + formatCaption(*format) + ")", readers, options);

    std::vector<QuizReport> skipped, notes;
    // Reports are gathered before tests without tasks are erased below, otherwise the questions of
    // those tests would go unnamed.
    for (const auto& t : tests) {
        skipped.insert(skipped.end(), t.skipped.begin(), t.skipped.end());
        notes.insert(notes.end(), t.notes.begin(), t.notes.end());
    }
    const auto byQuestion = [](const QuizReport& a, const QuizReport& b) { return a.number < b.number; };
    // Tests may hold questions out of file order, so the reports are sorted by number. The sort is
    // stable and keeps several reports on one question in their order; notes numbered 0 concern
    // the whole file and come first.
    std::stable_sort(skipped.begin(), skipped.end(), byQuestion);
    std::stable_sort(notes.begin(), notes.end(), byQuestion);
    for (const auto& s : skipped)
        std::fprintf(err, "%s:%d: question %d%s skipped: %s\n", file.c_str(), s.line, s.number,
                     s.name.empty() ? "" : (" \"" + s.name + "\"").c_str(), s.message.c_str());
    for (const auto& s : notes) {
        if (s.number == 0) std::fprintf(err, "%s: note: %s\n", file.c_str(), s.message.c_str());
        else std::fprintf(err, "%s:%d: question %d: note: %s\n", file.c_str(), s.line, s.number, s.message.c_str());
    }
    tests.erase(std::remove_if(tests.begin(), tests.end(), [](const ImportedTest& t) { return t.tasks == 0; }), tests.end());
    if (tests.empty()) {
        std::fprintf(err, "%s: no question becomes a task of ours; nothing written\n", file.c_str());
        return 1;
    }
    // Folders are needed only when there are several tests and one of them has pictures. All tests
    // then get a folder, also those without pictures.
    const bool folders = tests.size() > 1 && std::any_of(tests.begin(), tests.end(), [](const ImportedTest& t) { return !t.pictures.empty(); });
    for (std::size_t k = 0; k < tests.size(); ++k) {
        const ImportedTest& t = tests[k];
        const std::filesystem::path path = tests.size() == 1 ? target : partPath(target, static_cast<int>(k + 1), folders);
        // A failed write ends the run at once; tests written before it stay on disk.
        if (!writeTest(t, path, err)) return 1;
        std::fprintf(out, "%s: %d tasks, %zu questions skipped, %zu pictures%s\n", path.c_str(), t.tasks, t.skipped.size(),
                     t.pictures.size(), tests.size() == 1 ? "" : (", title \"" + plainTitle(t.title) + "\"").c_str());
    }
    return skipped.empty() ? 0 : 3;
}

// With empty readers, importVerb refuses Moodle XML with a message and returns 1.
int importPlainVerb(const Args& args, std::FILE* out, std::FILE* err) { return importVerb(args, out, err, QuizReaders{}); }

} // namespace kit

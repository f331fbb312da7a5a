#include "kit/quiz_import.h"
#include "core/files.h"
#include "core/random.h"
#include "formats/test_file.h"
#include "kit/test_source.h"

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

// Why the fragment of one task would not compile, or nothing.
std::optional<std::string> taskFault(const std::string& fragment)
{
    TestSource parsed;
    SourceError error;
    if (!parseSource("title: t\n" + fragment, &parsed, &error)) return error.message;
    Random random(1);
    Text bytes;
    WriteProblem problem;
    if (!writeTestFile(parsed.title, parsed.tasks, random, &bytes, &problem)) return problem.reason;
    return std::nullopt;
}

bool titleCompiles(const std::string& title)
{
    TestSource parsed;
    SourceError error;
    return !title.empty() && title.find('\n') == std::string::npos && parseSource("title: " + title + "\n", &parsed, &error);
}

std::string comment(std::string text)
{
    std::replace(text.begin(), text.end(), '\n', ' ');
    return "# " + text + "\n";
}

void replaceAll(std::string& s, const std::string& what, const std::string& with)
{
    for (std::size_t at = 0; (at = s.find(what, at)) != std::string::npos; at += with.size()) s.replace(at, what.size(), with);
}

std::optional<std::string> bitmapOf(const QuizPicture& picture, const QuizReaders& readers)
{
    if (picture.bytes.size() > 2 && picture.bytes.compare(0, 2, "BM") == 0) return picture.bytes;
    if (readers.toBitmap) return readers.toBitmap(picture.bytes);
    return std::nullopt;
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
    std::size_t at = bytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at]))) ++at;
    if (ext == ".xml" || bytes.substr(at, 1) == "<") return QuizFormat::MoodleXml;
    if (ext == ".gift") return QuizFormat::Gift;
    // An Aiken file answers every question on an "ANSWER:" line and has no braces.
    for (std::size_t line = 0; line < bytes.size();) {
        if (bytes.substr(line, 7) == "ANSWER:" && bytes.find('{') == std::string_view::npos) return QuizFormat::Aiken;
        const auto next = bytes.find('\n', line);
        if (next == std::string_view::npos) break;
        line = next + 1;
    }
    return QuizFormat::Gift;
}

ImportedTest assembleTest(const QuizFile& quiz, const std::string& fallbackTitle, const std::string& origin,
                          const QuizReaders& readers)
{
    ImportedTest test;
    std::string title = titleCompiles(quiz.title) ? quiz.title : fallbackTitle;
    if (!titleCompiles(title)) title = "Імпортований тест";
    test.source = comment("Imported from " + origin + " by sot-kit import.") + "title: " + title + "\n";
    for (const QuizQuestion& q : quiz.questions) {
        const std::string where = "line " + std::to_string(q.line) + ", question " + std::to_string(q.number) +
                                  (q.name.empty() ? "" : " \"" + q.name + "\"");
        auto skip = [&](const std::string& reason) {
            test.skipped.push_back({q.line, q.number, q.name, reason});
            test.source += "\n" + comment("Skipped (" + where + "): " + reason);
        };
        if (!q.task) {
            skip(q.skipped);
            continue;
        }
        if (test.tasks == kMaxTasks) {
            skip("a test holds at most 60 tasks");
            continue;
        }
        std::string fragment = sourceOfTask(*q.task);
        if (const auto fault = taskFault(fragment)) {
            skip("it breaks a rule of our tasks: " + *fault);
            continue;
        }
        const int n = ++test.tasks;
        std::vector<std::string> notes = q.notes;
        bool attached = false;
        for (const QuizPicture& picture : q.pictures) {
            const auto bitmap = bitmapOf(picture, readers);
            if (picture.variant == 0 && attached) {
                notes.push_back("the question shows one picture: \"" + picture.name + "\" is left out");
                continue;
            }
            const std::string name = picture.variant == 0 ? "D" + std::to_string(n) + ".bmp"
                                                          : "P" + std::to_string(n) + "-" + std::to_string(picture.variant) + ".bmp";
            if (!bitmap) {
                notes.push_back("the picture \"" + picture.name + "\" could not be read as a picture and is left out");
                if (picture.variant != 0) replaceAll(fragment, picturePlaceholder(picture.variant), picture.name);
                continue;
            }
            attached = attached || picture.variant == 0;
            if (picture.variant != 0) replaceAll(fragment, picturePlaceholder(picture.variant), name);
            else notes.push_back("its picture is the task's attachment " + name);
            test.pictures.push_back({name, *bitmap});
        }
        test.source += "\n" + comment("Task " + std::to_string(n) + " from " + where);
        for (const auto& note : notes) {
            test.notes.push_back({q.line, q.number, q.name, note});
            test.source += comment("Note: " + note);
        }
        test.source += fragment;
    }
    return test;
}

int importVerb(const Args& args, std::FILE* out, std::FILE* err, const QuizReaders& readers)
{
    if (args.size() < 2) {
        std::fprintf(err, "usage: sot-kit import FILE OUT_SOURCE [--format gift|aiken|moodle-xml]\n");
        return 2;
    }
    const std::filesystem::path file = args[0], target = args[1];
    std::optional<QuizFormat> format;
    for (std::size_t i = 2; i < args.size(); ++i) {
        if (args[i] == "--format" && i + 1 < args.size() && (format = quizFormatNamed(args[i + 1]))) {
            ++i;
            continue;
        }
        std::fprintf(err, "import: unknown option %s (--format gift|aiken|moodle-xml)\n", args[i].c_str());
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
    switch (*format) {
    case QuizFormat::Gift: parsed = readGift(read.bytes, &quiz, &fault); break;
    case QuizFormat::Aiken: parsed = readAiken(read.bytes, &quiz, &fault); break;
    case QuizFormat::MoodleXml:
        if (!readers.moodleXml) {
            std::fprintf(err, "%s: Moodle XML is read only by the kit built with Qt; nothing written\n", file.c_str());
            return 1;
        }
        parsed = readers.moodleXml(read.bytes, &quiz, &fault);
        break;
    }
    if (!parsed) {
        std::fprintf(err, "%s:%d: %s; nothing written\n", file.c_str(), fault.line, fault.message.c_str());
        return 1;
    }
    const ImportedTest test =
        assembleTest(quiz, file.stem().string(), file.filename().string() + " (" + formatCaption(*format) + ")", readers);
    for (const auto& s : test.skipped)
        std::fprintf(err, "%s:%d: question %d%s skipped: %s\n", file.c_str(), s.line, s.number,
                     s.name.empty() ? "" : (" \"" + s.name + "\"").c_str(), s.message.c_str());
    for (const auto& s : test.notes)
        std::fprintf(err, "%s:%d: question %d: note: %s\n", file.c_str(), s.line, s.number, s.message.c_str());
    if (test.tasks == 0) {
        std::fprintf(err, "%s: no question becomes a task of ours; nothing written\n", file.c_str());
        return 1;
    }
    const std::filesystem::path folder = target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    for (const auto& [name, bytes] : test.pictures)
        if (!files::writeAtomic(folder / name, bytes)) {
            std::fprintf(err, "%s: cannot be written\n", (folder / name).c_str());
            return 1;
        }
    if (!files::writeAtomic(target, test.source)) {
        std::fprintf(err, "%s: cannot be written\n", target.c_str());
        return 1;
    }
    std::fprintf(out, "%s: %d tasks, %zu questions skipped, %zu pictures\n", target.c_str(), test.tasks,
                 test.skipped.size(), test.pictures.size());
    return test.skipped.empty() ? 0 : 3;
}

int importPlainVerb(const Args& args, std::FILE* out, std::FILE* err) { return importVerb(args, out, err, QuizReaders{}); }

} // namespace kit

/*
 * Finds the file that belongs to a task and reduces RTF bytes to readable text; the two jobs do
 * not call each other. The search tries names built from the task number alone, in order of
 * preference. The RTF pass walks the bytes once from left to right and keeps a stack of flags, one
 * per open group, that decides whether text is kept. Malformed input raises no error: what can be
 * read is kept.
 */
#include "content/attachment_files.h"
#include "core/files.h"

#include <cctype>
#include <string>
#include <vector>

AttachmentFile findAttachment(const std::filesystem::path& testFolder, int taskNumber)
{
    if (taskNumber < 1 || testFolder.empty()) return {};
    const std::string stem = "D" + std::to_string(taskNumber);
    const struct {
        const char* extension;
        AttachmentKind kind;
    } kinds[] = {{".bmp", AttachmentKind::Picture}, {".txt", AttachmentKind::Page}, {".rtf", AttachmentKind::Text}};
    // The table's order is the order of preference. symlink_status does not follow a link, so a
    // link reports its own type and is passed over; a folder named "D3.bmp" is passed over too,
    // and "D3.txt" is tried next.
    for (const auto& k : kinds) {
        const auto found = files::findIgnoringCase(testFolder, stem + k.extension);
        std::error_code ec;
        if (found && std::filesystem::is_regular_file(std::filesystem::symlink_status(*found, ec))) return {k.kind, *found};
    }
    return {};
}

namespace {

// ASCII only, whatever the locale, so that a cp1251 letter straight after a control word ends the
// word instead of joining it.
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Destinations whose group holds no text of the document.
bool skippedDestination(const std::string& word)
{
    static const char* const kSkipped[] = {"fonttbl", "colortbl", "stylesheet", "info",   "pict",     "object",
                                           "header",  "footer",   "footnote",   "listtable", "listoverridetable",
                                           "rsidtbl", "generator", "xmlnstbl",  "themedata", "latentstyles",
                                           "datastore", "colorschememapping", "filetbl", "revtbl"};
    for (const char* s : kSkipped)
        if (word == s) return true;
    return false;
}

} // namespace

Text rtfPlainText(TextView rtf)
{
    Text out;
    // For every open group: is its text skipped?
    std::vector<bool> skip{false};
    bool groupStart = false;
    std::size_t i = 0;
    const auto emit = [&](char c) {
        if (!skip.back()) out.push_back(c);
    };
    while (i < rtf.size()) {
        const char c = rtf[i];
        if (c == '{') {
            // A nested group inherits the flag, so everything inside a skipped group is skipped;
            // its closing brace brings back the outer group's state.
            skip.push_back(skip.back());
            groupStart = true;
            ++i;
            continue;
        }
        if (c == '}') {
            if (skip.size() > 1) skip.pop_back();
            groupStart = false;
            ++i;
            continue;
        }
        if (c == '\\') {
            // Remembered before it is cleared: only a word directly after the opening brace can
            // name a destination.
            const bool first = groupStart;
            groupStart = false;
            if (i + 1 >= rtf.size()) break;
            const char n = rtf[i + 1];
            if (n == '*') { // an optional destination: unknown ones hold no text
                skip.back() = true;
                i += 2;
                continue;
            }
            if (n == '\'') {
                const int hi = i + 2 < rtf.size() ? hexValue(rtf[i + 2]) : -1;
                const int lo = i + 3 < rtf.size() ? hexValue(rtf[i + 3]) : -1;
                if (hi >= 0 && lo >= 0) emit(static_cast<char>(hi * 16 + lo));
                // A whole escape takes four bytes: \'c0 gives 12 * 16 + 0 = 192. With a bad digit
                // only the backslash and quote are dropped, and what follows is read as ordinary
                // input.
                i += hi >= 0 && lo >= 0 ? 4 : 2;
                continue;
            }
            if (!isLetter(n)) { // a control symbol
                if (n == '\\' || n == '{' || n == '}') emit(n);
                else if (n == '~') emit(' ');
                else if (n == '\n' || n == '\r') emit('\n');
                i += 2;
                continue;
            }
            std::size_t j = i + 1;
            std::string word;
            while (j < rtf.size() && isLetter(rtf[j]))
                word.push_back(rtf[j++]);
            std::string number;
            // The number is read only to step over it; otherwise the 24 of "\fs24" would land in
            // the text.
            if (j < rtf.size() && (rtf[j] == '-' || std::isdigit(static_cast<unsigned char>(rtf[j])))) {
                number.push_back(rtf[j++]);
                while (j < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[j])))
                    number.push_back(rtf[j++]);
            }
            // Only one space is dropped; a second one is text.
            if (j < rtf.size() && rtf[j] == ' ') ++j; // the delimiter belongs to the word
            i = j;
            if (first && skippedDestination(word)) skip.back() = true;
            else if (word == "par" || word == "line") emit('\n');
            else if (word == "tab") emit('\t');
            // Any other word changes only looks; after \uN (a Unicode
            // character) comes its cp1251 fallback, which is kept.
            continue;
        }
        groupStart = false;
        if (c == '\r' || c == '\n') { // line breaks of the file are not text
            ++i;
            continue;
        }
        emit(c);
        ++i;
    }
    return out;
}

// Aiken: a question on its own line(s), its variants as "A. text" or
// "A) text", then "ANSWER: B"; one correct variant each. Every text is
// plain: what looks like HTML is shown as written.
#include "kit/quiz_file.h"
#include "kit/quiz_markup.h"

#include <cctype>

namespace kit {
namespace {

// The casts keep bytes above 127, as in UTF-8 letters, from reaching isspace as negative numbers,
// which it does not accept.
std::string trim(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return std::string(s);
}

// "B) yes" is a variant; "B)yes" and "b) yes" are not, and neither is a bare "B)".
bool isVariant(const std::string& line)
{
    return line.size() >= 3 && line[0] >= 'A' && line[0] <= 'Z' && (line[1] == '.' || line[1] == ')') &&
           (line[2] == ' ' || line[2] == '\t');
}

// The question being read, emptied after its ANSWER: line; `line` is where its text began.
struct Draft {
    int line = 0;
    std::string text;
    std::vector<std::string> variants;
};

} // namespace

// A break in the structure stops the reading with false, and the questions read before it stay in
// `out`. An answer letter that fits no variant only marks its question as skipped, and reading
// goes on. Empty input gives true and no questions; `fault` may be null.
bool readAiken(std::string_view text, QuizFile* out, QuizFault* fault)
{
    *out = QuizFile{};
    // A UTF-8 byte order mark would otherwise become part of the first question's text.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    Draft d;
    int lineNo = 0;
    std::size_t at = 0;
    auto fail = [&](const std::string& message) {
        if (fault) *fault = {lineNo, message};
        return false;
    };
    while (at < text.size()) {
        auto end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos) end = text.size();
        const std::string line = trim(text.substr(at, end - at));
        // "\r\n" is one line end, as is a lone "\r" or "\n", so that line numbers stay right.
        at = end + (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
        ++lineNo;
        if (line.empty()) {
            // Blank lines may stand between questions and even within a question's text, but not
            // after its first variant.
            if (!d.variants.empty()) return fail("the question above has no ANSWER: line");
            continue;
        }
        if (line.rfind("ANSWER:", 0) == 0) {
            if (d.text.empty() || d.variants.empty()) return fail("an ANSWER: line without a question and its variants");
            const std::string letter = trim(line.substr(7));
            QuizQuestion q;
            q.line = d.line;
            q.lastLine = lineNo;
            q.number = static_cast<int>(out->questions.size()) + 1;
            q.name = plainFromText(d.text, TextFormat::Plain);
            // "B" gives 1, the second variant. A lower-case "b" gives 33, past the 26 variants
            // there can be, and anything but one character gives -1.
            const int correct = letter.size() == 1 ? letter[0] - 'A' : -1;
            if (correct < 0 || correct >= static_cast<int>(d.variants.size())) {
                q.skipped = "its ANSWER: \"" + letter + "\" names none of its variants";
            } else {
                QuizTask task;
                task.kind = QuizTask::Kind::Single;
                task.text = markupFromPlain(d.text);
                for (int k = 0; k < static_cast<int>(d.variants.size()); ++k)
                    task.variants.push_back({markupFromPlain(d.variants[static_cast<std::size_t>(k)]), k == correct});
                q.task = task;
            }
            out->questions.push_back(std::move(q));
            d = Draft{};
            continue;
        }
        // Without question text before it, a line such as "A. text" is itself taken as the
        // question.
        if (isVariant(line) && !d.text.empty()) {
            // After two variants only "C" fits, as 'C' - 'A' is 2; a skipped or repeated letter
            // ends the reading.
            if (line[0] - 'A' != static_cast<int>(d.variants.size()))
                return fail(std::string("the variant ") + line[0] + " is out of its letter order");
            d.variants.push_back(trim(line.substr(3)));
            continue;
        }
        if (!d.variants.empty()) return fail("a line between the variants and the ANSWER: line");
        if (d.text.empty()) d.line = lineNo;
        else d.text += '\n';
        d.text += line;
    }
    if (!d.text.empty()) {
        // The fault points to where the unfinished question began, not to the last line of the
        // text.
        lineNo = d.line;
        return fail("the last question has no ANSWER: line");
    }
    return true;
}

} // namespace kit

// A quiz file of another program read into the tasks our source language
// writes: each question becomes one task, or says why it cannot.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kit {

// One of our tasks as a quiz file gives it; texts are UTF-8 in our mark-up
// (accepted answers and choices of a blank are plain).
struct QuizTask {
    enum class Kind { Single, Multiple, MultipleN, Sequence, Matching, Entry, Completion };
    Kind kind = Kind::Single;
    std::string text;
    std::vector<std::pair<std::string, bool>> variants;                    // choice: text, correct
    std::vector<std::string> items;                                        // sequence, in order
    std::vector<std::pair<std::string, std::string>> pairs;                // matching
    std::optional<std::string> extra;                                      // matching: belongs to nothing
    std::vector<std::pair<std::string, std::vector<std::string>>> entries; // prompt, accepted answers
    std::string passage;                                                   // completion, blanks as ‹
    std::vector<std::vector<std::string>> blanks;                          // correct choice first
};

// A picture a question carries, as the quiz file holds it.
struct QuizPicture {
    std::string name;  // its name in the quiz file
    std::string bytes; // decoded
    int variant = 0;   // 0: the question's own picture; k: the picture that is variant k
};

struct QuizQuestion {
    int line = 0, lastLine = 0;      // the lines of the file it takes
    int number = 0;                  // its place among the questions, from 1
    std::string name;                // its name in the file, for the teacher
    std::string categoryPath;        // the category it lies in, as the file names it; empty: none
    std::string categoryTitle;       // that category as a test title, in our mark-up
    std::optional<QuizTask> task;    // none: skipped
    std::string skipped;             // why it has no task of ours
    std::vector<std::string> notes;  // what the task does differently from the question
    std::vector<QuizPicture> pictures;
};

struct QuizFile {
    std::vector<QuizQuestion> questions;
};

// A file that cannot be read as its format at all.
struct QuizFault {
    int line = 0;
    std::string message;
};

bool readGift(std::string_view utf8, QuizFile* out, QuizFault* fault);
bool readAiken(std::string_view utf8, QuizFile* out, QuizFault* fault);

// A private character that a reader puts where a gap of a question stands,
// before its text becomes mark-up.
inline const std::string kGapMark = "\xEE\x80\x80";

// A question text holding gap marks as a completion's heading (the lines
// before the gaps) and passage (the gaps as our fill-in markers).
void splitCloze(const std::string& markup, QuizTask& task);

// The gap marks of a text as the blank line a quiz program shows there, for
// a question that asks its answer apart from the text.
std::string withoutGaps(std::string markup);

// The variant text that stands for picture k until the task has its number.
std::string picturePlaceholder(int variant);

// The statements of a task in our source language, from its [format] line on.
std::string sourceOfTask(const QuizTask& task);

// The last line of a question text as the prompt of its answer line, the
// lines before it as the question: how a short answer question reads in ours.
std::pair<std::string, std::string> splitPrompt(const std::string& markup);

// Answers a quiz program judges regardless of letter case, written in the
// forms a pupil types them (as written, in small letters, with a capital
// first letter, in capitals) as far as an answer line's twelve answers go;
// what is left out is noted.
std::vector<std::string> caseForms(const std::vector<std::string>& answers, std::vector<std::string>& notes);

// Accepted answers of a number, as a pupil may type them: with a decimal
// point or a comma.
void addNumberForms(const std::string& number, std::vector<std::string>& answers);

// A question answered on a line of its own: its text (a gap shown as the
// blank line), the text's last line as the prompt, and its answers.
QuizTask entryTask(const std::string& markup, const std::vector<std::string>& accepted);

// A pair of a matching question; a counterpart without a left item belongs
// to nothing, and ours has one such: false, with the reason, for a second.
bool addPair(QuizTask& task, const std::string& left, const std::string& right, QuizQuestion& q);

// Moodle's "*" in a short answer stands for any text; "\*" is the star itself.
bool hasWildcard(std::string_view answer);
std::string withoutStarEscapes(std::string answer);

// Category paths as quiz files write them ("$course$/top/Хімія/Речовини",
// a slash in a name doubled): the last name, or empty for Moodle's "top".
std::string lastCategoryName(std::string path);

} // namespace kit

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
    int line = 0;                    // where the question starts in the file
    int number = 0;                  // its place among the questions, from 1
    std::string name;                // its name in the file, for the teacher
    std::optional<QuizTask> task;    // none: skipped
    std::string skipped;             // why it has no task of ours
    std::vector<std::string> notes;  // what the task does differently from the question
    std::vector<QuizPicture> pictures;
};

struct QuizFile {
    std::string title; // the last category named, when any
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

// The gap marks of a text as an ellipsis, for a question that asks its
// answer on a line of its own.
std::string withoutGaps(std::string markup);

// The variant text that stands for picture k until the task has its number.
std::string picturePlaceholder(int variant);

// The statements of a task in our source language, from its [format] line on.
std::string sourceOfTask(const QuizTask& task);

// The last line of a question text as the prompt of its answer line, the
// lines before it as the question: how a short answer question reads in ours.
std::pair<std::string, std::string> splitPrompt(const std::string& markup);

} // namespace kit

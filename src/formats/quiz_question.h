// A task as a question of the quiz formats other teachers use (GIFT, Moodle
// XML): what kind of question it makes and its parts, in the task's own
// mark-up. The kit writes it in either format; a format it cannot carry is
// named with the task's word for itself.
#pragma once
#include "core/text.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

enum class QuizKind {
    None,        // no quiz question carries the task
    Choice,      // variants, one or several right
    Matching,    // left items with their counterparts
    ShortAnswer, // typed answers, one line or several
    Gaps,        // a passage with a choice of answers in each gap
    Ordering,    // items to put in order
};

struct QuizVariant {
    Text text; // mark-up, or the name of a picture of the test folder
    bool correct = false;
};

struct QuizLine {
    Text prompt;
    std::vector<Text> answers; // as typed, "_" for a blank
};

struct QuizQuestion {
    QuizKind kind = QuizKind::None;
    std::string word; // the task's format in words ("sequence"), for what cannot carry it
    Text text;        // the task's text

    // Choice: one right variant or several; the pupil told how many.
    bool single = false;
    bool tellsCorrectCount = false;
    int correctCount = 1;
    std::vector<QuizVariant> variants;
    // Matching, and the extra counterpart no left item has.
    std::vector<std::pair<Text, Text>> pairs;
    std::optional<Text> extra;
    // Short answers.
    std::vector<QuizLine> lines;
    // Gaps: the passage with a "‹" at each gap, the choices of each gap
    // with the right one first (as typed, "_" for a blank).
    Text passage;
    std::vector<std::vector<Text>> gaps;
    // Ordering: the items in their right order.
    std::vector<Text> items;
};

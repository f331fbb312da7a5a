/*
 * Builds completion tasks from UTF-8 strings; completionTaskOf makes up a passage and choices and
 * leaves the layout to completionTask.
 */
#include "support/completion_tasks.h"
#include "core/cp1251.h"

TTestTask completionTask(const std::string& text, const std::string& passage,
                         const std::vector<std::vector<std::string>>& blanks)
{
    TTestTask t;
    t.format = TTaskFormat::Completion;
    t.text = cpText(text);
    t.count = t.countLine = 1;
    t.variants[1] = cpText(passage);
    t.blankCount = t.items = static_cast<int>(blanks.size());
    // Taken from the first blank alone, so every blank needs a list of the same length.
    t.choiceCount = blanks.empty() ? 1 : static_cast<int>(blanks[0].size());
    for (std::size_t b = 1; b <= blanks.size(); ++b) {
        // Rows are choices and columns are blanks, both from 1: the first choice of the second
        // blank goes to answerTable[1][2] and from there to correct[2].
        for (std::size_t r = 1; r <= blanks[b - 1].size(); ++r) t.answerTable[r][b] = cpText(blanks[b - 1][r - 1]);
        t.correct[b] = t.answerTable[1][b];
    }
    return t;
}

TTestTask completionTaskOf(int blanks)
{
    std::string passage;
    std::vector<std::vector<std::string>> choices;
    for (int b = 1; b <= blanks; ++b) {
        passage += (b > 1 ? " ‹" : "‹");
        const std::string n = std::to_string(b);
        choices.push_back({"right " + n, "wrong " + n, "other " + n});
    }
    return completionTask("Fill in", passage, choices);
}

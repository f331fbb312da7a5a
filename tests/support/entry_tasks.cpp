/*
 * Fills a direct entry task from UTF-8 line specs, moving prompts and answers from lists counted
 * from 0 to slots counted from 1.
 */
#include "support/entry_tasks.h"
#include "core/cp1251.h"

TTestTask entryTask(const std::string& text, const std::vector<EntryLineSpec>& lines)
{
    TTestTask t;
    t.format = TTaskFormat::DirectEntry;
    t.text = cpText(text);
    t.count = t.countLine = t.items = static_cast<int>(lines.size());
    for (std::size_t k = 0; k < lines.size(); ++k) {
        t.variants[k + 1] = cpText(lines[k].prompt);
        t.entryAnswerCount[k + 1] = static_cast<int>(lines[k].answers.size());
        // The line is the first index here: the first line's second answer goes to
        // answerTable[1][2].
        for (std::size_t l = 0; l < lines[k].answers.size(); ++l)
            t.answerTable[k + 1][l + 1] = cpText(lines[k].answers[l]);
    }
    return t;
}

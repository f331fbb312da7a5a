/*
 * Derives the key from the task's format and counts: choice, sequence and matching keys are runs
 * of letters from A, while typed answers and gap symbols are read from the task's own tables.
 */
#include "kit/answer_key.h"
#include "core/cp1251.h"

namespace kit {
namespace {

// letters(3) is "ABC"; zero or less gives an empty string.
std::string letters(int n)
{
    std::string s;
    for (int k = 1; k <= n; ++k) s.push_back(static_cast<char>('A' + k - 1));
    return s;
}

} // namespace

std::string answerKey(const TTestTask& t)
{
    switch (t.format) {
    case TTaskFormat::SingleChoice: return "A";
    case TTaskFormat::MultipleChoice:
    case TTaskFormat::MultipleChoiceN: return letters(t.correctCount);
    case TTaskFormat::Sequence: return letters(t.count);
    case TTaskFormat::Matching: return letters(t.count - 1);
    case TTaskFormat::Completion: return std::string(static_cast<std::size_t>(t.blankCount), 'A');
    case TTaskFormat::DirectEntry: {
        std::string s;
        for (int k = 1; k <= t.count; ++k) {
            if (k > 1) s += "|";
            // An entry with no accepted answer still keeps its "|", so the later ones hold their
            // places: "x||z".
            if (t.entryAnswerCount[k] > 0) s += cp1251::toUtf8(t.answerTable[k][1]);
        }
        return s;
    }
    case TTaskFormat::Restoration: {
        std::string s;
        const Text& grid = t.variants[2];
        // A grid shorter than 183 bytes gives an empty key.
        for (std::size_t at = 182; at + 1 <= grid.size(); at += 3) {
            const auto symbol = static_cast<unsigned char>(grid[at]);
            if (symbol == ' ') s += "_";
            else if (symbol == 187) s += "«";
            else s += cp1251::toUtf8(Text(1, static_cast<char>(symbol)));
        }
        return s;
    }
    }
    return {};
}

} // namespace kit

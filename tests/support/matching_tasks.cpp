/*
 * The pairs arrive already solved, so counterparts and correct receive the same text in each slot.
 * Slots count from 1 while pairs counts from 0.
 */
#include "support/matching_tasks.h"
#include "core/cp1251.h"

TTestTask matchingTask(const std::string& text, const MatchingPairs& pairs, const std::optional<std::string>& extra)
{
    TTestTask t;
    t.format = TTaskFormat::Matching;
    t.text = cpText(text);
    const int n = static_cast<int>(pairs.size());
    for (int k = 1; k <= n; ++k) {
        const auto slot = static_cast<std::size_t>(k);
        t.variants[slot] = cpText(pairs[slot - 1].first);
        t.counterparts[slot] = t.correct[slot] = cpText(pairs[slot - 1].second);
        t.letters[slot] = static_cast<unsigned char>('a' + k - 1);
    }
    // The extra counterpart takes slot n + 1 even when there is none. Three pairs give concept
    // letters a to c, counterpart letters A to D, count 4 and items 3.
    const auto last = static_cast<std::size_t>(n + 1);
    t.noExtraCounterpart = !extra;
    t.counterparts[last] = t.correct[last] = extra ? cpText(*extra) : Text("--");
    for (int k = 1; k <= n + 1; ++k) t.counterpartLetters[static_cast<std::size_t>(k)] = static_cast<unsigned char>('A' + k - 1);
    t.count = n + 1;
    t.countLine = t.items = n;
    return t;
}

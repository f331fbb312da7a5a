/*
 * Builds sequence tasks from UTF-8 texts, either from given elements or from n generated ones.
 */
#include "support/sequence_tasks.h"
#include "core/cp1251.h"

TTestTask sequenceTask(const std::string& text, const std::vector<std::string>& items)
{
    TTestTask t;
    t.format = TTaskFormat::Sequence;
    t.text = cpText(text);
    t.count = t.countLine = static_cast<int>(items.size());
    // The slots count from 1: the first element goes to correct[1], and correct[0] is not set.
    for (std::size_t k = 0; k < items.size(); ++k) t.correct[k + 1] = cpText(items[k]);
    t.items = t.count;
    return t;
}

TTestTask sequenceTaskOf(int n)
{
    std::vector<std::string> items;
    for (int k = 1; k <= n; ++k) items.push_back("element " + std::to_string(k));
    return sequenceTask("Order " + std::to_string(n), items);
}

/*
 * Checks and converts what was typed into the settings dialog. The functions keep no state: input
 * goes in as text cells or numbers, and a refusal comes back as nothing, false or zeros. linkGroup
 * relies on rangeOf and on ranges such as checkRanges returns.
 */
#include "content/test_settings_rules.h"

#include <charconv>
#include <cmath>

namespace {

bool number(const std::string& cell, int* value)
{
    // Three characters bound the value to 999. A minus sign still parses, so the callers check the
    // lower bound themselves.
    if (cell.empty() || cell.size() > 3) return false;
    const auto [ptr, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), *value);
    return ec == std::errc{} && ptr == cell.data() + cell.size();
}

} // namespace

std::optional<std::vector<TaskRange>> checkRanges(const RangeCells& cells, int n)
{
    if (cells.empty() || static_cast<int>(cells.size()) > kMaxRanges) return std::nullopt;
    if (cells.front().first != "1" || cells.back().second != std::to_string(n)) return std::nullopt;
    std::vector<TaskRange> ranges;
    for (const auto& [from, to] : cells) {
        TaskRange r;
        // For n = 10 the rows 1-4 and 5-10 pass; 1-4 and 6-10 leave task 5 out and fail on the
        // next check.
        if (!number(from, &r.first) || !number(to, &r.last) || r.first >= r.last) return std::nullopt;
        if (!ranges.empty() && r.first != ranges.back().last + 1) return std::nullopt;
        ranges.push_back(r);
    }
    return ranges;
}

const TaskRange* rangeOf(const std::vector<TaskRange>& ranges, int t)
{
    for (const TaskRange& r : ranges)
        if (t >= r.first && t <= r.last) return &r;
    return nullptr;
}

bool linkGroup(std::array<int, kMaxTasks + 1>& links, const std::vector<TaskRange>& ranges, int p, int q)
{
    if (p < 1 || q > kMaxTasks || p >= q || q - p + 1 > kMaxLinkedGroup) return false;
    const TaskRange* range = rangeOf(ranges, p);
    // Comparing addresses is enough, because both pointers lead into the same vector.
    if (!range || rangeOf(ranges, q) != range) return false;
    // The whole span is checked before the first write, so a refusal changes nothing. Tasks 3..5
    // then get places 1, 2, 3.
    for (int t = p; t <= q; ++t)
        if (links[static_cast<std::size_t>(t)] != 0) return false;
    for (int t = p; t <= q; ++t) links[static_cast<std::size_t>(t)] = t - p + 1;
    return true;
}

bool newPasswordValid(const std::string& digits)
{
    if (digits.empty() || digits.size() > 5 || digits.front() == '0') return false;
    for (char c : digits)
        if (c < '0' || c > '9') return false;
    return true;
}

std::array<int, kMaxTasks + 1> weightsOfCells(const std::vector<std::string>& cells)
{
    std::array<int, kMaxTasks + 1> weights{};
    for (std::size_t t = 0; t < cells.size() && t < static_cast<std::size_t>(kMaxTasks); ++t) {
        int w = 0;
        // One bad row discards the weights already collected.
        if (!number(cells[t], &w) || w < 1 || w > 99) return {};
        weights[t + 1] = w;
    }
    return weights;
}

int minutesOfTimeKey(int digit) { return digit == 0 ? 1 : digit * 10; }

int timeLabelLeft(int minutes)
{
    return minutes >= 80 ? 128 : static_cast<int>(std::nearbyint(1.6 * minutes)) + 4;
}

int clampedGradingSystem(int value) { return value < 5 || value > 120 ? 12 : value; }

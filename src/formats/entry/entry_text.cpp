/*
 * Decides which keys a typed line takes, tidies the line and compares it with an accepted answer.
 * Text is cp1251, one byte per character, so lengths and positions can be compared directly.
 * matchesAnswer does no tidying, so its caller has to pass the result of normalisedLine.
 */
#include "formats/entry/entry_text.h"

#include <array>
#include <utility>

namespace {

// Latin letter, Cyrillic letter (cp1251).
constexpr std::array<std::pair<unsigned char, unsigned char>, 21> kLookAlikes{{
    {'a', 224}, {'e', 229}, {'c', 241}, {'y', 243}, {'k', 234}, {'x', 245}, {'i', 179},
    {'p', 240}, {'o', 238}, {'E', 197}, {'T', 210}, {'I', 178}, {'O', 206}, {'P', 208},
    {'A', 192}, {'H', 205}, {'K', 202}, {'X', 213}, {'C', 209}, {'B', 194}, {'M', 204},
}};

bool spaceOrStop(char c) { return c == ' ' || c == '.'; }

bool holdsTwoSpacesOrStops(TextView line)
{
    for (std::size_t i = 1; i < line.size(); ++i)
        if (spaceOrStop(line[i - 1]) && spaceOrStop(line[i])) return true;
    return false;
}

} // namespace

bool lineTakesKey(TextView line, unsigned char key)
{
    // Tested before the length, or a full line could no longer be shortened.
    if (key == kBackspace) return true;
    if (line.size() >= kLineCapacity) return false;
    if (key != ' ') return true;
    // The empty test must come first, since back() needs a character. A stop beside a space counts
    // as a pair too, so "a. b" takes no further space.
    return !line.empty() && line.back() != ' ' && !holdsTwoSpacesOrStops(line);
}

Text normalisedLine(TextView line)
{
    Text out;
    for (char c : line) {
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out.push_back(c);
    }
    // A space left over at the end, however many were typed there.
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

bool lookAlike(unsigned char a, unsigned char b)
{
    for (const auto& [latin, cyrillic] : kLookAlikes)
        if ((a == latin && b == cyrillic) || (a == cyrillic && b == latin)) return true;
    return false;
}

bool matchesAnswer(TextView typed, TextView answer)
{
    if (typed.size() != answer.size()) return false;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        // Cyrillic codes lie above 127 and would be negative in a signed char, never equal to the
        // table's values.
        const auto t = static_cast<unsigned char>(typed[i]);
        const auto a = static_cast<unsigned char>(answer[i]);
        if (t != a && !lookAlike(t, a)) return false;
    }
    return true;
}

// What a pupil sees of an imported task: each of its texts laid out by the
// program's own mark-up layout and read back from the glyphs it draws, and
// the task's right answers beside them.
#pragma once
#include "content/test_task.h"
#include "core/cp1251.h"
#include "markup/layout_markup.h"
#include "platform/symbol_encoding.h"

#include <cmath>
#include <cstdlib>
#include <string>

// The characters the layout draws, one blank per empty cell between them, a
// new line where the layout starts one, *bold* and /italic/ runs marked, and
// "[+N lines]" for lines drawn that are no ≥ or ≤ (roots, bars, overlines).
inline std::string seenText(const Text& markup)
{
    markup::LayoutRequest r;
    r.text = markup;
    r.width = 8000;
    r.height = 2000;
    r.maximumSize = 20;
    const markup::DisplayList dl = markup::LayoutMarkup(r);
    const int c = dl.cell;
    std::vector<char32_t> shown;
    for (const auto& g : dl.glyphs)
        shown.push_back(g.face == markup::Typeface::Symbol ? symbolToUnicode(g.byte) : cp1251::toUnicode(g.byte));
    int unexplained = 0;
    for (const auto& l : dl.lines) {
        bool comparison = false;
        for (std::size_t k = 0; k < dl.glyphs.size() && !comparison; ++k) {
            const auto& g = dl.glyphs[k];
            const bool sign = shown[k] == U'<' || shown[k] == U'>';
            if (sign && l.y1 == l.y2 && l.y1 > g.y + c && l.y1 <= g.y + 2 * c && l.x1 >= g.x && l.x2 <= g.x + 2 * c) {
                shown[k] = shown[k] == U'>' ? U'≥' : U'≤';
                comparison = true;
            }
        }
        unexplained += comparison ? 0 : 1;
    }
    std::string out;
    bool bold = false, italic = false;
    int lineY = 0, nextX = c;
    for (std::size_t k = 0; k < dl.glyphs.size(); ++k) {
        const auto& g = dl.glyphs[k];
        const bool newLine = k > 0 && g.y > lineY + (3 * c) / 2 + c / 10 && g.x < nextX;
        if (newLine) out += '\n';
        if (k == 0 || newLine) lineY = g.y, nextX = c;
        const int gap = static_cast<int>(std::lround(static_cast<double>(g.x - nextX) / c));
        // A run's mark closes before the blanks after it and opens after those before it.
        if (italic && !g.italic) out += '/', italic = false;
        if (bold && !g.bold) out += '*', bold = false;
        if (gap > 0 && (k == 0 || newLine || g.x > nextX)) out += std::string(static_cast<std::size_t>(gap), ' ');
        if (g.bold != bold) out += '*', bold = g.bold;
        if (g.italic != italic) out += '/', italic = g.italic;
        cp1251::appendUtf8(out, shown[k]);
        nextX = std::max(nextX, g.x + g.cell);
        lineY = std::min(lineY, g.y);
    }
    if (italic) out += '/';
    if (bold) out += '*';
    if (unexplained > 0) out += " [+" + std::to_string(unexplained) + " lines]";
    return out;
}

inline std::string plainOf(const Text& t) { return cp1251::toUtf8(t); }

// The task's format, its texts as seen and its right answers, one line each:
// "+" marks a correct variant, a sequence lists its items in the right order,
// a matching its pairs, direct entry and completion their accepted answers.
inline std::string seenTask(const TTestTask& t)
{
    static const char* names[] = {"single", "multiple", "entry", "sequence", "matching", "restoration", "multiple-n", "completion"};
    std::string s = std::string(names[static_cast<int>(t.format)]) + ": " + seenText(t.text);
    switch (t.format) {
    case TTaskFormat::SingleChoice:
    case TTaskFormat::MultipleChoice:
    case TTaskFormat::MultipleChoiceN:
        for (int k = 1; k <= t.count; ++k) s += std::string("\n") + (t.correct[k].empty() ? "- " : "+ ") + seenText(t.variants[k]);
        break;
    case TTaskFormat::Sequence:
        for (int k = 1; k <= t.count; ++k) s += "\n* " + seenText(t.correct[k]);
        break;
    case TTaskFormat::Matching:
        for (int k = 1; k < t.count; ++k) s += "\n" + seenText(t.variants[k]) + " → " + seenText(t.correct[k]);
        if (!t.noExtraCounterpart) s += "\nextra " + seenText(t.correct[t.count]);
        break;
    case TTaskFormat::DirectEntry:
        for (int k = 1; k <= t.count; ++k) {
            s += "\nprompt " + seenText(t.variants[k]) + " =";
            for (int l = 1; l <= t.entryAnswerCount[k]; ++l) s += (l > 1 ? " | " : " ") + plainOf(t.answerTable[k][l]);
        }
        break;
    case TTaskFormat::Completion:
        s += "\npassage " + seenText(t.variants[1]);
        for (int b = 1; b <= t.blankCount; ++b) {
            s += "\nblank " + plainOf(t.correct[b]) + " of";
            for (int r = 1; r <= t.choiceCount; ++r) s += (r > 1 ? " | " : " ") + plainOf(t.answerTable[r][b]);
        }
        break;
    case TTaskFormat::Restoration: break;
    }
    return s;
}

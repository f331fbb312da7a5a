/*
 * Lays out and paints the rows of the counterparts window. counterpartsGeometry turns a window
 * size and a row count into rectangles, and paintCounterparts draws the texts, rules and letters
 * by them. Both need the same size, and the text pictures are drawn unscaled, so each must already
 * have been rendered for its rectangle.
 */
#include "presentation/counterparts_picture.h"
#include "platform/font_catalogue.h"

#include <QPainter>

#include <algorithm>

namespace {

const QColor kRule(0, 0, 128);
constexpr int kRowRule = 4;

} // namespace

// Works in whole pixels: 600 x 400 with 3 rows gives ruleX 50, a column of 530, rows of 133 and
// letters of min(33, 59) = 33 points. The texts are 129, 129 and 133 high, since the last row has
// no rule below it.
CounterpartsGeometry counterpartsGeometry(int width, int height, int rows)
{
    CounterpartsGeometry g;
    // Leaves both lists empty and keeps height / rows from dividing by zero.
    if (rows < 1 || width < 1 || height < 1) return g;
    g.ruleX = width / 12;
    const int columnWidth = std::max(1, width - width / 12 - 20);
    g.rowHeight = height / rows;
    // The letter's size follows the column's width; in a low row (a lowered
    // or collapsed window) it is kept inside its row.
    g.letterPoints = std::max(1, std::min(columnWidth / 16, g.rowHeight * 3 / 5 * 3 / 4));
    for (int j = 1; j <= rows; ++j) {
        const int top = (j - 1) * g.rowHeight;
        // The rule below a row takes its last four pixels, so the texts of
        // neighbouring rows never touch.
        const int textHeight = std::max(1, g.rowHeight - (j < rows ? kRowRule : 0));
        g.text.emplace_back(g.ruleX + 6, top, columnWidth, textHeight);
        g.letter.emplace_back(0, top + g.rowHeight / 5);
    }
    return g;
}

QImage paintCounterparts(QSize size, const CounterpartsGeometry& g, const CounterpartsContent& content,
                         const FontCatalogue& fonts)
{
    QImage out(size, QImage::Format_RGB32);
    out.fill(kCounterpartsBackground);
    if (out.isNull()) return out;
    QPainter p(&out);
    const int rows = static_cast<int>(g.text.size());
    for (int j = 1; j <= rows; ++j) {
        const auto at = static_cast<std::size_t>(j - 1);
        if (at < content.texts.size() && !content.texts[at].isNull()) p.drawImage(g.text[at].topLeft(), content.texts[at]);
        if (j < rows) p.fillRect(0, j * g.rowHeight - kRowRule, size.width(), kRowRule, kRule);
    }
    p.fillRect(g.ruleX, 0, 2, size.height(), kRule);
    for (int j = 1; j <= rows; ++j) {
        const auto at = static_cast<std::size_t>(j - 1);
        // With fewer letters than rows the remaining strips stay empty.
        if (at >= content.letters.size()) break;
        const bool given = at < content.given.size() && content.given[at];
        p.setFont(fonts.font("Arial", g.letterPoints, true, false, given));
        p.setPen(Qt::black);
        const QRect strip(0, g.letter[at].y(), g.ruleX, g.rowHeight);
        p.drawText(strip, Qt::AlignHCenter | Qt::AlignTop, content.letters[at]);
    }
    return out;
}

#include "presentation/markup_raster.h"

#include "core/cp1251.h"
#include "markup/layout_markup.h"
#include "platform/font_catalogue.h"
#include "platform/symbol_encoding.h"

#include <QFontMetricsF>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// The plain way to draw a display list's glyphs: one text call per glyph in
// its face, on the baseline one ascent below the glyph's box.
void drawGlyphByGlyph(QImage& image, const markup::DisplayList& list, const QColor& colour, const FontCatalogue& fonts)
{
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(colour);
    for (const auto& g : list.glyphs) {
        QFont f = fonts.font(QStringLiteral("Courier New"), g.size, g.bold, g.italic, g.underline);
        const double ascent = QFontMetricsF(f).ascent();
        char32_t ch = 0;
        if (g.face == markup::Typeface::Symbol) {
            ch = symbolToUnicode(g.byte);
            if (ch == 0) continue;
            f.setFamily(fonts.familyWithin(QStringLiteral("Courier New"), ch));
        } else if (g.byte >= 0x20) {
            ch = cp1251::toUnicode(g.byte);
        }
        if (ch == 0 || ch == U' ') continue;
        p.setFont(f);
        p.drawText(QPointF(g.x, g.y + ascent), QString::fromUcs4(&ch, 1));
    }
}

QImage white(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// How far two drawings of the same glyphs lie apart: the pixels that differ
// at all, those that differ by more than a shade of anti-aliasing (a glyph
// moved or missing makes many), and the ink of the reference.
struct Difference {
    int pixels = 0, strong = 0, ink = 0;
};

Difference differenceOf(const QImage& a, const QImage& reference)
{
    Difference d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = reference.pixel(x, y);
            d.ink += qGray(q) < 128;
            if (p == q) continue;
            ++d.pixels;
            const int most = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                       std::abs(qBlue(p) - qBlue(q))});
            d.strong += most > 96;
        }
    return d;
}

struct RasterCase {
    const char* what;
    const char* text;
    int maximumSize;
    bool bold;
};

const RasterCase kCases[] = {
    {"plain Cyrillic and Latin words", "Обчисліть значення виразу при a = 2, b = 4; Ґанок, їжак, Єва.", 64, false},
    {"scripts, fractions and a root", "H[2]O + x]2[~[1] = {a+b\\2} - #3x+1# та $]b[~[a]f", 64, false},
    {"bold, italic and underlined words", "¤жирне¤ џкурсив ўпідкреслене далі", 64, false},
    {"the bold request over every style", "¤жирне¤ та звичайне, a>=b і c<=d", 40, true},
    {"Greek letters and signs through escapes", "`a + `p = `D, `з `и `й `к `л `м `н `о `р", 48, false},
    {"a long text at a small size", "Довгий текст задачі, що повторюється. Довгий текст задачі, що повторюється. "
                                    "Довгий текст задачі, що повторюється. Довгий текст задачі, що повторюється. "
                                    "Довгий текст задачі, що повторюється. Довгий текст задачі, що повторюється.",
     64, false},
};

TEST(MarkupRaster, GlyphRunsLookLikeOneTextCallPerGlyph)
{
    const FontCatalogue fonts;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        const Text text = cpText(c.text); // the request only views it
        markup::LayoutRequest r;
        r.text = text;
        r.width = 845;
        r.height = 346;
        r.maximumSize = c.maximumSize;
        r.bold = c.bold;
        const markup::DisplayList list = markup::LayoutMarkup(r);
        ASSERT_FALSE(list.glyphs.empty());
        QImage runs = white(QSize(r.width, r.height)), single = runs.copy();
        const QColor colour(8, 8, 8);
        paintDisplayList(runs, list, colour, fonts);
        drawGlyphByGlyph(single, list, colour, fonts);
        // The figures are drawn the same way by both; only the glyphs differ in how.
        markup::DisplayList figures = list;
        figures.glyphs.clear();
        paintDisplayList(single, figures, colour, fonts);
        // The same glyphs at the same places: only the anti-aliasing of a
        // few edges may differ, as it does between two starts of the program
        // with the glyph cache laid out anew. A glyph moved, missing or in
        // another face changes far more.
        const Difference d = differenceOf(runs, single);
        ASSERT_GT(d.ink, 1000);
        EXPECT_LE(d.strong, d.ink / 25) << d.ink;
        EXPECT_LE(d.pixels, d.ink / 10) << d.ink;
    }
}

// The ink of one glyph's cell: its height and its dark pixels.
struct Ink {
    int height = 0, pixels = 0;
};

Ink inkOf(const QImage& image, const markup::Glyph& g)
{
    int top = image.height(), bottom = -1;
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = g.x; x < std::min(image.width(), g.x + g.cell); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                ++ink.pixels;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ink.height = bottom >= top ? bottom - top + 1 : 0;
    return ink;
}

// A Greek letter or sign written with the escape stands beside a letter of
// the text as its equal: as tall as the Latin letter it is written with, and
// as heavy, bold or not.
TEST(MarkupRaster, GreekLettersMatchTheTextAroundThemInSizeAndWeight)
{
    const FontCatalogue fonts;
    for (const bool bold : {false, true})
        for (const char* pair : {"a`a", "n`p", "D`D", "o`s", "W`W"}) {
            SCOPED_TRACE(std::string(pair) + (bold ? " bold" : ""));
            const Text text = cpText(pair);
            markup::LayoutRequest r;
            r.text = text;
            r.width = 400;
            r.height = 200;
            r.maximumSize = 64;
            r.bold = bold;
            const markup::DisplayList list = markup::LayoutMarkup(r);
            ASSERT_EQ(list.glyphs.size(), 2u);
            EXPECT_EQ(list.glyphs[1].size, list.glyphs[0].size);
            QImage image = white(QSize(r.width, r.height));
            paintDisplayList(image, list, Qt::black, fonts);
            const Ink latin = inkOf(image, list.glyphs[0]), greek = inkOf(image, list.glyphs[1]);
            ASSERT_GT(latin.height, 20);
            EXPECT_NEAR(greek.height, latin.height, latin.height * 0.15);
            const double weight = static_cast<double>(greek.pixels) / latin.pixels;
            EXPECT_GT(weight, 0.6);
            EXPECT_LT(weight, 1.6);
            EXPECT_EQ(fonts.familyWithin(QStringLiteral("Courier New"), symbolToUnicode(list.glyphs[1].byte)),
                      fonts.familyFor(QStringLiteral("Courier New")));
        }
}

} // namespace

#include "presentation/markup_raster.h"

#include "core/cp1251.h"
#include "platform/font_catalogue.h"
#include "platform/symbol_encoding.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QPen>
#include <QRawFont>

#include <cmath>
#include <map>
#include <numbers>
#include <tuple>

namespace {

// The layout puts a glyph's character box at (x, y); the text is drawn on a
// baseline one ascent lower. Liberation Mono has Courier New's ascent; the
// layout's raises of symbol glyphs assume the symbol font's cell, whose
// ascent is about one em.
constexpr double kSymbolAscent = 1.005;

using FontKey = std::tuple<int, bool, bool, bool, QString>;

// One face of the display list: the font, its ascent in pixels and, where
// its glyphs can be placed by index, the raw font that does it. Underlined
// faces keep the text call, which draws the underline with the glyph.
struct Face {
    QFont font;
    double ascent = 0;
    QRawFont raw;
    std::map<char32_t, quint32> indexes; // a character's glyph in this face; 0 when it has none
};

struct FontSet {
    const FontCatalogue& fonts;
    std::map<FontKey, Face> cache;

    Face& get(const markup::Glyph& g, const QString& symbolFamily)
    {
        const FontKey key{g.size, g.bold, g.italic, g.underline, symbolFamily};
        auto it = cache.find(key);
        if (it != cache.end()) return it->second;
        Face face;
        face.font = fonts.font(QStringLiteral("Courier New"), g.size, g.bold, g.italic, g.underline);
        face.ascent = QFontMetricsF(face.font).ascent();
        if (!symbolFamily.isEmpty()) {
            face.font.setFamily(symbolFamily);
            face.ascent = kSymbolAscent * FontCatalogue::pixelsOfPoints(g.size);
        }
        if (!g.underline && !face.font.strikeOut()) face.raw = QRawFont::fromFont(face.font);
        return cache.emplace(key, std::move(face)).first->second;
    }
};

char32_t characterOf(const markup::Glyph& g, QString* symbolFamily, const FontCatalogue& fonts)
{
    char32_t ch = 0;
    if (g.face == markup::Typeface::Symbol) {
        ch = symbolToUnicode(g.byte);
        if (ch != 0) *symbolFamily = fonts.symbolFamilyFor(ch);
    } else if (g.byte >= 0x20) {
        ch = cp1251::toUnicode(g.byte);
    }
    return ch == U' ' ? 0 : ch;
}

// The glyph of a character in the face itself, or 0 when the text call
// would have to reach for a fallback font.
quint32 glyphIndex(Face& face, char32_t ch)
{
    if (!face.raw.isValid()) return 0;
    auto it = face.indexes.find(ch);
    if (it != face.indexes.end()) return it->second;
    const QList<quint32> found = face.raw.glyphIndexesForString(QString::fromUcs4(&ch, 1));
    const quint32 index = found.size() == 1 ? found.front() : 0;
    return face.indexes.emplace(ch, index).first->second;
}

// Glyphs go out in runs of one face: each glyph at its own cell, but one
// call per run instead of one shaping text call per glyph. What a run cannot
// place (an underlined face, a character only a fallback font has) is drawn
// by the text call, in its turn, so overlaps stack as before.
class GlyphRuns {
public:
    explicit GlyphRuns(QPainter& p) : p_(p) {}
    ~GlyphRuns() { flush(); }

    void add(Face& face, quint32 index, QPointF baseline)
    {
        if (face_ != &face) flush();
        face_ = &face;
        indexes_.push_back(index);
        positions_.push_back(baseline);
    }

    void drawText(const Face& face, QPointF baseline, char32_t ch)
    {
        flush();
        p_.setFont(face.font);
        p_.drawText(baseline, QString::fromUcs4(&ch, 1));
    }

private:
    void flush()
    {
        if (indexes_.isEmpty()) return;
        QGlyphRun run;
        run.setRawFont(face_->raw);
        run.setGlyphIndexes(indexes_);
        run.setPositions(positions_);
        p_.drawGlyphRun(QPointF(0, 0), run);
        indexes_.clear();
        positions_.clear();
        face_ = nullptr;
    }

    QPainter& p_;
    const Face* face_ = nullptr;
    QList<quint32> indexes_;
    QList<QPointF> positions_;
};

void drawGlyphs(QPainter& p, const markup::DisplayList& list, const FontCatalogue& fonts)
{
    FontSet set{fonts, {}};
    GlyphRuns runs(p);
    for (const auto& g : list.glyphs) {
        QString family;
        const char32_t ch = characterOf(g, &family, fonts);
        if (ch == 0) continue;
        Face& face = set.get(g, family);
        const QPointF baseline(g.x, g.y + face.ascent);
        if (const quint32 index = glyphIndex(face, ch)) runs.add(face, index, baseline);
        else runs.drawText(face, baseline, ch);
    }
}

QPen penOf(const QColor& colour, int width)
{
    QPen pen(colour, width);
    pen.setCapStyle(width > 1 ? Qt::RoundCap : Qt::SquareCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// The angle, in sixteenths of a degree counter-clockwise from three o'clock,
// of the ellipse point on the ray from the box centre toward (x, y), as the
// painter measures angles on an ellipse.
int ellipseAngle(const markup::Arc& a, int x, int y)
{
    const double cx = (a.left + a.right) / 2.0, cy = (a.top + a.bottom) / 2.0;
    const double rx = std::max(1.0, (a.right - a.left) / 2.0), ry = std::max(1.0, (a.bottom - a.top) / 2.0);
    const double t = std::atan2(-(y - cy) / ry, (x - cx) / rx);
    return static_cast<int>(std::lround(t * 180.0 / std::numbers::pi * 16.0));
}

void drawFigures(QPainter& p, const markup::DisplayList& list, const QColor& colour)
{
    for (const auto& l : list.lines) {
        p.setPen(penOf(colour, l.pen));
        p.drawLine(l.x1, l.y1, l.x2, l.y2);
    }
    for (const auto& a : list.arcs) {
        p.setPen(penOf(colour, a.pen));
        const int from = ellipseAngle(a, a.startX, a.startY);
        int span = ellipseAngle(a, a.endX, a.endY) - from;
        while (span <= 0) span += 360 * 16;
        p.drawArc(QRect(a.left, a.top, a.right - a.left, a.bottom - a.top), from, span);
    }
    for (const auto& h : list.halves) {
        p.setPen(penOf(colour, h.pen));
        p.drawArc(QRect(h.left, h.top, h.right - h.left, h.bottom - h.top), h.upper ? 0 : 180 * 16, 180 * 16);
    }
    for (const auto& d : list.dots) p.fillRect(d.x, d.y, d.size, d.size, colour);
}

} // namespace

void paintDisplayList(QImage& image, const markup::DisplayList& list, const QColor& colour, const FontCatalogue& fonts)
{
    if (image.isNull()) return;
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(colour);
    drawGlyphs(p, list, fonts);
    drawFigures(p, list, colour);
}

#include "presentation/markup_raster.h"

#include "core/cp1251.h"
#include "platform/font_catalogue.h"
#include "platform/symbol_encoding.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QPainter>
#include <QPen>

#include <cmath>
#include <map>
#include <numbers>
#include <tuple>

namespace {

// The layout puts a glyph's character box at (x, y); the text is drawn on a
// baseline one ascent lower. Liberation Mono has Courier New's ascent. Signs
// and Greek letters stand on the same baseline at the text's size and in its
// style, in the text's face where it has them.
using FontKey = std::tuple<int, bool, bool, bool, QString>;

struct FontSet {
    const FontCatalogue& fonts;
    std::map<FontKey, std::pair<QFont, double>> cache; // font and its ascent in pixels

    const std::pair<QFont, double>& get(const markup::Glyph& g, const QString& family)
    {
        const FontKey key{g.size, g.bold, g.italic, g.underline, family};
        auto it = cache.find(key);
        if (it != cache.end()) return it->second;
        QFont f = fonts.font(QStringLiteral("Courier New"), g.size, g.bold, g.italic, g.underline);
        const double ascent = QFontMetricsF(f).ascent();
        if (!family.isEmpty()) f.setFamily(family);
        return cache.emplace(key, std::make_pair(f, ascent)).first->second;
    }
};

QString textOf(const markup::Glyph& g, QString* family, const FontCatalogue& fonts)
{
    char32_t ch = 0;
    if (g.face == markup::Typeface::Symbol) {
        ch = symbolToUnicode(g.byte);
        if (ch != 0) *family = fonts.familyWithin(QStringLiteral("Courier New"), ch);
    } else if (g.byte >= 0x20) {
        ch = cp1251::toUnicode(g.byte);
    }
    if (ch == 0 || ch == U' ') return {};
    return QString::fromUcs4(&ch, 1);
}

// The glyphs of one font, drawn in one call: shaping each character on its
// own made the slot's time grow with every glyph.
struct GlyphBatch {
    QRawFont raw;
    std::map<char32_t, quint32> indexes;
    QVector<quint32> glyphs;
    QVector<QPointF> positions;
};

void drawGlyphs(QPainter& p, const markup::DisplayList& list, const FontCatalogue& fonts)
{
    FontSet set{fonts, {}};
    std::map<const QFont*, GlyphBatch> batches;
    const QFont* current = nullptr;
    for (const auto& g : list.glyphs) {
        QString family;
        const QString text = textOf(g, &family, fonts);
        if (text.isEmpty()) continue;
        const auto& [font, ascent] = set.get(g, family);
        GlyphBatch& batch = batches[&font];
        if (!batch.raw.isValid()) batch.raw = QRawFont::fromFont(font);
        const char32_t ch = text.toUcs4().value(0);
        auto found = batch.indexes.find(ch);
        if (found == batch.indexes.end()) {
            const QList<quint32> index = batch.raw.isValid() ? batch.raw.glyphIndexesForString(text) : QList<quint32>();
            found = batch.indexes.emplace(ch, index.size() == 1 ? index.front() : 0).first;
        }
        const QPointF at(g.x, g.y + ascent);
        // An underline of a run would span it whole: underlined glyphs are drawn one by one.
        if (found->second != 0 && !font.underline()) {
            batch.glyphs.push_back(found->second);
            batch.positions.push_back(at);
            continue;
        }
        // A character the font lacks goes through the painter's own font fallback.
        if (current != &font) {
            p.setFont(font);
            current = &font;
        }
        p.drawText(at, text);
    }
    for (auto& entry : batches) {
        GlyphBatch& batch = entry.second;
        if (batch.glyphs.isEmpty()) continue;
        QGlyphRun run;
        run.setRawFont(batch.raw);
        run.setGlyphIndexes(batch.glyphs);
        run.setPositions(batch.positions);
        p.drawGlyphRun(QPointF(0, 0), run);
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

void paintDisplayList(QImage& image, const markup::DisplayList& list, const QColor& colour, const FontCatalogue& fonts,
                      int top)
{
    if (image.isNull()) return;
    QPainter p(&image);
    p.translate(0, -top);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(colour);
    drawGlyphs(p, list, fonts);
    drawFigures(p, list, colour);
}

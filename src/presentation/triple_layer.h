// Small helpers for the pictures built at triple size: the background piece
// blown up to three times its size, keyed overlays of a layer onto a face,
// and text placed by its top-left corner as the pictures' geometry gives it.
#pragma once
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRgb>
#include <QString>

class QPainter;

inline constexpr QRgb kWhite = 0xFFFFFFFF;

// Every pixel repeated three times in both directions: the exact triple-size
// copy, which the 3 x 3 mean turns back into the original.
QImage tripled(const QImage& picture);

// The picture stretched to the size, nearest neighbour.
QImage stretchedTo(const QImage& picture, QSize size);

// The layer drawn over the base, the key colour of the layer transparent;
// both are equally large.
void overlayKeyed(QImage& base, const QImage& layer, QRgb key);

// The layer over the base with the layer's key colour transparent, reduced by
// the 3 x 3 mean; the pictures stay untouched.
QImage keyedReduction(const QImage& base, const QImage& layer, QRgb key);
// The layer over the base (layer key transparent), that copy over the face
// (copy key transparent), reduced by the 3 x 3 mean.
QImage keyedReduction(const QImage& face, const QImage& base, const QImage& layer, QRgb layerKey, QRgb copyKey);

// A painter for a triple-size layer: no antialiasing for lines and shapes,
// so that outlines keep their exact colour for the bounded fills; text stays
// smooth.
void prepareLayerPainter(QPainter& painter);

// Text with its cell's top-left corner at the point, turned counter-clockwise
// by the angle in tenths of a degree around that corner.
void drawTextAt(QPainter& painter, QPoint topLeft, const QString& text, int tenths = 0);
// The same text filled with one colour inside an outline of another, the
// outline `width` pixels wide across the glyphs' edge: a light sign reads on
// any ground that way.
void drawOutlinedTextAt(QPainter& painter, QPoint topLeft, const QString& text, const QColor& fill,
                        const QColor& outline, double width, int tenths = 0);
// The size of the text's cell in the painter's font.
QSize textCell(const QFont& font, const QString& text);

/*
 * Builds frame outlines as painter paths, strokes them on a layer and fills their inside white.
 * The order matters: strokeFrame() must draw the closed outline before whitenInside() floods, and
 * with the same colour, since that colour is what stops the fill.
 */
#include "presentation/card_frames.h"

#include "presentation/raster_toolkit.h"
#include "presentation/triple_layer.h"

#include <QPainter>

#include <algorithm>

QPainterPath cornerFramePath(QSize layer, int u, int v, int pen)
{
    const double w = layer.width(), h = layer.height(), p = pen;
    // The arc boxes end on the pen line. With w = 300, u = 50, v = 100 and pen 6 the box is 94
    // wide, from w - 100 to w - 6.
    const double box = v - p;
    QPainterPath path;
    path.moveTo(u, p);
    path.lineTo(w - p, p);
    path.lineTo(w - p, h - u);
    // Qt counts angles anticlockwise, so -90 turns clockwise, from the right side to the bottom.
    // arcTo() itself draws a line to the arc's start, closing any small gap left by u.
    path.arcTo(QRectF(w - v, h - v, box, box), 0, -90);
    path.lineTo(p, h - p);
    path.lineTo(p, u);
    path.arcTo(QRectF(p, p, box, box), 180, -90);
    path.closeSubpath();
    return path;
}

namespace {

// Straight sides m/12 inside the edges that stop m/8 short of the corners and
// turn outward in stubs to m/30 from the edge, the stubs of a corner joined
// by a quarter circle of radius m/12 centred 7m/60 from both edges.
QPainterPath earFramePath(QSize layer)
{
    const double w = layer.width(), h = layer.height();
    const double m = std::min(w, h);
    // With m = 480: side 40, stub 16, corner 60, centre 56, r 40. Centre minus radius equals the
    // stub, so each arc meets the stub ends without a step.
    const double side = m / 12, stub = m / 30, corner = m / 8, centre = 7 * m / 60, r = m / 12;
    const auto ear = [&](QPainterPath& path, double cx, double cy, double start) {
        path.arcTo(QRectF(cx - r, cy - r, 2 * r, 2 * r), start, -90);
    };
    QPainterPath path;
    path.moveTo(corner, side);
    path.lineTo(w - corner, side);
    path.lineTo(w - corner, stub);
    ear(path, w - centre, centre, 90);
    path.lineTo(w - stub, corner);
    path.lineTo(w - side, corner);
    path.lineTo(w - side, h - corner);
    path.lineTo(w - stub, h - corner);
    ear(path, w - centre, h - centre, 0);
    path.lineTo(w - corner, h - stub);
    path.lineTo(w - corner, h - side);
    path.lineTo(corner, h - side);
    path.lineTo(corner, h - stub);
    ear(path, centre, h - centre, 270);
    path.lineTo(stub, h - corner);
    path.lineTo(side, h - corner);
    path.lineTo(side, corner);
    path.lineTo(stub, corner);
    ear(path, centre, centre, 180);
    path.lineTo(corner, stub);
    path.closeSubpath();
    return path;
}

} // namespace

QPainterPath cardFramePath(QSize layer, CardFrameStyle style, int pen)
{
    switch (style) {
    case CardFrameStyle::Ears:
        // This style takes its proportions from the layer alone; the pen width plays no part.
        return earFramePath(layer);
    case CardFrameStyle::Rounded: {
        const double m = std::min(layer.width(), layer.height());
        QPainterPath path;
        path.addRoundedRect(QRectF(pen, pen, layer.width() - 2.0 * pen, layer.height() - 2.0 * pen), m / 10, m / 10);
        return path;
    }
    case CardFrameStyle::Corners:
        break;
    }
    // A layer 600 wide gets u = 100 and v = 200; the height does not enter.
    return cornerFramePath(layer, layer.width() / 6, layer.width() / 3, pen);
}

void strokeFrame(QImage& layer, const QPainterPath& outline, QRgb colour, int pen)
{
    QPainter painter(&layer);
    prepareLayerPainter(painter);
    painter.setPen(QPen(QColor::fromRgb(colour), pen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
}

void whitenInside(QImage& layer, QPoint inside, QRgb frameColour)
{
    raster::floodFill(layer, inside.x(), inside.y(), frameColour, kWhite);
}

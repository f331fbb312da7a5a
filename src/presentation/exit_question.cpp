/*
 * Builds the three pictures of the exit question and tells which caption zone a point lies in.
 * buildExitQuestion lays the exit art on the title piece, draws the thumbnails over it and makes
 * the two captioned pictures from copies of the result. Thumbnails and zones are design pixels
 * multiplied by the scale, so exitZoneAt needs the same scale the pictures were built with.
 */
#include "presentation/exit_question.h"

#include "core/rounding.h"
#include "platform/font_catalogue.h"
#include "platform/picture_library.h"
#include "presentation/main_screen_look.h"
#include "presentation/raster_toolkit.h"
#include "presentation/triple_layer.h"

#include <QPainter>

namespace {

// A QRect made from two points contains both of them, hence the - 1: at scale 1, 190 to 257 covers
// the columns 190 to 256, a width of 67.
QRect scaledRect(double left, double top, double right, double bottom, double sx, double sy)
{
    return QRect(QPoint(R(left * sx), R(top * sy)), QPoint(R(right * sx) - 1, R(bottom * sy) - 1));
}

QRect desktopThumbnail(double sx, double sy) { return scaledRect(190, 22, 257, 74, sx, sy); }

// A caption in black with a coloured copy one pixel up and left.
QImage captioned(const QImage& question, const QString& text, QPoint at, const QFont& font, QColor light)
{
    QImage out = question.copy();
    QPainter p(&out);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setFont(font);
    p.setPen(Qt::black);
    drawTextAt(p, at, text);
    p.setPen(light);
    drawTextAt(p, at - QPoint(1, 1), text);
    return out;
}

} // namespace

ExitQuestionPictures buildExitQuestion(const MainScreenLook& look, const PictureList& pictures,
                                       const FontCatalogue& fonts, const QImage& mainWindow, const QImage& desktop)
{
    const ScreenLayout& l = look.layout;
    ExitQuestionPictures out;
    out.question = look.pieces.title.convertToFormat(QImage::Format_RGB32);
    const QImage art = pieceOf(pictures, pictures::kExitArt);
    // The key is read before the smooth scaling, which can blend the corner pixel with its
    // neighbours.
    const QRgb key = art.pixel(0, art.height() - 1);
    const QImage scaled = art.scaled(QSize(l.x(190), l.y(95)), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    raster::drawTransparent(out.question, QRect(QPoint(l.x(75), l.y(15)), scaled.size()), scaled, scaled.rect(), key);
    {
        // The painter ends with this block, before the picture is copied for the captions.
        QPainter p(&out.question);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        if (!mainWindow.isNull()) p.drawImage(scaledRect(82, 20, 152, 74, l.sx, l.sy), mainWindow);
        if (!desktop.isNull()) p.drawImage(desktopThumbnail(l.sx, l.sy), desktop);
    }
    out.withYes = captioned(out.question, QStringLiteral("Tak"), QPoint(l.x(190), l.y(20)),
                            fonts.font(QStringLiteral("Arial"), l.size(16), true), QColor(255, 255, 0));
    out.withNo = captioned(out.question, QStringLiteral("Hi"), QPoint(l.x(90), l.y(20)),
                           fonts.font(QStringLiteral("Arial"), l.size(18), true), QColor(255, 160, 128));
    return out;
}

ExitZone exitZoneAt(QPoint at, double sx, double sy)
{
    const bool rows = R(20 * sy) < at.y() && at.y() < R(75 * sy);
    if (!rows) return ExitZone::None;
    if (R(185 * sx) < at.x() && at.x() < R(255 * sx)) return ExitZone::Yes;
    // The zones leave a gap: at scale 1, x = 170 lies between 155 and 185 and gives None.
    if (R(85 * sx) < at.x() && at.x() < R(155 * sx)) return ExitZone::No;
    return ExitZone::None;
}

// Taken from the rectangle the desktop is drawn into, so a picture of this size needs no scaling.
QSize exitQuestionDesktopSize(double sx, double sy) { return desktopThumbnail(sx, sy).size(); }

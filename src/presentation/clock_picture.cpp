/*
 * Draws the run clock in two stages. buildFace() paints the slow part at triple size and reduces
 * it, and TickClock() copies that face and adds the seconds. showClock() ties them together,
 * rebuilding the face only when its minutes change. setLook() must come first, since it supplies
 * the piece, scales and colours the drawing uses.
 */
#include "presentation/clock_picture.h"

#include "core/rounding.h"
#include "platform/font_catalogue.h"
#include "presentation/card_frames.h"
#include "presentation/main_screen_look.h"
#include "presentation/raster_toolkit.h"
#include "presentation/triple_layer.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// Angle 0 points right and grows clockwise, as y runs downward. Separate half axes let the dial be
// an ellipse.
QPoint along(QPointF centre, double angle, double a, double b)
{
    return {R(centre.x() + a * std::cos(angle)), R(centre.y() + b * std::sin(angle))};
}

} // namespace

// Works in whole minutes: a limit of 120 shows it from second 60, and 150 also from 60, with 90
// seconds left. A limit under a minute shows it from the start; no limit, never.
bool countdownShown(int elapsedSeconds, int limitSeconds)
{
    return limitSeconds > 0 && elapsedSeconds <= limitSeconds && elapsedSeconds / 60 >= limitSeconds / 60 - 1;
}

ClockPicture::ClockPicture(const FontCatalogue& fonts) : fonts_(fonts) {}

void ClockPicture::setLook(const MainScreenLook& look)
{
    piece_ = look.pieces.clock;
    colourTheme_ = look.colourTheme() && !look.clockFace.isNull();
    themeFace_ = colourTheme_ ? look.clockFace : QImage();
    framed_ = colourTheme_ && look.clockFrame;
    clockColour_ = look.clockColour;
    step_ = look.clockStep;
    sx_ = look.layout.sx;
    sy_ = look.layout.sy;
    s_ = look.layout.s;
    // A face for 0 and 0 gives a valid picture before the first tick; showClock() replaces it when
    // the minutes differ.
    DrawClockFace(0, 0);
    picture_ = face_;
}

QImage ClockPicture::buildFace(int elapsedMinutes, int minutesLeft) const
{
    QImage layer = tripled(piece_);
    if (layer.isNull()) return layer;
    const int w = layer.width(), h = layer.height();
    if (framed_) {
        constexpr int kPen = 6;
        strokeFrame(layer, cornerFramePath(layer.size(), w / 6, w / 3, kPen), kFrameColour, kPen);
        // The point must lie inside the frame just stroked, and the hands come later so that they
        // cannot block the fill.
        whitenInside(layer, QPoint(w / 4, h / 2), kFrameColour);
    }
    const QColor ink = QColor::fromRgb(clockColour_);
    const QColor blue(0, step_, 255);
    const QPointF centre(w / 2, h / 2);
    const int a = (w / 2) * 7 / 9, b = (h / 2) * 7 / 9;
    QPainter p(&layer);
    prepareLayerPainter(p);
    p.setPen(QPen(ink, 3));
    p.setBrush(blue);
    // Rounded at final size and then tripled, so each measure is a whole number of final pixels.
    const int disc = 3 * R(5 * s_), dot = 3 * R(2 * s_), square = 3 * R(3 * s_);
    p.drawEllipse(centre, disc, disc);
    for (int hour = 0; hour < 12; ++hour) p.drawEllipse(QPointF(along(centre, hour * kPi / 6, a, b)), dot, dot);
    // The squares cover the dots at twelve, three, six and nine.
    for (int quarter = 0; quarter < 4; ++quarter) {
        const QPoint at = along(centre, quarter * kPi / 2, a, b);
        p.drawRect(QRect(at.x() - square, at.y() - square, 2 * square, 2 * square));
    }
    p.setPen(QPen(ink, 6, Qt::SolidLine, Qt::RoundCap));
    const double reach = 4.0 / 5 * 3 / 4;
    // Six degrees a minute, counted from twelve: 15 minutes give angle 0, pointing right. Past 60
    // the hand simply goes round again.
    p.drawLine(centre.toPoint(), along(centre, elapsedMinutes * kPi / 30 - kPi / 2, w / 2 * reach, h / 2 * reach));

    const bool lastMinute = minutesLeft <= 1;
    p.setFont(fonts_.font(QStringLiteral("Courier New"), 3 * R(17 * s_), lastMinute));
    const QString left = QString::number(minutesLeft);
    const QPoint at(w / 2 - textCell(p.font(), left).width() / 2, 3 * R(57 * sy_));
    p.setPen(lastMinute ? ink : QColor(32, 32, 32));
    drawTextAt(p, at, left);
    if (!framed_) {
        // The second drawing sits slightly up and left, leaving the first visible as a shadow.
        p.setPen(QColor(192, step_, 255));
        drawTextAt(p, at + QPoint(-1, -3), left);
    }
    // Painting has to end before the layer is read for the reduction.
    p.end();
    if (colourTheme_ && framed_) return keyedReduction(themeFace_, layer, kWhite);
    return raster::reduce3x3(layer);
}

void ClockPicture::DrawClockFace(int elapsedMinutes, int minutesLeft)
{
    face_ = buildFace(elapsedMinutes, minutesLeft);
    faceMinutes_ = elapsedMinutes;
    faceLeft_ = minutesLeft;
}

void ClockPicture::TickClock(int elapsedSeconds, int limitSeconds, bool countdown)
{
    lastElapsed_ = elapsedSeconds;
    lastLimit_ = limitSeconds;
    lastCountdown_ = countdown;
    // Reuses the picture's memory when the size fits. Writing through bits() detaches it first if
    // it still shares data with the face, so the face stays clean for the next second.
    if (picture_.size() == face_.size() && !picture_.isNull())
        std::copy(face_.constBits(), face_.constBits() + face_.sizeInBytes(), picture_.bits());
    else
        picture_ = face_.copy();
    if (picture_.isNull()) return;
    const int w = picture_.width(), h = picture_.height();
    QPainter p(&picture_);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(0, step_, 255), 1));
    const QPointF centre(w / 2, h / 2);
    const double reach = 4.0 / 5 * 6 / 7;
    // Counts from elapsed - 1: second 1 points at twelve, second 16 to the right.
    p.drawLine(centre, QPointF(along(centre, (elapsedSeconds - 1) * kPi / 30 - kPi / 2, w / 2 * reach, h / 2 * reach)));
    if (!countdown || !countdownShown(elapsedSeconds, limitSeconds)) return;
    const int secondsLeft = limitSeconds - elapsedSeconds;
    p.setFont(fonts_.font(QStringLiteral("Courier New"), R(12 * s_), true));
    // A single digit starts further right, to stay roughly centred.
    const QPoint at(R((secondsLeft >= 10 ? 23 : 29) * sx_), R(41 * sy_));
    const QString text = QString::number(secondsLeft);
    p.setPen(QColor(128, 0, 0));
    drawTextAt(p, at, text);
    if (!colourTheme_) {
        p.setPen(QColor(255, 255, 0));
        drawTextAt(p, at - QPoint(1, 1), text);
    }
}

void ClockPicture::showClock(int elapsedSeconds, int limitSeconds, bool countdown)
{
    const int minutes = elapsedSeconds / 60;
    // At 125 of 600 seconds this gives 2 minutes gone and 8 left; past the limit it stays at 0.
    const int left = std::max(0, limitSeconds / 60 - minutes);
    if (minutes != faceMinutes_ || left != faceLeft_) DrawClockFace(minutes, left);
    TickClock(elapsedSeconds, limitSeconds, countdown);
}

void ClockPicture::nextColourStep()
{
    step_ = nextClockColourStep(step_);
    // Redrawn from the remembered arguments, so the colour changes at once without waiting for the
    // next second.
    DrawClockFace(faceMinutes_, faceLeft_);
    TickClock(lastElapsed_, lastLimit_, lastCountdown_);
}

/*
 * Paints one of three pictures: the locked desktop, a frame-coloured border, or the desktop image
 * with two side lines. The constructor takes the geometry from backdropFor and masks the border to
 * a rounded shape. lockDesktop then switches to the locked picture for good, as nothing sets
 * locked_ back.
 */
#include "shell/backdrop_window.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>

namespace {

const QColor kFrame(96, 96, 96);
const QColor kLockedBackdrop(225, 160, 100);

} // namespace

TForm4::TForm4(const ScreenLayout& layout, const QImage& desktop)
    : QWidget(nullptr), layout_(layout), placement_(backdropFor(layout)), desktop_(desktop)
{
    setObjectName("TForm4");
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    // Each branch of paintEvent starts by covering the whole rectangle, so Qt need not erase it
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    const PixelRect& r = placement_.rect;
    setGeometry(r.left, r.top, r.width, r.height);
    if (placement_.shown && !placement_.coversScreen) {
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(0, 0, r.width, r.height), 20, 20);
        setMask(QRegion(rounded.toFillPolygon().toPolygon()));
    }
}

bool TForm4::hiddenBehindMain() const { return backdropBehindMain(layout_); }

void TForm4::lockDesktop(const QImage& wallpaper)
{
    if (locked_) return;
    frameFill_ = kFrame;
    wallpaper_ = wallpaper;
    locked_ = true;
    // The rounded mask would go on clipping the window at full screen size, so it is removed
    // before the window grows.
    clearMask();
    setGeometry(0, 0, layout_.screenWidth, layout_.screenHeight);
    show();
    update();
}

void TForm4::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (locked_) {
        if (wallpaper_.isNull()) p.fillRect(rect(), kLockedBackdrop);
        else p.drawImage(rect(), wallpaper_);
        const PixelRect f = lockedFrameFor(layout_);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(frameFill_);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset centres the one-pixel line on whole pixels and keeps it inside the
        // frame.
        p.drawRoundedRect(QRectF(f.left + 0.5, f.top + 0.5, f.width - 1, f.height - 1), 17.5, 17.5);
        return;
    }
    if (!placement_.coversScreen) {
        p.fillRect(rect(), kFrame);
        return;
    }
    if (desktop_.isNull()) p.fillRect(rect(), Qt::black);
    else p.drawImage(rect(), desktop_);
    // Two lines just outside the main window's sides.
    p.setPen(QPen(kFrame, 2));
    const PixelRect& w = layout_.window;
    p.drawLine(w.left - 1, 0, w.left - 1, height());
    p.drawLine(w.right() + 1, 0, w.right() + 1, height());
}

/*
 * Draws a frameless window with its own title strip and turns its three commands into places on
 * the screen. A click on a painted button asks Qt for a window state or a close; the event
 * handlers cancel that and move the window to a spot from places_. Each resize that follows hands
 * the new height to the callback. setPlaces has to come first, since the moves take their left
 * edge and width from it.
 */
#include "views/matching/counterparts_window.h"
#include "presentation/counterparts_picture.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <cmath>

// The strip grows with the scale but never drops below 20 pixels: 1.5 gives 30, 0.5 still gives
// 20.
TForm10::TForm10(QWidget* mainWindow, double scale)
    : QWidget(mainWindow, Qt::Window | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint),
      strip_(std::max(kCollapsedHeight, static_cast<int>(std::lround(kCollapsedHeight * scale))))
{
    setObjectName(QStringLiteral("TForm10"));
    setWindowTitle(QString::fromUtf8("Відповідники"));
    // Qt does not clear the background for such a widget, so paintEvent has to fill the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
}

void TForm10::setPlaces(const CounterpartsPlaces& places)
{
    places_ = places;
    setFixedWidth(places.width);
}

void TForm10::setPicture(const QImage& picture)
{
    picture_ = picture;
    update();
}

// The places are those of the window's frame, as the system menu sees it.
void TForm10::setGeometryFromTop(int top, int height)
{
    resize(places_.width, height);
    move(places_.left, top);
}

QRect TForm10::commandRect(WindowCommand command) const
{
    // Buttons are counted from the right edge. With a strip of 20 and a width of 400 the size is
    // 16, so Close starts at x 380, Maximise at 362 and Minimise at 344.
    const int size = strip_ - 4;
    const int place = command == WindowCommand::Close ? 1 : command == WindowCommand::Maximise ? 2 : 3;
    return {width() - place * (size + 2) - 2, 2, size, size};
}

void TForm10::paintTitleStrip(QPainter& p)
{
    const QRect strip(0, 0, width(), strip_);
    p.fillRect(strip, QColor(0, 0, 128));
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(strip_ * 13 / 20);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(strip.adjusted(6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, windowTitle());
    for (WindowCommand c : {WindowCommand::Minimise, WindowCommand::Maximise, WindowCommand::Close}) {
        const QRect r = commandRect(c);
        p.fillRect(r, QColor(212, 208, 200));
        p.setPen(Qt::white);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(QColor(64, 64, 64));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        const QRect g = r.adjusted(4, 4, -4, -4);
        p.setPen(QPen(Qt::black, 2));
        if (c == WindowCommand::Minimise) p.drawLine(g.left(), g.bottom(), g.right(), g.bottom());
        else if (c == WindowCommand::Maximise) p.drawRect(g);
        else {
            p.drawLine(g.topLeft(), g.bottomRight());
            p.drawLine(g.topRight(), g.bottomLeft());
        }
    }
}

void TForm10::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), kCounterpartsBackground);
    if (!picture_.isNull()) p.drawImage(0, strip_, picture_);
    paintTitleStrip(p);
}

void TForm10::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (event->button() != Qt::LeftButton) return;
    if (commandRect(WindowCommand::Minimise).contains(at)) setWindowState(Qt::WindowMinimized);
    else if (commandRect(WindowCommand::Maximise).contains(at)) setWindowState(Qt::WindowMaximized);
    else if (commandRect(WindowCommand::Close).contains(at)) close();
}

void TForm10::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    const Qt::WindowStates state = windowState();
    // Taking the state back below sends another state change, with none of these flags set; this
    // return ends that second pass. Full screen is treated as maximise.
    if (!(state & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) return;
    const bool minimised = state & Qt::WindowMinimized;
    // The window never leaves the screen: the state is taken back and the
    // command becomes a place and a height.
    setWindowState(Qt::WindowNoState);
    if (minimised) setGeometryFromTop(places_.minimisedTop, places_.minimisedHeight);
    else setGeometryFromTop(places_.maximisedTop, places_.maximisedHeight);
    if (!isVisible()) show();
}

void TForm10::closeEvent(QCloseEvent* event)
{
    // Closing only collapses it; the next task hides it.
    event->ignore();
    setGeometryFromTop(places_.collapsedTop, strip_);
}

void TForm10::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A change of width alone also arrives here, so the callback can get a height it already
    // knows.
    if (heightChanged_) heightChanged_(height());
}

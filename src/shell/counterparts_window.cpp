#include "shell/counterparts_window.h"
#include "presentation/counterparts_picture.h"

#include <QCloseEvent>
#include <QPainter>
#include <QTimer>
#include <QWindowStateChangeEvent>

TForm10::TForm10(QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TForm10"));
    setWindowTitle(QString::fromUtf8("Відповідники"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
}

void TForm10::setPlaces(const CounterpartsPlaces& places)
{
    places_ = places;
    // Only the width takes effect here; the new tops and heights wait for the next command.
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

void TForm10::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), kCounterpartsBackground);
    if (!picture_.isNull()) p.drawImage(0, 0, picture_);
}

void TForm10::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    const Qt::WindowStates state = windowState();
    // Resetting the state below can bring another state change in here; with no flag left it stops
    // at this test.
    if (!(state & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) return;
    const bool minimised = state & Qt::WindowMinimized;
    // The window never leaves the screen: the state is taken back and the
    // command becomes a place and a height.
    setWindowState(Qt::WindowNoState);
    // Minimised is tested first, so a window that is both minimised and maximised goes to the
    // minimised place.
    if (minimised) setGeometryFromTop(places_.minimisedTop, places_.minimisedHeight);
    else setGeometryFromTop(places_.maximisedTop, places_.maximisedHeight);
    if (!isVisible()) show();
}

void TForm10::closeEvent(QCloseEvent* event)
{
    // Closing only collapses it; the next task hides it.
    event->ignore();
    setGeometryFromTop(places_.collapsedTop, kCollapsedHeight);
}

void TForm10::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Resizes can arrive before a callback is set, and calling an empty std::function throws.
    if (heightChanged_) heightChanged_(height());
}

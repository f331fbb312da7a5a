// The help and attachment windows give their title bar's maximise and
// minimise buttons their own meaning (a height step, the large size): the
// state change is undone and turned into the window's command.
#pragma once
#include <QEvent>
#include <QWidget>

template <class Maximise, class Minimise>
void takeWindowStateCommand(QWidget& window, QEvent* event, Maximise maximise, Minimise minimise)
{
    if (event->type() != QEvent::WindowStateChange) return;
    const Qt::WindowStates s = window.windowState();
    if (!(s & (Qt::WindowMaximized | Qt::WindowMinimized))) return;
    window.setWindowState(Qt::WindowNoState);
    if (s & Qt::WindowMaximized) maximise();
    else minimise();
}

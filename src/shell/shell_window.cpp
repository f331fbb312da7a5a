#include "shell/shell_window.h"

ShellWindow::ShellWindow(const char* objectName, const char* caption, QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(objectName);
    setWindowTitle(QString::fromUtf8(caption));
    resize(480, 360);
}

void ShellWindow::open()
{
    if (parentWidget()) {
        const QRect owner = parentWidget()->geometry();
        move(owner.center() - rect().center());
    }
    show();
    raise();
    activateWindow();
}

#include "shell/shell_window.h"

#include <QKeyEvent>
#include <QPainter>

ShellWindow::ShellWindow(const char* objectName, const char* caption, QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint), caption_(QString::fromUtf8(caption))
{
    setObjectName(objectName);
    setWindowTitle(caption_);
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
    setFocus();
}

// Until a window has its own content it must never trap the pupil: it says
// what it is and how to close it, and goes on Escape or any click.
void ShellWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(240, 240, 240));
    p.setPen(QColor(0, 0, 128));
    QFont f = font();
    f.setBold(true);
    f.setPointSize(14);
    p.setFont(f);
    p.drawText(rect().adjusted(0, 0, 0, -40), Qt::AlignCenter, caption_);
    f.setBold(false);
    f.setPointSize(10);
    p.setFont(f);
    p.drawText(rect().adjusted(0, 40, 0, 0), Qt::AlignCenter, QString::fromUtf8("Esc — закрити"));
}

void ShellWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) hide();
    else QWidget::keyPressEvent(event);
}

void ShellWindow::mousePressEvent(QMouseEvent*) { hide(); }

/*
 * Shows an image unscaled from the widget's top left corner and passes mouse events on as signals,
 * presses and releases for the left button only.
 */
#include "views/picture_box.h"

#include <QMouseEvent>
#include <QPainter>

PictureBox::PictureBox(const QString& name, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
    setMouseTracking(true);
}

void PictureBox::setPicture(const QImage& picture)
{
    picture_ = picture;
    updateOpacity();
    update();
}

void PictureBox::updateOpacity()
{
    // Qt may skip the background only if the picture hides every pixel; a smaller one, one with
    // alpha or none needs it painted.
    const bool covers = !picture_.isNull() && !picture_.hasAlphaChannel() && picture_.width() >= width() &&
                        picture_.height() >= height();
    setAttribute(Qt::WA_OpaquePaintEvent, covers);
}

void PictureBox::resizeEvent(QResizeEvent*) { updateOpacity(); }

void PictureBox::drawOver(const QImage& part, QPoint at)
{
    if (picture_.isNull()) return;
    {
        // The block ends the painter before the picture is used again.
        QPainter p(&picture_);
        p.drawImage(at, part);
    }
    update(QRect(at, part.size()));
}

void PictureBox::clearPicture()
{
    picture_ = QImage();
    updateOpacity();
    update();
}

void PictureBox::paintEvent(QPaintEvent* event)
{
    if (picture_.isNull()) return;
    QPainter p(this);
    // Only the damaged rectangles are copied, each from the same coordinates in the picture.
    for (const QRect& r : event->region()) p.drawImage(r.topLeft(), picture_, r);
}

void PictureBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) emit pressed(event->position().toPoint());
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) emit released(event->position().toPoint());
}

void PictureBox::mouseMoveEvent(QMouseEvent* event) { emit moved(event->position().toPoint()); }

void PictureBox::leaveEvent(QEvent*) { emit left(); }

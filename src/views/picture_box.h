// A window of the main screen that shows a kept picture: repainting only
// copies it. Without a picture it draws nothing, so the main window's
// background shows through, which is the window's background piece.
#pragma once
#include <QImage>
#include <QWidget>

class PictureBox : public QWidget {
    Q_OBJECT
public:
    PictureBox(const QString& name, QWidget* parent);

    void setPicture(const QImage& picture);
    // Draws a part of a picture over the kept one (a tint, a window, a frame).
    void drawOver(const QImage& part, QPoint at);
    void clearPicture();
    // The kept picture for drawing on it in place; refresh() shows the change.
    QImage& editablePicture() { return picture_; }
    void refresh(const QRect& changed) { update(changed); }
    const QImage& picture() const { return picture_; }

signals:
    void pressed(QPoint at);
    void released(QPoint at);
    void moved(QPoint at);
    void left();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QImage picture_;
};

// A window of the main screen that shows a kept picture: repainting only
// copies it. Without a picture it draws nothing, so the main window's
// background shows through, which is the window's background piece. With
// an opaque picture that covers it, the main window does not paint under it.
#pragma once
#include <QImage>
#include <QWidget>

class PictureBox : public QWidget {
    Q_OBJECT
public:
    PictureBox(const QString& name, QWidget* parent);

    void setPicture(const QImage& picture);
    // The same pixels from another place (the kept copy of the look): nothing to repaint.
    void replacePicture(const QImage& same)
    {
        picture_ = same;
        updateOpacity();
    }
    // Draws a part of a picture over the kept one (a tint, a window, a frame).
    void drawOver(const QImage& part, QPoint at);
    void clearPicture();
    // The kept picture for drawing on it in place; refresh() shows the change.
    QImage& editablePicture() { return picture_; }
    void refresh(const QRect& changed)
    {
        updateOpacity();
        update(changed);
    }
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
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateOpacity();

    QImage picture_;
};

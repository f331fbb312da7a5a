// TForm4: the borderless window behind the main window. Beside a
// proportional main window it covers the screen with the desktop picture
// and two lines along the main window's sides; otherwise it is a rounded
// frame-coloured border of about 12 pixels around it.
#pragma once
#include "presentation/screen_layout.h"

#include <QImage>
#include <QWidget>

class TForm4 : public QWidget {
    Q_OBJECT
public:
    TForm4(const ScreenLayout& layout, const QImage& desktop);

    // The main window covers it entirely (a stretched full screen): there is
    // nothing to show.
    bool hiddenBehindMain() const;
    bool wanted() const { return placement_.shown; }

    // The one-way lock of the windowed mode: the backdrop covers the screen
    // with the session's wallpaper (or its own colour where none can be
    // read) and a frame around the main window in the colour it had.
    void lockDesktop(const QImage& wallpaper);
    bool locked() const { return locked_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ScreenLayout layout_;
    BackdropPlacement placement_;
    QImage desktop_;
    bool locked_ = false;
    QColor frameFill_;
    QImage wallpaper_;
};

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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ScreenLayout layout_;
    BackdropPlacement placement_;
    QImage desktop_;
};

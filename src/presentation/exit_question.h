// The exit question in the title window: the exit art with a thumbnail of
// the main window and one of the desktop, and the two captions "Tak" and
// "Hi" shown over their thumbnails while the pointer is in their zone.
#pragma once
#include <QImage>
#include <QPoint>

class FontCatalogue;
struct MainScreenLook;
struct PictureList;

enum class ExitZone { None, Yes, No };

struct ExitQuestionPictures {
    QImage question; // the title window with the art and both thumbnails
    QImage withYes;  // the same with "Tak" over the desktop thumbnail
    QImage withNo;   // the same with "Hi" over the main window's thumbnail
};

// mainWindow: a picture of the main window now; desktop: the picture taken at start-up.
ExitQuestionPictures buildExitQuestion(const MainScreenLook& look, const PictureList& pictures,
                                       const FontCatalogue& fonts, const QImage& mainWindow, const QImage& desktop);

// The size the exit question shows the desktop in: a program that needs no
// more of the desktop takes only this.
QSize exitQuestionDesktopSize(double sx, double sy);

// The zone under a point of the title window: "Tak" 185..255 x 20..75, "Hi"
// 85..155 x 20..75 design pixels, scaled, bounds exclusive.
ExitZone exitZoneAt(QPoint at, double sx, double sy);

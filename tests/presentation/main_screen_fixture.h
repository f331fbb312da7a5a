// What the picture tests share: the picture list and the font catalogue,
// built once for the test program, and the look of the default theme at a
// screen size.
#pragma once
#include "presentation/main_screen_look.h"

#include <QImage>
#include <QRect>
#include <QRgb>

class FontCatalogue;
struct PictureList;

const PictureList& testPictures();
const FontCatalogue& testFonts();

MainScreenLook defaultLookAt(int screenWidth, int screenHeight, const LookChoice& choice = {});

// Pixels of the rectangle in which the two pictures differ.
int differingPixels(const QImage& a, const QImage& b, const QRect& area);
// Pixels of the rectangle with exactly that colour.
int pixelsOf(const QImage& picture, QRgb colour, const QRect& area);

inline QRgb rgb(int r, int g, int b) { return qRgb(r, g, b); }
inline QRgb rgbAt(const QImage& picture, int x, int y) { return picture.pixel(x, y) | 0xFF000000u; }

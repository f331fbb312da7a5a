/*
 * Builds the shared picture list and font catalogue on first use and counts matching or differing
 * pixels for the picture tests.
 */
#include "main_screen_fixture.h"

#include "platform/font_catalogue.h"
#include "platform/picture_library.h"

const PictureList& testPictures()
{
    // The lambda fills the list before it becomes const, and runs once.
    static const PictureList list = [] {
        PictureList l;
        GetPicturesList(l);
        return l;
    }();
    return list;
}

const FontCatalogue& testFonts()
{
    static const FontCatalogue fonts;
    return fonts;
}

MainScreenLook defaultLookAt(int screenWidth, int screenHeight, const LookChoice& choice)
{
    return ApplyTheme(testPictures(), layoutFor(screenWidth, screenHeight, {true, false}), choice);
}

int differingPixels(const QImage& a, const QImage& b, const QRect& area)
{
    int n = 0;
    // Only the area common to both pictures is compared, so a difference in size goes unnoticed
    // and an empty overlap gives 0.
    const QRect r = area.intersected(a.rect()).intersected(b.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) n += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF);
    return n;
}

int pixelsOf(const QImage& picture, QRgb colour, const QRect& area)
{
    int n = 0;
    const QRect r = area.intersected(picture.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) n += (picture.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
}

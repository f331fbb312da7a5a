// The pupil's name in the banner strip at the top right of the main window:
// drawn at triple size over the strip's own background, a light lavender
// copy behind the dark grey name, and reduced by the 3 x 3 mean so that the
// large letters keep smooth edges at any scale.
#pragma once
#include <QImage>
#include <QString>

class FontCatalogue;

// The name's size before scaling (20, 16 or 14 by its length) and its top
// on the triple-size picture.
struct BannerText {
    int size = 20;
    int top = 0;
};
BannerText bannerText(int nameLength, double sy);

// The strip (its background piece) with the name; the strip's size.
QImage BuildPupilBanner(const QImage& strip, const QString& name, const FontCatalogue& fonts, double s, double sy);

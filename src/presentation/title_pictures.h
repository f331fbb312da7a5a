// The title window's pictures of the start sequence: the system's name set
// on an arch over six logo tiles, in five variants, and the frames in which
// the name is spelt out letter by letter.
#pragma once
#include "presentation/screen_layout.h"

#include <QImage>
#include <QPoint>
#include <QRgb>
#include <QString>

#include <vector>

class FontCatalogue;
class QPainter;
struct PictureList;

// "Система обробки тестів": 22 characters.
QString systemName();
constexpr int kNameLetters = 22;

// Where character i = 0..21 of the arch stands on the triple-size title
// layer (window width W x height H): i counts from the right end, so it is
// the name's character 21 - i. The angle turns counter-clockwise in tenths
// of a degree around the top-left corner.
struct ArchLetter {
    int character = 0; // index into the name
    QPoint topLeft;
    int tenths = 0;
};
ArchLetter archLetter(int i, QSize window, double sx, double sy);

class TitlePictures {
public:
    // piece: the title window's background piece; archColour from the theme.
    TitlePictures(const QImage& piece, const PictureList& pictures, const FontCatalogue& fonts,
                  const ScreenLayout& layout, QRgb archColour);

    // Variant 1: arch and lower tiles; 2 and 3: the same with the tiles on
    // two waves (the idle blink); 4: upper tiles without the arch; 5: arch
    // and upper tiles.
    QImage BuildTitlePicture(int variant) const;

    // The nine pictures shown between variant 1 and the spelling (states 6
    // to 14 of the start sequence): the arch fades out of variant 1, then
    // the tiles turn over one by one into those of variant 4. Built once at
    // start-up.
    std::vector<QImage> changeFrames() const;

    // Variant 4 with the first letters of the name drawn at single size in
    // the spelling colour (80, 200, 224), with the arch's geometry.
    QImage spelt(const QImage& variant4, int letters) const;

    // Whether the name is drawn with a dark outline (its light colour would
    // not read on the window's background).
    bool outlined() const { return outlined_; }

private:
    void drawArch(QImage& layer) const;
    void letter(QPainter& painter, QPoint at, const QString& text, int tenths, QRgb ink, bool outline,
                double width) const;
    void drawTiles(QImage& layer, int row, int variant) const;
    QRect tileRect(int j) const; // tile j on the single-size picture, with its blended edge

    QImage piece_;
    const PictureList& pictures_;
    const FontCatalogue& fonts_;
    ScreenLayout layout_;
    QRgb archColour_;
    bool outlined_ = false, spellingOutlined_ = false;
};

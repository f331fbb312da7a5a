// The cards of the task area: the start card (institution heading, subject
// and subtitle of the test set, emblem, date) in its two blink frames, the
// registration card art with its captions and field boxes, and the start
// card's fade-in as steps a timer can drive.
#pragma once
#include "core/cp1251.h"
#include "core/text.h"
#include "presentation/main_screen_look.h"

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QSize>
#include <QString>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>

class FontCatalogue;

// What the start card says about the test set. user.txt of the set folder
// (cp1251): line 1 the subject, line 2 the subtitle, line 3 the region and
// lines 4 to 6 the institution's name for the heading.
struct SetTitle {
    Text subject = cpText("УКРАЇНСЬКА МОВА");
    Text subtitle = cpText("контрольні роботи 5 - 11 клас");
    std::array<Text, 4> institution{}; // heading lines 4, 6, 7 and 8
};
SetTitle readSetTitle(const std::filesystem::path& setFolder);

struct CardDate {
    int day = 1, month = 1, year = 2000;
};
CardDate today();
// "20 лютого 2016 р.": the month in the genitive.
QString startCardDateLine(const CardDate& date);

// The fields of the registration card, in window pixels, as the shell lays
// them out; the boxes behind them are sized from these.
struct RegistrationFields {
    QSize classNumber;
    QSize classLetter;
    QSize name;
    int classFontSize = 12; // the class panels' font size
    int nameFontSize = 14;  // the name field's or pupil list's font size
};

// Anchors on the triple-size card, and the boxes drawn there in pixels of
// the card: each field stands in the middle of its box.
struct RegistrationCard {
    QImage picture;
    QPoint classNumberAnchor, classLetterAnchor, nameAnchor;
    QRect classNumberBox, classLetterBox, nameBox;
};

// One band of rows of a card's triple-size layer while the card is drawn:
// content is drawn in the coordinates of the whole layer.
struct CardBand {
    QImage layer; // rows [top, top + layer.height()) of the whole layer
    int top = 0;
    int width = 0, height = 0; // of the whole layer
    // The painter on the band, shifted so that it draws in whole-layer coordinates.
    void begin(QPainter& painter);
};

class CardPictures {
public:
    // bands: how many bands of rows the triple-size layer is drawn in; each
    // must reach past the frame's corners (up to a sixth of the height).
    CardPictures(const MainScreenLook& look, const FontCatalogue& fonts, int bands = 4);

    // Where both cards stand in the task area: (25 sx, 100 sy).
    QPoint position() const;
    QSize startCardSize() const;
    QSize registrationCardSize() const;

    // Frame 1 or 2 of the idle blink (the subtitle's dashes two pixels lower on 2).
    QImage BuildStartCard(const SetTitle& title, const CardDate& date, int blinkFrame = 1) const;
    RegistrationCard BuildRegistrationCard(const SetTitle& title, const CardDate& date,
                                           const RegistrationFields& fields) const;

    // The task-area piece under a card of that size: the fade-in's start.
    QImage pieceUnder(QSize card) const;
    // The widest name field whose box stays on the registration card's face.
    int nameFieldRoom(int nameFontSize) const;

private:
    // How far the face of a card of this triple size begins inside its
    // edges (the sides of the eared frame stand well in), and the margin
    // every caption keeps from it.
    int faceInset(QSize layer) const;
    static int faceMargin(QSize layer) { return layer.width() / 40; }
    // The left of a caption or box asked at x, on the face.
    int onFace(int x, QSize layer) const { return std::max(x, faceInset(layer) + faceMargin(layer)); }
    // The top of a line of the height asked at y, clear of the bottom of the frame.
    int aboveFrame(int y, int height, QSize layer) const;
    int nameAnchorX(QSize layer) const;
    QImage frameBand(QSize card, int top, int rows) const;
    QRgb keyOf(QSize card) const;
    void finishBand(QImage& out, const QImage& band, int top, QRgb key) const;
    QImage drawInBands(QSize card, const std::function<void(CardBand&)>& content) const;
    void drawHeading(QPainter& painter, int width, const SetTitle& title) const;

    // Its own copy of what the cards are drawn from, so that the window may
    // take its look from elsewhere while a card is drawn on another thread.
    MainScreenLook look_;
    const FontCatalogue& fonts_;
    int bands_ = 4;
};

// The start card's fade-in: 99 steps from the background to the card, each
// ((100 - i) background + i card) / 100 per byte, then the card itself.
class CardFadeIn {
public:
    static constexpr int kSteps = 99;
    CardFadeIn(QImage background, QImage card);

    // Lays out the frame's memory before the first step, so that the first
    // step costs no more than the others (optional).
    void prepare();
    // The next frame to draw at the card's position; false once the card
    // itself has been given (after step 99).
    bool next();
    const QImage& frame() const { return frame_; }
    int step() const { return step_; }
    bool finished() const { return step_ > kSteps; }

private:
    QImage background_, card_, frame_;
    int step_ = 0;
};

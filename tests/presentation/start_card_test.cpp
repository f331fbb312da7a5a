/*
 * Checks the cards drawn over the main screen, from the texts and date on them down to single
 * pixels. Title texts are read from a file in a temporary folder, while the card tests build a
 * look for a fixed screen size, draw cards from it and compare sizes, anchors and colours with
 * numbers worked out here. Layout is done on a layer three times the card's size, so anchors are
 * in triple-size units and are divided by three to land on the finished picture. The last tests
 * cover the fade from background to card and drawing in bands.
 */
#include "main_screen_fixture.h"

#include "core/cp1251.h"
#include "presentation/colour_theme.h"
#include "presentation/raster_toolkit.h"
#include "presentation/start_card.h"
#include "support/temp_folder.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

class SetTitleFile : public TempFolder {};

TEST_F(SetTitleFile, LinesOfUserTxtInCp1251)
{
    // The lines fill the subject, the subtitle and then the institution lines in order; the \r of
    // a line end must not stay in the texts.
    write("user.txt", cpText("ФІЗИКА\r\nзадачі для 9 класу\r\nЛьвівська область\r\nГімназія № 3\r\n"));
    const SetTitle t = readSetTitle(dir);
    EXPECT_EQ(t.subject, cpText("ФІЗИКА"));
    EXPECT_EQ(t.subtitle, cpText("задачі для 9 класу"));
    EXPECT_EQ(t.institution[0], cpText("Львівська область"));
    EXPECT_EQ(t.institution[1], cpText("Гімназія № 3"));
    EXPECT_TRUE(t.institution[2].empty());
}

TEST_F(SetTitleFile, MissingFileOrLinesKeepTheBuiltInTexts)
{
    SetTitle t = readSetTitle(dir);
    EXPECT_EQ(t.subject, cpText("УКРАЇНСЬКА МОВА"));
    EXPECT_EQ(t.subtitle, cpText("контрольні роботи 5 - 11 клас"));
    // Until now the folder had no file, so the first reading gave the built-in texts. The letter
    // case of the name must not matter, and the single line, which has no line end, replaces the
    // subject alone.
    write("User.TXT", cpText("ХІМІЯ"));
    t = readSetTitle(dir);
    EXPECT_EQ(t.subject, cpText("ХІМІЯ"));
    EXPECT_EQ(t.subtitle, cpText("контрольні роботи 5 - 11 клас"));
}

TEST(StartCardDate, MonthInTheGenitive)
{
    // Dates are day, month, year. A one-digit day gets no leading zero.
    const std::pair<CardDate, const char*> cases[] = {{{1, 1, 2024}, "1 січня 2024 р."},
                                                      {{20, 2, 2016}, "20 лютого 2016 р."},
                                                      {{11, 11, 2025}, "11 листопада 2025 р."},
                                                      {{31, 12, 1999}, "31 грудня 1999 р."}};
    for (const auto& [date, line] : cases) EXPECT_EQ(startCardDateLine(date), QString::fromUtf8(line));
}

class Cards : public ::testing::Test {
protected:
    // Must be declared before cards, which is built from it: members are initialised in the order
    // of declaration.
    MainScreenLook look = defaultLookAt(1024, 768);
    CardPictures cards{look, testFonts()};
    const CardDate date{20, 2, 2016};
};

TEST_F(Cards, PlaceAndSize)
{
    EXPECT_EQ(cards.position(), QPoint(32, 128));
    // This gives 429 by 506; the registration card is as wide but 90 rows shorter, 429 by 416.
    EXPECT_EQ(cards.startCardSize(), QSize(493 - 64, 698 - 192));
    EXPECT_EQ(cards.registrationCardSize(), QSize(493 - 64, 698 - 282));
    const QImage card = cards.BuildStartCard(SetTitle{}, date);
    EXPECT_EQ(card.size(), cards.startCardSize());
}

// The texture laid over the face with every other tile mirrored across and
// down, so that neighbouring tiles meet without a seam.
QImage mirrorTiled(const QImage& tile, QSize size)
{
    QImage out(size, QImage::Format_RGB32);
    QPainter p(&out);
    // With a tile 10 wide, the copy at x = 10 is column 1 and mirrored, the one at x = 20 is plain
    // again. The tile must not be empty, or the loops would never advance.
    for (int y = 0, row = 0; y < size.height(); y += tile.height(), ++row)
        for (int x = 0, column = 0; x < size.width(); x += tile.width(), ++column)
            p.drawImage(x, y, tile.mirrored(column % 2 == 1, row % 2 == 1));
    return out;
}

TEST_F(Cards, TextureShowsInsideTheFrameAndTheBackgroundOutside)
{
    const QImage card = cards.BuildStartCard(SetTitle{}, date);
    // The texture is laid at triple size and then reduced, as on the card; tiling it at card size
    // would give other pixels.
    const QImage texture = raster::reduce3x3(mirrorTiled(look.cardTexture, card.size() * 3));
    // Left of the centred texts, a third down the card: nothing but the face.
    const QPoint inside(card.width() / 10, card.height() / 3);
    EXPECT_EQ(rgbAt(card, inside.x(), inside.y()), rgbAt(texture, inside.x(), inside.y()));
    // Two pixels from the left edge is still outside the frame, so the background cut for the
    // card's place must show there.
    const QImage under = cards.pieceUnder(card.size());
    EXPECT_EQ(rgbAt(card, 2, card.height() / 2), rgbAt(under, 2, card.height() / 2));
}

TEST_F(Cards, BlinkFramesDifferOnlyInTheDashes)
{
    const QImage one = cards.BuildStartCard(SetTitle{}, date, 1), two = cards.BuildStartCard(SetTitle{}, date, 2);
    // For a card 506 high the dashes lie at row 283. Rows 281 to 285 must change; rows up to 279
    // and from 287 on must not.
    const int h = one.height(), dashes = 14 * h / 25;
    EXPECT_GT(differingPixels(one, two, QRect(0, dashes - 2, one.width(), 5)), 0);
    EXPECT_EQ(differingPixels(one, two, QRect(0, 0, one.width(), dashes - 3)), 0);
    EXPECT_EQ(differingPixels(one, two, QRect(0, dashes + 4, one.width(), h)), 0);
}

TEST_F(Cards, RegistrationBoxesStandAtTheirAnchors)
{
    RegistrationFields fields;
    fields.classNumber = QSize(58, 26);
    fields.classLetter = QSize(46, 26);
    fields.name = QSize(345, 31);
    fields.classFontSize = 15;
    fields.nameFontSize = 18;
    const RegistrationCard card = cards.BuildRegistrationCard(SetTitle{}, date, fields);
    // The layer is 1287 by 1248, so the class number's anchor is (309, 899 - 20) = (309, 879).
    const int w = 3 * card.picture.width(), h = 3 * card.picture.height();
    EXPECT_EQ(card.classNumberAnchor, QPoint(std::lround(0.24 * w), std::lround(0.72 * h) - 20));
    // Six widths on the layer are two on the card: the letter's box starts 116 card pixels to the
    // right of the number's.
    EXPECT_EQ(card.classLetterAnchor, card.classNumberAnchor + QPoint(6 * 58, 0));
    // The eared frame of this theme stands a twelfth in: the name's box starts on the face.
    EXPECT_EQ(card.nameAnchor, QPoint(std::min(w, h) / 12 + 6 + w / 40, std::lround(0.54 * h) - 15));
    // The anchor (142, 659) becomes (47, 220), since dividing a QPoint rounds to the nearest
    // pixel. The box is 30 wider and 5 higher than the field it holds.
    EXPECT_EQ(card.nameBox, QRect(card.nameAnchor / 3, QSize(345 + 30, 31 + 5)));
    // Inside each box the theme's box colour.
    for (const QPoint a : {card.classNumberAnchor, card.classLetterAnchor, card.nameAnchor}) {
        // This offset clears the border and still falls within the smallest box, 46 by 26.
        const QPoint in = a / 3 + QPoint(12, 6);
        EXPECT_EQ(rgbAt(card.picture, in.x(), in.y()), look.box) << a.x() << "," << a.y();
    }
}

TEST(CardFadeIn, NinetyNineStepsThenTheCard)
{
    QImage background(4, 2, QImage::Format_RGB32), card(4, 2, QImage::Format_RGB32);
    background.fill(rgb(0, 0, 0));
    card.fill(rgb(200, 100, 50));
    CardFadeIn fade(background, card);
    int frames = 0;
    QRgb middle = 0;
    while (fade.next()) {
        ++frames;
        // The blend has to be caught on the way, as the next step changes the frame. Over black,
        // step 50 of 100 leaves half the card's colour: (200, 100, 50) gives (100, 50, 25).
        if (fade.step() == 50) middle = rgbAt(fade.frame(), 1, 1);
    }
    EXPECT_EQ(frames, 100);
    EXPECT_EQ(middle, rgb(100, 50, 25));
    EXPECT_EQ(rgbAt(fade.frame(), 3, 1), rgb(200, 100, 50));
    EXPECT_TRUE(fade.finished());
}

} // namespace

// The cards are drawn a band of rows at a time so that their triple-size
// layer never exists whole; the band count must not show on the card.
TEST(CardsInBands, EveryThemeGivesTheCardDrawnWhole)
{
    RegistrationFields fields;
    fields.classNumber = QSize(20, 15);
    fields.classLetter = QSize(15, 15);
    fields.name = QSize(200, 15);
    const CardDate date{20, 2, 2016};
    for (const Text& theme : colourThemeNames()) {
        LookChoice choice;
        choice.theme = theme;
        const MainScreenLook look = defaultLookAt(1920, 1080, choice);
        // The last argument is the number of bands; one band draws the card whole and serves as
        // the reference.
        const CardPictures whole(look, testFonts(), 1);
        const QImage start = whole.BuildStartCard(SetTitle{}, date, 2);
        const QImage registration = whole.BuildRegistrationCard(SetTitle{}, date, fields).picture;
        for (int bands : {4, 6}) {
            SCOPED_TRACE(theme + " in " + std::to_string(bands) + " bands");
            const CardPictures banded(look, testFonts(), bands);
            EXPECT_EQ(banded.BuildStartCard(SetTitle{}, date, 2), start);
            // A glyph cut by a seam may round one edge pixel the other way.
            EXPECT_LE(differingPixels(banded.BuildRegistrationCard(SetTitle{}, date, fields).picture, registration,
                                      registration.rect()),
                      3);
        }
    }
}

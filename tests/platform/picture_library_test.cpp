/*
 * Checks the painted picture set and the pieces cut out of it. One set is painted for the whole
 * suite and read through list(), and pieceOf() turns a cut into the image that is examined pixel
 * by pixel. A key colour, read from the bottom left corner of a transparent cut, tells background
 * from artwork: transparent cuts must show it around their edges, opaque ones nowhere. Further
 * tests cover repeatable painting, tiles that join without seams and a cut that runs past its
 * picture.
 */
#include "platform/picture_library.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const PictureCut kTransparent[] = {pictures::kOkOn,     pictures::kOkOff,       pictures::kExitArt,
                                   pictures::kSkipActive, pictures::kSkipUsed, pictures::kSkipInactive,
                                   pictures::kOkFinished, pictures::kEmblem};

// No pixel of these may have the key colour. Of the logo tiles, two stand for the rest.
const PictureCut kOpaque[] = {pictures::kParchmentTile, pictures::kRollTile,     pictures::kSpringDiagram,
                              pictures::kAboutArt,      pictures::kKeyFaceTile,  pictures::kSeaDiagram,
                              pictures::kRoseDiagram,   pictures::kFirDiagram,   pictures::kRainDiagram,
                              pictures::kPumpkinDiagram, pictures::logoTile(0, 0), pictures::logoTile(5, 1)};

class PictureLibrary : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Painted once and shared, so tests get it only as a const reference; a change by one test
        // would show in those after it.
        list_ = new PictureList;
        GetPicturesList(*list_);
    }
    static void TearDownTestSuite() { delete list_; }
    static const PictureList& list() { return *list_; }

private:
    static PictureList* list_;
};
PictureList* PictureLibrary::list_ = nullptr;

int keyedPixels(const QImage& piece, QRgb key)
{
    int n = 0;
    for (int y = 0; y < piece.height(); ++y)
        for (int x = 0; x < piece.width(); ++x) n += piece.pixel(x, y) == key;
    return n;
}

TEST_F(PictureLibrary, SevenPicturesOfTheAgreedSize)
{
    ASSERT_EQ(list().pictures.size(), 7u);
    for (const QImage& p : list().pictures) {
        EXPECT_EQ(p.size(), QSize(320, 160));
        EXPECT_EQ(p.format(), QImage::Format_RGB32);
    }
}

TEST_F(PictureLibrary, PaintsTheSamePicturesEveryTime)
{
    PictureList again;
    GetPicturesList(again);
    // QImage compares size and pixels here, so two separately painted sets count as equal.
    for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(again.pictures[i], list().pictures[i]) << i;
}

TEST_F(PictureLibrary, TransparentLooksHaveABackgroundAroundArtwork)
{
    for (const auto& cut : kTransparent) {
        // Packs the cut's corner into one number for the failure text: x 131, y 5 would read
        // 131005.
        SCOPED_TRACE(cut.rect.x() * 1000 + cut.rect.y());
        const QImage piece = pieceOf(list(), cut);
        const QRgb key = piece.pixel(0, piece.height() - 1);
        const int keyed = keyedPixels(piece, key);
        const int all = piece.width() * piece.height();
        // The corners show the background, the middle shows the artwork.
        EXPECT_GT(keyed, all / 20);
        // For a cut of 100 x 78, which has 7800 pixels, the background must cover more than 390
        // and fewer than 5850.
        EXPECT_LT(keyed, all * 3 / 4);
        const QImage middle = piece.copy(piece.width() / 3, piece.height() / 3, piece.width() / 3, piece.height() / 3);
        EXPECT_LT(keyedPixels(middle, key), middle.width() * middle.height() / 2);
        EXPECT_EQ(piece.pixel(0, 0), key);
    }
}

TEST_F(PictureLibrary, OpaqueLooksAreFilledToTheirEdges)
{
    // Row 77 is the last of this 78-pixel-high cut, the same corner the transparent test takes its
    // key from.
    const QRgb key = pieceOf(list(), pictures::kOkOn).pixel(0, 77);
    for (const auto& cut : kOpaque) {
        SCOPED_TRACE(cut.rect.x() * 1000 + cut.rect.y());
        const QImage piece = pieceOf(list(), cut);
        // The assertion ends the test at the first wrong pixel, so a badly filled piece does not
        // report thousands of failures.
        for (int y = 0; y < piece.height(); ++y)
            for (int x = 0; x < piece.width(); ++x) ASSERT_NE(piece.pixel(x, y), key) << x << "," << y;
    }
}

// Colour distance of two pixels, summed over the channels.
int distance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

TEST_F(PictureLibrary, TheBackgroundTilesRepeatWithoutSeams)
{
    for (const auto& cut : {pictures::kParchmentTile, pictures::kRollTile}) {
        const QImage tile = pieceOf(list(), cut);
        const int w = tile.width(), h = tile.height();
        // Across the seam a pixel differs from its neighbour no more than
        // neighbours inside the tile do.
        long seam = 0, inside = 0;
        for (int y = 0; y < h; ++y) {
            seam += distance(tile.pixel(w - 1, y), tile.pixel(0, y));
            inside += distance(tile.pixel(w / 2 - 1, y), tile.pixel(w / 2, y));
        }
        for (int x = 0; x < w; ++x) {
            seam += distance(tile.pixel(x, h - 1), tile.pixel(x, 0));
            inside += distance(tile.pixel(x, h / 2 - 1), tile.pixel(x, h / 2));
        }
        // The 10 per edge pixel is slack for very even tiles, whose inside sum may be close to 0.
        EXPECT_LE(seam, inside * 3 / 2 + 10 * (w + h)) << cut.rect.x();
    }
}

TEST_F(PictureLibrary, APieceReachingPastThePictureKeepsItsBackground)
{
    // The exit art is 190 wide from x = 131: its last column lies outside.
    const QImage art = pieceOf(list(), pictures::kExitArt);
    EXPECT_EQ(art.size(), QSize(190, 95));
    // Column 189 is x = 131 + 189 = 320, one past the last column, 319, of a 320-pixel-wide
    // picture. It must carry the key colour of the bottom left corner.
    EXPECT_EQ(art.pixel(189, 10), art.pixel(0, 94));
}

} // namespace

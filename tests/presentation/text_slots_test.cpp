/*
 * Renders texts and pictures into numbered slots and checks the resulting pixels. A RenderRequest
 * names the text, folder, size and slot; RenderSlot lays the text out over that slot's background
 * and returns its cell size, or 0 when a picture was shown instead. The image, the last layout and
 * the fill-in places stay in the TextSlots object, so the order of calls matters. Backgrounds are
 * set before rendering, and a request with draw off measures and leaves the slot empty. The title
 * is also rendered at triple size and reduced.
 */
#include "presentation/text_slots.h"
#include "main_screen_fixture.h"
#include "presentation/main_screen_look.h"
#include "presentation/raster_toolkit.h"

#include "core/cp1251.h"
#include "core/rounding.h"
#include "platform/font_catalogue.h"
#include "support/temp_folder.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

namespace {

const QRgb kWhite = qRgb(255, 255, 255);

// The limits are strict, so the fixture's main background of exactly 100, 100, 100 does not count
// as ink.
bool dark(QRgb p) { return qRed(p) < 100 && qGreen(p) < 100 && qBlue(p) < 100; }

QImage filled(QSize size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Every pixel knows where it came from: red and green are x and y, blue
// their high bits.
QImage coordinatePicture(QSize size)
{
    // Blue holds x >> 8 in its low four bits and y >> 8 above them, which keeps points more than
    // 255 apart distinct. For 522, 38 the pixel is 10, 38, 2.
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) image.setPixel(x, y, qRgb(x & 255, y & 255, (x >> 8) | ((y >> 8) << 4)));
    return image;
}

class TextSlotsTest : public TempFolder {
protected:
    void SetUp() override
    {
        // The base class prepares its folder first; dir is used by the requests and the files the
        // tests write.
        TempFolder::SetUp();
        SlotBackgrounds b;
        b.mainBackground = filled(QSize(800, 600), qRgb(100, 100, 100));
        b.questionBackground = filled(QSize(845, 346), kWhite);
        textSlots.setBackgrounds(b);
    }

    // The defaults match the 845 x 346 question background. draw is left at its default, which
    // draws; tests that measure turn it off.
    RenderRequest request(const char* utf8, int width = 845, int height = 346, int slot = kQuestionSlot)
    {
        RenderRequest r;
        r.text = cpText(utf8);
        r.folder = dir;
        r.width = width;
        r.height = height;
        r.slot = slot;
        return r;
    }

    void writePicture(const char* name, const QImage& image, const char* format)
    {
        // A failed ASSERT leaves this helper but not the calling test, which goes on with the
        // failure recorded.
        ASSERT_TRUE(image.save(QString::fromStdString((dir / name).string()), format));
    }

    FontCatalogue fonts;
    // Constructed from fonts, so it must be declared after it.
    TextSlots textSlots{fonts};
};

// Returns the smallest rectangle round the pixels that ink accepts, or a null QRect if there are
// none. The predicate is a plain function pointer, so lambdas passed here cannot capture anything.
QRect inkOf(const QImage& image, bool (*ink)(QRgb))
{
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (ink(image.pixel(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // QRect built from two points includes both corners, so right and bottom are the last ink
    // pixels themselves.
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

TEST_F(TextSlotsTest, AGlyphIsDrawnInsideTheCellTheLayoutGaveIt)
{
    // The returned cell of 48 belongs to layout size 64: 48 + 48 / 3 = 64.
    EXPECT_EQ(textSlots.RenderSlot(request("H")), 48);
    const QImage& slot = textSlots.image(kQuestionSlot);
    ASSERT_EQ(slot.size(), QSize(845, 346));
    ASSERT_EQ(textSlots.lastLayout().glyphs.size(), 1u);
    const markup::Glyph& g = textSlots.lastLayout().glyphs[0];
    // The character box of size 64: 85 pixels of em, 0.6 em of advance.
    const QRect box(g.x, g.y, 52, 97);
    const QRect ink = inkOf(slot, dark);
    ASSERT_FALSE(ink.isNull());
    EXPECT_TRUE(box.contains(ink)) << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
    // A lower limit on the ink's area, so that a speck inside the box does not pass.
    EXPECT_GT(ink.width() * ink.height(), 40 * 50);
}

TEST_F(TextSlotsTest, CourierNewGlyphsStandCentredInTheirCellsLikeAMonospacedFace)
{
    // A narrow i is centred in its 0.6 em advance, not pushed to the left as
    // a proportional face would have it.
    textSlots.RenderSlot(request("i"));
    const QRect ink = inkOf(textSlots.image(kQuestionSlot), dark);
    ASSERT_FALSE(ink.isNull());
    const double centre = (ink.left() + ink.right()) / 2.0;
    // The text begins at x = 48 and half the advance is 0.3 * 85 = 25.5, so the expected centre is
    // 73.5.
    EXPECT_NEAR(centre, 48 + 0.3 * 85, 4.0);
}

TEST_F(TextSlotsTest, TheTitleSlotDrawsEveryGlyphTwiceDarkBelowLight)
{
    RenderRequest r = request("I", 300, 200, kTitleSlot);
    r.colour = Qt::black;
    textSlots.RenderSlot(r);
    const QImage& slot = textSlots.image(kTitleSlot);
    const QRect lit = inkOf(slot, [](QRgb p) { return p == qRgb(255, 255, 128); });
    const QRect shadow = inkOf(slot, [](QRgb p) { return p == qRgb(0, 0, 0); });
    ASSERT_FALSE(lit.isNull());
    ASSERT_FALSE(shadow.isNull());
    // Compared at the right and bottom edges, where the shadow sticks out; its left and top may be
    // covered by the light glyph.
    EXPECT_EQ(shadow.right() - lit.right(), 4);
    EXPECT_EQ(shadow.bottom() - lit.bottom(), 4);
    // The background is the title window's piece of the main background.
    EXPECT_EQ(slot.pixel(0, 0), qRgb(100, 100, 100));
}

TEST_F(TextSlotsTest, ATextNamingAPictureOfTheTestFolderShowsThePictureFramedWhite)
{
    writePicture("pic.bmp", filled(QSize(20, 10), qRgb(0, 128, 255)), "BMP");
    writePicture("photo.png", filled(QSize(20, 10), qRgb(0, 128, 255)), "PNG");
    // The second name differs from the file's in case alone and must still find it.
    for (const char* name : {"pic.bmp", "PIC.BMP", "photo.png"}) {
        SCOPED_TRACE(name);
        // The return value 0 tells a picture from a text, which gives a positive cell size.
        EXPECT_EQ(textSlots.RenderSlot(request(name, 200, 100, 5)), 0);
        const QImage& slot = textSlots.image(5);
        EXPECT_EQ(slot.pixel(100, 50), qRgb(0, 128, 255));
        EXPECT_EQ(slot.pixel(0, 50), kWhite);
        EXPECT_EQ(slot.pixel(199, 50), kWhite);
        EXPECT_EQ(slot.pixel(100, 0), kWhite);
        EXPECT_EQ(slot.pixel(100, 99), kWhite);
    }
    // Measuring never looks for the picture: the name is measured as text.
    RenderRequest measure = request("pic.bmp", 200, 100, 5);
    measure.draw = false;
    EXPECT_GT(textSlots.RenderSlot(measure), 0);
    EXPECT_TRUE(textSlots.image(5).isNull());
}

TEST_F(TextSlotsTest, NamesOutsideTheFolderAndUnreadableFilesStayText)
{
    writePicture("pic.bmp", filled(QSize(20, 10), qRgb(0, 128, 255)), "BMP");
    write("sub/pic.bmp", "");
    write("fake.bmp", "this is no picture");
    const std::string absolute = (dir / "pic.bmp").string();
    // The absolute path leads to a readable picture, so its being treated as text shows that the
    // form of the name decides. fake.bmp has an acceptable name but no picture inside.
    for (const std::string& name : {std::string("../pic.bmp"), std::string("sub/pic.bmp"), std::string("sub\\pic.bmp"),
                                    absolute, std::string("fake.bmp"), std::string("missing.bmp"), std::string("..")}) {
        SCOPED_TRACE(name);
        EXPECT_GT(textSlots.RenderSlot(request(name.c_str(), 400, 100, 5)), 0);
    }
}

TEST_F(TextSlotsTest, APictureInTheTitleSlotLeavesItsBackgroundColourOut)
{
    // A red square on a near-black ground. The slot must show the square in its middle and the
    // main background at its corners.
    QImage picture = filled(QSize(30, 30), qRgb(12, 10, 14));
    for (int y = 10; y < 20; ++y)
        for (int x = 10; x < 20; ++x) picture.setPixel(x, y, qRgb(255, 0, 0));
    writePicture("logo.bmp", picture, "BMP");
    EXPECT_EQ(textSlots.RenderSlot(request("logo.bmp", 90, 90, kTitleSlot)), 0);
    const QImage& slot = textSlots.image(kTitleSlot);
    EXPECT_EQ(slot.pixel(45, 45), qRgb(255, 0, 0));
    EXPECT_EQ(slot.pixel(5, 5), qRgb(100, 100, 100));
    EXPECT_EQ(slot.pixel(89, 89), qRgb(100, 100, 100));
}

TEST_F(TextSlotsTest, EachSlotHasItsBackground)
{
    SlotBackgrounds b;
    b.sx = b.sy = 1.28; // a 1024 x 768 screen
    b.mainBackground = coordinatePicture(QSize(1024, 768));
    b.questionBackground = filled(QSize(450, 246), qRgb(1, 2, 3));
    textSlots.setBackgrounds(b);
    // An empty text leaves the background bare, so the top left pixel tells which point of the
    // main background the slot starts at.
    const auto origin = [&](int slot) {
        textSlots.RenderSlot(request("", 300, 96, slot));
        return textSlots.image(slot).pixel(0, 0);
    };
    // Encodes a point the same way as coordinatePicture, so an expected origin can be written as
    // coordinates.
    const auto at = [](int x, int y) { return qRgb(x & 255, y & 255, (x >> 8) | ((y >> 8) << 4)); };

    EXPECT_EQ(origin(0), kWhite);
    EXPECT_EQ(origin(kQuestionSlot), qRgb(1, 2, 3));
    // Two windows: the second (slot 4) lies one step of 230 below the first at 65.
    textSlots.setAnswerWindows(2);
    // The text begins 25 units below its window's top: 65 + 25 = 90 here, and 35 + 25 = 60 for the
    // completion task.
    EXPECT_EQ(origin(4), at(R(45 * 1.28), R(90 * 1.28) + R(230 * 1.28)));
    // A completion task's single window starts at 35.
    textSlots.setAnswerWindows(1, true);
    EXPECT_EQ(origin(3), at(58, R(60 * 1.28)));
    // A window count outside 1..7 takes the nearest row of the table.
    textSlots.setAnswerWindows(9);
    // A count of 9 is treated as 7.
    EXPECT_EQ(origin(3), at(58, R(50 * 1.28)));
    // The title slot stretches the piece under the title window over itself.
    EXPECT_EQ(origin(kTitleSlot), at(R(408 * 1.28), R(30 * 1.28)));

    // Once an answer background is set, answer slots take their pixels from it and no longer from
    // the main background.
    b.answerBackground = filled(QSize(493, 640), qRgb(4, 5, 6));
    textSlots.setBackgrounds(b);
    EXPECT_EQ(origin(7), qRgb(4, 5, 6));
    EXPECT_EQ(origin(16), qRgb(4, 5, 6));
}

TEST_F(TextSlotsTest, MeasuringLeavesTheSlotEmpty)
{
    textSlots.RenderSlot(request("a"));
    ASSERT_FALSE(textSlots.image(kQuestionSlot).isNull());
    RenderRequest r = request("a");
    r.draw = false;
    // Measuring gives the same 48 as drawing and also drops the image left by the earlier call.
    EXPECT_EQ(textSlots.RenderSlot(r), 48);
    EXPECT_TRUE(textSlots.image(kQuestionSlot).isNull());
}

TEST_F(TextSlotsTest, TextsSideBySideShareTheSmallestCell)
{
    const RenderRequest longer = request("a much longer variant of the answer text", 300, 75, 3);
    const RenderRequest shorter = request("yes", 300, 75, 4);
    RenderRequest alone = longer;
    alone.draw = false;
    // The longer text measured alone gives the limit c, and the common size must come out the
    // same.
    const int c = textSlots.RenderSlot(alone);
    EXPECT_EQ(renderAtCommonSize(textSlots, {longer, shorter}), c);
    EXPECT_FALSE(textSlots.image(3).isNull());
    EXPECT_FALSE(textSlots.image(4).isNull());
    // The short text was drawn from size c + c/3 down, and fitted at once.
    EXPECT_EQ(textSlots.lastLayout().size, c + c / 3);
}

TEST_F(TextSlotsTest, FillInPlacesStayUntilTheNextTextWithMarkers)
{
    textSlots.setFillInLengths({2});
    textSlots.RenderSlot(request("a‹b"));
    FillInPlaces places = textSlots.fillInPlaces();
    ASSERT_EQ(places.count, 1);
    EXPECT_EQ(places.used, 1);
    EXPECT_EQ(places.cell, 48);
    // The text starts at 48 and the letter before the marker takes one cell of 48, which puts the
    // place at 96.
    EXPECT_EQ(places.anchors[0].x, 96);
    EXPECT_EQ(places.anchors[0].y, 24);

    // Neither a drawn text without markers nor a measured text with two of them may replace the
    // stored place.
    textSlots.RenderSlot(request("no markers here"));
    RenderRequest measured = request("‹‹");
    measured.draw = false;
    textSlots.RenderSlot(measured);
    EXPECT_EQ(textSlots.fillInPlaces().count, 1);
    EXPECT_EQ(textSlots.fillInPlaces().anchors[0].x, 96);
}

TEST_F(TextSlotsTest, TheTitleIsRenderedAtTripleSizeAndReduced)
{
    const QImage title = textSlots.RenderTitle(cpText("Алгебра"), dir, 370, 140);
    EXPECT_EQ(title.size(), QSize(370, 140));
    // The triple-size image is released once the title has been reduced.
    EXPECT_TRUE(textSlots.image(kTitleSlot).isNull());
    EXPECT_FALSE(inkOf(title, dark).isNull());
    // The limits are loose because reducing blends the light yellow with its neighbours.
    EXPECT_FALSE(inkOf(title, [](QRgb p) { return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) < 180; }).isNull());
}

} // namespace

namespace {

// The title card is drawn a band of rows at a time; it must come out as
// the card drawn whole at triple size and reduced (a glyph cut by a seam may
// round one edge pixel the other way), over a real background at both sizes.
TEST(TitleCardInBands, MatchesTheCardDrawnWhole)
{
    for (const auto& [w, h] : {std::pair{1024, 768}, std::pair{1920, 1080}}) {
        SCOPED_TRACE(std::to_string(w));
        const MainScreenLook look = defaultLookAt(w, h);
        TextSlots title(testFonts());
        title.setBackgrounds(slotBackgroundsOf(look));
        const Text text = cpText("Лексика: синоніми і антоніми");
        const QSize size(look.rects.title.width, look.rects.title.height);
        // The reference is drawn in one piece through RenderSlot with the title's settings at
        // triple size.
        RenderRequest whole;
        whole.text = text;
        whole.width = 3 * size.width();
        whole.height = 3 * size.height();
        whole.slot = kTitleSlot;
        whole.colour = Qt::black;
        // This is 3 * 64, the triple of the layout size a single letter gets in the question slot.
        whole.maximumSize = 192;
        title.RenderSlot(whole);
        const QImage expected = raster::reduce3x3(title.image(kTitleSlot));
        // expected is already a separate reduced image, so the large one can go before RenderTitle
        // uses the same slot.
        title.discard(kTitleSlot);
        const QImage banded = title.RenderTitle(text, {}, size.width(), size.height());
        ASSERT_EQ(banded.size(), expected.size());
        EXPECT_LE(differingPixels(banded, expected, expected.rect()), 3);
        // Without this, two equally blank cards would pass the comparison above.
        EXPECT_GT(differingPixels(banded, look.pieces.title, expected.rect()), 1000); // the text is there
    }
}

} // namespace

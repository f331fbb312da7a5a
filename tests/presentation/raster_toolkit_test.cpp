#include "presentation/raster_toolkit.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

QImage pictureOf(int w, int h, QRgb fill)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

TEST(Reduce3x3, AKnownSixBySixPicture)
{
    // Four blocks; each channel of a block sums to a known value.
    QImage source = pictureOf(6, 6, qRgb(0, 0, 0));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            const int i = y * 6 + x;
            source.setPixel(x, y, qRgb(i * 7 % 256, (255 - i * 3) % 256, x < 3 ? 255 : (y * 40 + x) % 256));
        }
    const QImage out = raster::reduce3x3(source);
    ASSERT_EQ(out.size(), QSize(2, 2));
    for (int by = 0; by < 2; ++by)
        for (int bx = 0; bx < 2; ++bx) {
            int r = 0, g = 0, b = 0;
            for (int y = 3 * by; y < 3 * by + 3; ++y)
                for (int x = 3 * bx; x < 3 * bx + 3; ++x) {
                    r += qRed(source.pixel(x, y));
                    g += qGreen(source.pixel(x, y));
                    b += qBlue(source.pixel(x, y));
                }
            EXPECT_EQ(out.pixel(bx, by), qRgb(r / 9, g / 9, b / 9)) << bx << "," << by;
        }
    // The first block by hand: red 0,7,14 / 42,49,56 / 84,91,98 sums to 441.
    EXPECT_EQ(qRed(out.pixel(0, 0)), 49);
    EXPECT_EQ(qBlue(out.pixel(0, 0)), 255);
}

TEST(Reduce3x3, EverySumOfNineIsDividedExactlyAndTruncated)
{
    // Block j sums to j in red and to 2295 - j in green, for every j.
    constexpr int kSums = 9 * 255 + 1;
    QImage source = pictureOf(3 * kSums, 3, qRgb(0, 0, 0));
    for (int j = 0; j < kSums; ++j)
        for (int k = 0; k < 9; ++k) {
            const int red = j / 9 + (k < j % 9 ? 1 : 0);
            const int green = 255 - red;
            source.setPixel(3 * j + k % 3, k / 3, qRgb(red, green, 128));
        }
    const QImage out = raster::reduce3x3(source);
    ASSERT_EQ(out.width(), kSums);
    for (int j = 0; j < kSums; ++j) {
        ASSERT_EQ(qRed(out.pixel(j, 0)), j / 9) << j;
        ASSERT_EQ(qGreen(out.pixel(j, 0)), (kSums - 1 - j) / 9) << j;
        ASSERT_EQ(qBlue(out.pixel(j, 0)), 128);
    }
}

TEST(Reduce3x3, OddWidthsAndLeftoverRowsAndColumns)
{
    // 23 x 8 gives 7 x 2: the last two columns and rows are not covered.
    QImage source = pictureOf(23, 8, qRgb(90, 90, 90));
    for (int x = 0; x < 23; ++x) source.setPixel(x, 7, qRgb(255, 0, 0));
    source.setPixel(22, 0, qRgb(0, 255, 0));
    source.setPixel(20, 5, qRgb(0, 0, 0)); // in block (6, 1)
    const QImage out = raster::reduce3x3(source);
    ASSERT_EQ(out.size(), QSize(7, 2));
    for (int x = 0; x < 6; ++x) EXPECT_EQ(out.pixel(x, 1), qRgb(90, 90, 90));
    EXPECT_EQ(out.pixel(6, 1), qRgb(80, 80, 80)); // 8 * 90 / 9
    EXPECT_EQ(out.pixel(6, 0), qRgb(90, 90, 90));
}

// Random pictures wide enough for every path of the reduction (eight, four
// and single output pixels at a time), against the definition.
TEST(Reduce3x3, EveryPixelIsTheTruncatedMeanOfItsBlock)
{
    std::mt19937 random(7);
    for (const QSize size : {QSize(3 * 37 + 2, 3 * 5 + 1), QSize(3 * 8, 3), QSize(3 * 640, 6)}) {
        QImage source(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) source.setPixel(x, y, 0xff000000u | (random() & 0xffffffu));
        const QImage out = raster::reduce3x3(source);
        ASSERT_EQ(out.size(), QSize(size.width() / 3, size.height() / 3));
        int wrong = 0;
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                for (int shift : {0, 8, 16, 24}) {
                    int sum = 0;
                    for (int dy = 0; dy < 3; ++dy)
                        for (int dx = 0; dx < 3; ++dx) sum += (source.pixel(3 * x + dx, 3 * y + dy) >> shift) & 0xff;
                    wrong += static_cast<int>((out.pixel(x, y) >> shift) & 0xff) != sum / 9;
                }
        EXPECT_EQ(wrong, 0) << size.width() << " x " << size.height();
    }
}

TEST(FloodFill, StopsAtTheBorderColourAndLeavesTheHoleAlone)
{
    const QRgb white = qRgb(255, 255, 255), border = qRgb(64, 64, 128), fill = qRgb(255, 255, 128);
    QImage p = pictureOf(40, 30, white);
    {
        QPainter painter(&p);
        painter.setPen(QColor(border));
        painter.drawRect(5, 5, 30, 20);  // the region
        painter.drawRect(15, 10, 10, 8); // a hole inside it
    }
    // A pixel of the fill colour inside the region does not stop the fill.
    for (int y = 6; y < 25; ++y) p.setPixel(10, y, fill);
    raster::floodFill(p, 7, 7, border, fill);
    EXPECT_EQ(p.pixel(7, 7), fill);
    EXPECT_EQ(p.pixel(34, 24), fill);    // the far corner, past the column of fill colour
    EXPECT_EQ(p.pixel(30, 15), fill);    // right of the hole
    EXPECT_EQ(p.pixel(20, 14), white);   // inside the hole
    EXPECT_EQ(p.pixel(2, 2), white);     // outside the region
    EXPECT_EQ(p.pixel(5, 5), border);
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) ASSERT_EQ(qAlpha(p.pixel(x, y)), 255);

    // Starting on the border or outside the picture does nothing.
    const QImage before = p;
    raster::floodFill(p, 5, 5, border, qRgb(0, 0, 0));
    raster::floodFill(p, -1, 3, border, qRgb(0, 0, 0));
    raster::floodFill(p, 40, 3, border, qRgb(0, 0, 0));
    EXPECT_EQ(p, before);
}

TEST(FloodFill, ASnakingRegionIsFilledThroughEveryTurn)
{
    // Walls from alternating sides make a corridor that runs back and forth,
    // so the fill has to turn back upwards to reach its end.
    const QRgb wall = qRgb(0, 0, 0), fill = qRgb(0, 200, 0);
    QImage p = pictureOf(21, 21, qRgb(255, 255, 255));
    for (int x = 2; x < 21; x += 4)
        for (int y = 0; y < 18; ++y) p.setPixel(x, y, wall);
    for (int x = 4; x < 21; x += 4)
        for (int y = 3; y < 21; ++y) p.setPixel(x, y, wall);
    raster::floodFill(p, 0, 20, wall, fill);
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 21; ++x)
            if (p.pixel(x, y) != wall) {
                ASSERT_EQ(p.pixel(x, y), fill) << x << "," << y;
            }
}

TEST(DrawTransparent, TheLowerLeftColourIsLeftOut)
{
    const QRgb key = qRgb(12, 10, 14), red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);
    QImage sprite = pictureOf(4, 4, key);
    sprite.setPixel(1, 1, red);
    sprite.setPixel(2, 1, red);
    sprite.setPixel(3, 0, blue);
    QImage target = pictureOf(10, 10, qRgb(200, 200, 200));
    raster::drawTransparent(target, QRect(1, 1, 8, 8), sprite, sprite.rect());
    // Stretched twice: source pixel (1, 1) covers target (3..4, 3..4).
    EXPECT_EQ(target.pixel(3, 3), red);
    EXPECT_EQ(target.pixel(6, 4), red);
    EXPECT_EQ(target.pixel(8, 1), blue);
    EXPECT_EQ(target.pixel(1, 1), qRgb(200, 200, 200));
    EXPECT_EQ(target.pixel(8, 8), qRgb(200, 200, 200));
    EXPECT_EQ(target.pixel(0, 0), qRgb(200, 200, 200));

    // With a given key the lower-left colour is drawn like any other.
    QImage second = pictureOf(10, 10, qRgb(200, 200, 200));
    raster::drawTransparent(second, QRect(0, 0, 4, 4), sprite, sprite.rect(), red);
    EXPECT_EQ(second.pixel(0, 3), key);
    EXPECT_EQ(second.pixel(1, 1), qRgb(200, 200, 200));

    // A target rectangle running off the picture is clipped.
    QImage small = pictureOf(3, 3, qRgb(1, 2, 3));
    raster::drawTransparent(small, QRect(-4, -4, 8, 8), sprite, sprite.rect());
    EXPECT_EQ(small.pixel(0, 0), qRgb(1, 2, 3));
}

TEST(CrossFade, EveryByteIsWeightedAndRoundedHalfToEven)
{
    struct Case {
        int a, b, step, expected;
    };
    const Case cases[] = {
        {0, 255, 0, 0},    {0, 255, 100, 255}, {0, 255, 50, 128}, // 127.5 -> 128
        {0, 1, 50, 0},     {1, 2, 50, 2},      {3, 4, 50, 4},     {100, 200, 1, 101}, {200, 100, 99, 101},
        {10, 20, 25, 12},  // 12.5 -> 12
        {10, 20, 35, 14},  // 13.5 -> 14
    };
    for (const auto& c : cases) {
        const QImage a = pictureOf(3, 2, qRgb(c.a, c.a, c.a));
        const QImage b = pictureOf(3, 2, qRgb(c.b, 0, c.b));
        QImage out;
        raster::crossFade(a, b, c.step, out);
        ASSERT_EQ(out.size(), a.size());
        EXPECT_EQ(qRed(out.pixel(2, 1)), c.expected) << c.a << " " << c.b << " " << c.step;
        EXPECT_EQ(qBlue(out.pixel(0, 0)), c.expected);
    }
    // Other step counts than a hundred.
    QImage out;
    raster::crossFade(pictureOf(1, 1, qRgb(0, 0, 0)), pictureOf(1, 1, qRgb(9, 9, 9)), 1, out, 3);
    EXPECT_EQ(qRed(out.pixel(0, 0)), 3);
}

// Pictures of scattered border pixels, filled from a point, against a plain
// fill that visits one pixel at a time: many small regions, rows of many
// runs, pixels of the fill colour in the way, starts anywhere.
TEST(FloodFill, AnyPictureIsFilledAsPixelByPixelWould)
{
    struct Case {
        int width, height, borderPercent;
        unsigned seed;
    };
    const Case cases[] = {{61, 47, 35, 1}, {130, 90, 45, 2}, {200, 150, 25, 3}, {33, 300, 40, 4}, {301, 7, 30, 5}};
    const QRgb border = qRgb(10, 20, 30), fill = qRgb(250, 240, 0), other = qRgb(90, 90, 90);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        std::mt19937 random(c.seed);
        QImage picture(c.width, c.height, QImage::Format_RGB32);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const int roll = static_cast<int>(random() % 100);
                picture.setPixel(x, y, roll < c.borderPercent ? border : roll < c.borderPercent + 5 ? fill : other);
            }
        for (int start = 0; start < 5; ++start) {
            const int sx = static_cast<int>(random() % static_cast<unsigned>(c.width));
            const int sy = static_cast<int>(random() % static_cast<unsigned>(c.height));
            QImage filled = picture;
            raster::floodFill(filled, sx, sy, border, fill);
            QImage expected = picture;
            std::vector<bool> seen(static_cast<std::size_t>(c.width * c.height));
            std::vector<QPoint> todo;
            if (picture.pixel(sx, sy) != border) todo.push_back({sx, sy});
            while (!todo.empty()) {
                const QPoint q = todo.back();
                todo.pop_back();
                if (q.x() < 0 || q.y() < 0 || q.x() >= c.width || q.y() >= c.height) continue;
                const auto k = static_cast<std::size_t>(q.y() * c.width + q.x());
                if (seen[k] || picture.pixel(q) == border) continue;
                seen[k] = true;
                expected.setPixel(q, fill);
                for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) todo.push_back(q + d);
            }
            ASSERT_TRUE(filled == expected) << "from " << sx << "," << sy;
        }
    }
}

// Every pair of bytes at every step of a hundred, in pictures wide enough
// for the whole-vector path and with rows that end in a piece too short for it.
TEST(CrossFade, EveryPairOfBytesAtEveryStepIsTheRoundedWeightedMean)
{
    QImage a(257, 256, QImage::Format_RGB32), b(257, 256, QImage::Format_RGB32);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 257; ++x) {
            const int u = x % 256;
            a.setPixel(x, y, qRgb(u, y, 255 - u));
            b.setPixel(x, y, qRgb(y, u, 255 - y));
        }
    const auto expected = [](int p, int q, int i) {
        const int v = (100 - i) * p + i * q, whole = v / 100, twice = 2 * (v % 100);
        return whole + (twice > 100 || (twice == 100 && whole % 2 == 1) ? 1 : 0);
    };
    QImage out;
    for (int i = 0; i <= 100; ++i) {
        raster::crossFade(a, b, i, out);
        int wrong = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 257; ++x) {
                const QRgb pa = a.pixel(x, y), pb = b.pixel(x, y), po = out.pixel(x, y);
                wrong += qRed(po) != expected(qRed(pa), qRed(pb), i);
                wrong += qGreen(po) != expected(qGreen(pa), qGreen(pb), i);
                wrong += qBlue(po) != expected(qBlue(pa), qBlue(pb), i);
            }
        EXPECT_EQ(wrong, 0) << "step " << i;
    }
}

} // namespace

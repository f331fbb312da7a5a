#include "presentation/question_transition.h"
#include "main_screen_fixture.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

constexpr QRgb kFrame = 0xFF606060;
const TransitionSize kDesign{352, 192, 1, 1};

// The old picture: a pattern that differs from pixel to pixel, so a copied
// corner can be told from any other.
QImage oldPicture(QSize size = {352, 192})
{
    QImage p(size, QImage::Format_RGB32);
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) p.setPixel(x, y, qRgb(x % 256, y % 256, (x * 7 + y) % 200));
    return p;
}

QImage plain(QRgb colour, QSize size = {352, 192})
{
    QImage p(size, QImage::Format_RGB32);
    p.fill(colour);
    return p;
}

int runToEnd(QuestionTransition& t, QImage& window)
{
    int ticks = 0;
    while (t.pending() && ticks < 1000) {
        t.step(window);
        ++ticks;
    }
    return ticks;
}

// The mask as the painter draws it in one go, to hold the border-only laying against.
QImage paintedMask(int w, int h)
{
    QImage mask(w, h, QImage::Format_RGB32);
    mask.fill(kFrameKeyColour);
    QPainter p(&mask);
    p.setPen(QPen(QColor::fromRgb(kFrame), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRect(1, 1, w - 4, h - 4), 15, 15);
    return mask;
}

TEST(FrameMask, LaidBorderMatchesTheWholePaintedMaskAtEverySize)
{
    for (QSize s : {QSize(352, 192), QSize(845, 346), QSize(40, 40), QSize(41, 300), QSize(39, 120), QSize(563, 261)}) {
        const QImage fast = BuildFrameMask(s.width(), s.height(), FrameMaskKind::Round, kFrame);
        const QImage painted = paintedMask(s.width(), s.height());
        EXPECT_EQ(differingPixels(fast, painted, fast.rect()), 0) << s.width() << "x" << s.height();
    }
}

TEST(FrameMask, HalfSquareMaskSquaresTheLowerLeftAndUpperRightCorners)
{
    const int w = 322, h = 162;
    const QImage m = BuildFrameMask(w, h, FrameMaskKind::HalfSquare, kFrame);
    // Square corners: the line runs into the very corner.
    EXPECT_EQ(rgbAt(m, 1, h - 3), kFrame);
    EXPECT_EQ(rgbAt(m, 2, h - 4), 0xFFFFFFFFu);
    EXPECT_EQ(rgbAt(m, w - 3, 1), kFrame);
    EXPECT_EQ(rgbAt(m, 0, h - 1), kFrameKeyColour);
    // The other two stay round.
    EXPECT_EQ(rgbAt(m, 2, 2), kFrameKeyColour);
    EXPECT_EQ(rgbAt(m, w - 4, h - 4), kFrameKeyColour);
    // No line along the window's middle lines.
    EXPECT_EQ(rgbAt(m, w / 2 - 1, h / 2 + 10), 0xFFFFFFFFu);
    EXPECT_EQ(rgbAt(m, 20, h / 2), 0xFFFFFFFFu);
    EXPECT_EQ(rgbAt(m, w / 2, 10), 0xFFFFFFFFu);
}

TEST(FrameMask, KeepOldMaskHasTheOldPictureOutsideTheFrame)
{
    const QImage old = oldPicture();
    const QImage m = BuildFrameMask(352, 192, FrameMaskKind::KeepOld, kFrame, &old);
    EXPECT_EQ(rgbAt(m, 0, 0), rgbAt(old, 0, 0));
    EXPECT_EQ(rgbAt(m, 351, 191), rgbAt(old, 351, 191));
    EXPECT_EQ(rgbAt(m, 1, 96), kFrame);
}

// Every effect ends with the new picture inside the frame and the frame line in place.
TEST(QuestionTransition, EveryEffectEndsWithTheFramedPicture)
{
    for (TransitionEffect e : {TransitionEffect::None, TransitionEffect::TearOff, TransitionEffect::Dissolve,
                               TransitionEffect::Blinds, TransitionEffect::DriveIn, TransitionEffect::Fall,
                               TransitionEffect::Appear, TransitionEffect::Emerge}) {
        Random random(5);
        QImage window = oldPicture();
        const QImage content = plain(qRgb(0, 200, 0));
        QuestionTransition t;
        t.start(window, content, e, kDesign, {}, random);
        runToEnd(t, window);
        const QRect inside(20, 20, 312, 152);
        EXPECT_EQ(pixelsOf(window, qRgb(0, 200, 0), inside), inside.width() * inside.height()) << int(e);
        EXPECT_EQ(rgbAt(window, 1, 96), kFrame) << int(e);
    }
}

TEST(QuestionTransition, EmergeKeepsTheOldPicturesRoundedCorners)
{
    Random random(5);
    const QImage old = oldPicture();
    QImage window = old;
    QuestionTransition t;
    t.start(window, plain(qRgb(0, 0, 255)), TransitionEffect::Emerge, kDesign, {}, random);
    for (int i = 0; i < 50; ++i) t.step(window);
    // Half-way the corners are the old picture's, the middle a mix.
    EXPECT_EQ(rgbAt(window, 0, 0), rgbAt(old, 0, 0));
    EXPECT_EQ(rgbAt(window, 350, 190), rgbAt(old, 350, 190));
    const QRgb mid = rgbAt(window, 176, 96);
    EXPECT_GT(qBlue(mid), qBlue(rgbAt(old, 176, 96)));
    EXPECT_LT(qBlue(mid), 255);
    runToEnd(t, window);
    EXPECT_EQ(rgbAt(window, 0, 0), rgbAt(old, 0, 0));
    EXPECT_EQ(rgbAt(window, 2, 189), rgbAt(old, 2, 189));
    EXPECT_EQ(rgbAt(window, 176, 96), qRgb(0, 0, 255));
}

TEST(QuestionTransition, TransparentBackgroundWithAppearShowsNoFrameLine)
{
    for (bool transparent : {true, false}) {
        Random random(5);
        QImage window = plain(qRgb(250, 250, 250));
        QuestionTransition t;
        QuestionTransition::Look look;
        look.transparentBackground = transparent;
        t.start(window, plain(qRgb(255, 255, 200)), TransitionEffect::Appear, kDesign, look, random);
        runToEnd(t, window);
        EXPECT_EQ(pixelsOf(window, kFrame, window.rect()) == 0, transparent);
    }
}

TEST(QuestionTransition, DissolveLeavesTheWholeWindowAsTheTargetPicture)
{
    Random random(9);
    QImage dissolved = oldPicture();
    QuestionTransition t;
    t.start(dissolved, plain(qRgb(10, 20, 30)), TransitionEffect::Dissolve, kDesign, {}, random);
    EXPECT_EQ(runToEnd(t, dissolved), 29);
    // The target picture itself, as the blinds uncover it whole.
    QImage blinds = oldPicture();
    t.start(blinds, plain(qRgb(10, 20, 30)), TransitionEffect::Blinds, kDesign, {}, random);
    runToEnd(t, blinds);
    EXPECT_EQ(differingPixels(dissolved, blinds, dissolved.rect()), 0);
    EXPECT_EQ(rgbAt(dissolved, 0, 0), rgbAt(oldPicture(), 0, 0));
}

TEST(QuestionTransition, TearOffSlidesTheOldPictureToTheLowerRight)
{
    Random random(5);
    const QImage old = plain(qRgb(200, 0, 0));
    QImage window = old;
    QuestionTransition t;
    // The old picture of a sliding effect is the last question picture.
    t.start(window, old, TransitionEffect::None, kDesign, {}, random);
    runToEnd(t, window);
    t.start(window, plain(qRgb(0, 0, 200)), TransitionEffect::TearOff, kDesign, {}, random);
    for (int i = 0; i < 8; ++i) t.step(window);
    // After eight steps the piece stands at (70, 70): new picture above and left of it, old below and right.
    EXPECT_EQ(rgbAt(window, 40, 40), qRgb(0, 0, 200));
    EXPECT_EQ(rgbAt(window, 200, 130), qRgb(200, 0, 0));
    EXPECT_EQ(rgbAt(window, 71, 130), kFrame); // the piece's own frame
}

TEST(QuestionTransition, AStartDuringAFadeBeginsFromWhatTheWindowShows)
{
    Random random(5);
    QImage window = plain(qRgb(0, 0, 0));
    QuestionTransition t;
    t.start(window, plain(qRgb(200, 200, 200)), TransitionEffect::Emerge, kDesign, {}, random);
    for (int i = 0; i < 40; ++i) t.step(window);
    const QRgb shown = rgbAt(window, 176, 96);
    ASSERT_EQ(qRed(shown), 80);
    t.start(window, plain(qRgb(0, 0, 250)), TransitionEffect::Emerge, kDesign, {}, random);
    ASSERT_TRUE(t.pending());
    t.step(window);
    // A hundredth of the way from the half-faded picture, not from black or from the first new one.
    EXPECT_EQ(rgbAt(window, 176, 96), qRgb(79, 79, 82));
    EXPECT_EQ(runToEnd(t, window), 99);
    EXPECT_EQ(rgbAt(window, 176, 96), qRgb(0, 0, 250));
}

TEST(QuestionTransition, FinishShowsTheFramedPictureAtOnce)
{
    Random random(5);
    QImage window = oldPicture();
    QuestionTransition t;
    t.start(window, plain(qRgb(1, 2, 3)), TransitionEffect::Blinds, kDesign, {}, random);
    t.finish(window);
    EXPECT_FALSE(t.pending());
    EXPECT_EQ(rgbAt(window, 176, 96), qRgb(1, 2, 3));
}

} // namespace

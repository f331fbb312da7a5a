/*
 * Checks which picture is offered for the idle time and when it asks to be shown. The tests write
 * small Anons.bmp files into a fresh temporary folder, or none at all, call prepare with the test
 * folder, the set folder, a background and a frame colour, and then read toBeShown and sample
 * pixels of the picture. One IdlePicture lives through several prepare calls, because the
 * once-only rule depends on what it remembers between them.
 */
#include "presentation/idle_picture.h"
#include "main_screen_fixture.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace {

const QColor kFrame(96, 96, 96);

void saveAnnouncement(const std::filesystem::path& folder, QRgb colour)
{
    std::filesystem::create_directories(folder);
    QImage picture(64, 32, QImage::Format_RGB32);
    picture.fill(colour);
    // ASSERT_TRUE needs a function returning void, and its failure leaves only this helper: the
    // calling test runs on.
    ASSERT_TRUE(picture.save(QString::fromStdString((folder / "Anons.bmp").string()), "BMP"));
}

QImage background()
{
    QImage b(352, 192, QImage::Format_RGB32);
    b.fill(qRgb(240, 230, 200));
    return b;
}

class IdlePictureTest : public ::testing::Test {
protected:
    void SetUp() override { folder = makeTempFolder("idle"); }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
};

TEST_F(IdlePictureTest, TheSetsAnnouncementIsShownOnceUntilAReset)
{
    const auto set = folder / "Set", test = set / "Test";
    saveAnnouncement(set, qRgb(0, 128, 0));
    // The test's folder exists but holds no Anons.bmp, so the set's picture is the one to be
    // found.
    std::filesystem::create_directories(test);
    IdlePicture idle;
    idle.prepare(test, set, background(), kFrame);
    EXPECT_TRUE(idle.toBeShown());
    EXPECT_EQ(rgbAt(idle.picture(), 176, 96), qRgb(0, 128, 0));
    // A second preparation brings nothing new in.
    idle.prepare(test, set, background(), kFrame);
    EXPECT_FALSE(idle.toBeShown());
    idle.reset();
    idle.prepare(test, set, background(), kFrame);
    EXPECT_TRUE(idle.toBeShown());
}

TEST_F(IdlePictureTest, TheTestsOwnAnnouncementIsShownEveryTime)
{
    const auto set = folder / "Set", test = set / "Test";
    saveAnnouncement(set, qRgb(0, 128, 0));
    saveAnnouncement(test, qRgb(0, 0, 160));
    IdlePicture idle;
    for (int i = 0; i < 3; ++i) {
        idle.prepare(test, set, background(), kFrame);
        EXPECT_TRUE(idle.toBeShown());
        EXPECT_EQ(rgbAt(idle.picture(), 176, 96), qRgb(0, 0, 160));
    }
    // Stretched over the window inside a frame of the frame colour.
    EXPECT_EQ(idle.picture().size(), QSize(352, 192));
    // Column 2 lies in the left border, halfway down.
    EXPECT_EQ(rgbAt(idle.picture(), 2, 96), kFrame.rgb());
}

TEST_F(IdlePictureTest, WithoutAnyAnnouncementTheBackgroundIsHatched)
{
    IdlePicture idle;
    idle.prepare(folder / "Set" / "Test", folder / "Set", background(), kFrame);
    const QImage& p = idle.picture();
    ASSERT_EQ(p.size(), QSize(352, 192));
    // The rectangle stays 40 pixels from every edge, so the outer border cannot supply the counted
    // frame colour.
    EXPECT_GT(pixelsOf(p, kFrame.rgb(), QRect(40, 40, 272, 112)), 1000) << "the cross hatching";
    EXPECT_GT(pixelsOf(p, qRgb(240, 230, 200), QRect(40, 40, 272, 112)), 1000) << "the background between";
}

} // namespace

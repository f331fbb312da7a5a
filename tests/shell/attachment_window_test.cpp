// The attachment window: which file it shows, how a picture is fitted, the
// two sizes, the text, and the format caption that blinks until it is opened.
#include "main_window_fixture.h"
#include "shell/attachment_window.h"

#include <QLabel>
#include <QTextEdit>

namespace {

class AttachmentWindowTest : public MainWindowTest {
protected:
    TForm7& window() { return shell->attachment(); }
    // A plain red picture, so a red pixel in a box belongs to the picture and a white one to the
    // space around it.
    void picture(const std::string& name, int w, int h)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(QColor(200, 0, 0));
        ASSERT_TRUE(image.save(QString::fromStdString((testFolder / name).string()), "BMP"));
    }
    // The answer tells whether the task has an attachment at all. The main window's geometry is
    // passed in because the attachment window is placed relative to it.
    bool prepare(int task) { return window().PrepareAttachment(testFolder, task, form().geometry()); }
    QImage shown(int box) { return window().box(box)->pixmap().toImage(); }
    // Shown once the window is (it is prepared hidden).
    bool shownInWindow(int box) { return window().box(box)->isVisibleTo(&window()); }
};

TEST_F(AttachmentWindowTest, APortraitPictureStandsFullHeightCentredInBothSizes)
{
    // Higher than wide, which selects the portrait boxes: 3 for the normal size and 4 for the
    // large one. Landscape pictures go to box 1.
    ASSERT_NO_FATAL_FAILURE(picture("D1.bmp", 300, 500));
    ASSERT_TRUE(files::writeAtomic(testFolder / "D1.txt", cpText("Сторінка")));
    ASSERT_TRUE(prepare(1));
    EXPECT_FALSE(window().isVisible()) << "prepared, not shown";
    ASSERT_TRUE(window().portrait());
    EXPECT_TRUE(shownInWindow(3));
    EXPECT_FALSE(shownInWindow(1));
    // At 1024 x 768 (sx = sy = 1.28) the normal portrait box is 339 x 441.
    EXPECT_EQ(window().size(), QSize(339, 441));
    const QImage normal = shown(3);
    ASSERT_EQ(normal.size(), QSize(339, 441));
    // The full height of 441 gives a width of 264.6, rounded to 265. The 74 columns left over are
    // split evenly, so the red runs from column 37 to 301.
    const int w = 265, left = (339 - w) / 2; // round(441 * 300 / 500)
    EXPECT_EQ(normal.pixelColor(left - 2, 220), QColor(Qt::white));
    EXPECT_EQ(normal.pixelColor(left + 2, 2), QColor(200, 0, 0));
    EXPECT_EQ(normal.pixelColor(left + w - 2, 438), QColor(200, 0, 0));
    EXPECT_EQ(normal.pixelColor(left + w + 2, 220), QColor(Qt::white));
    EXPECT_TRUE(window().offersMaximise());
    EXPECT_FALSE(window().offersMinimise());

    window().maximiseCommand();
    EXPECT_TRUE(window().large());
    EXPECT_TRUE(shownInWindow(4));
    EXPECT_FALSE(shownInWindow(3));
    EXPECT_EQ(window().size(), QSize(509, 671)); // round(397.5 * 1.28) x round(540 * 1.28) - 20
    // The large window starts further left to make room: 512 + 509 = 1021 still fits the 1024
    // pixels of the main window. The normal one goes back to 672.
    EXPECT_EQ(window().pos(), form().geometry().topLeft() + QPoint(512, 26));
    EXPECT_FALSE(window().offersMaximise());
    EXPECT_TRUE(window().offersMinimise());
    window().minimiseCommand();
    EXPECT_TRUE(shownInWindow(3));
    EXPECT_EQ(window().pos(), form().geometry().topLeft() + QPoint(672, 26));
}

TEST_F(AttachmentWindowTest, AVeryWideLandscapeKeepsTheFullWidthCentredDown)
{
    // Fitted to the width of 339, this picture is only about 17 rows high, so the middle row is
    // red from edge to edge while rows near the top and bottom stay white.
    ASSERT_NO_FATAL_FAILURE(picture("D2.bmp", 2000, 100));
    ASSERT_TRUE(prepare(2));
    EXPECT_FALSE(window().portrait());
    EXPECT_TRUE(shownInWindow(1));
    // The landscape box is lower than the portrait one but starts further down, so both end at
    // nearly the same height: 179 + 287 = 466 against 26 + 441 = 467.
    EXPECT_EQ(window().pos(), form().geometry().topLeft() + QPoint(672, 179));
    const QImage box = shown(1); // 339 x 287
    EXPECT_EQ(box.pixelColor(1, box.height() / 2), QColor(200, 0, 0));
    EXPECT_EQ(box.pixelColor(box.width() - 2, box.height() / 2), QColor(200, 0, 0));
    EXPECT_EQ(box.pixelColor(box.width() / 2, 5), QColor(Qt::white));
    EXPECT_EQ(box.pixelColor(box.width() / 2, box.height() - 5), QColor(Qt::white));
}

TEST_F(AttachmentWindowTest, AFileThatIsNoPictureSaysSoInTheWindow)
{
    ASSERT_TRUE(files::writeAtomic(testFolder / "D1.bmp", "not a bitmap at all"));
    EXPECT_TRUE(prepare(1)) << "the caption still offers it";
    ASSERT_TRUE(shownInWindow(1));
    const QImage box = shown(1);
    // The message is drawn as part of the box's picture, so it is looked for as pixels that are
    // not white along the middle row.
    bool written = false;
    for (int x = 0; x < box.width(); ++x)
        written = written || box.pixelColor(x, box.height() / 2) != QColor(Qt::white);
    EXPECT_TRUE(written) << "an empty box instead of \"Нема даних\"";
    EXPECT_FALSE(prepare(5)) << "a task without files";
    EXPECT_FALSE(window().isVisible());
}

TEST_F(AttachmentWindowTest, AnRtfTextIsShownAsItsPlainTextAndBoldStaysAsSet)
{
    ASSERT_TRUE(files::writeAtomic(testFolder / "D1.rtf",
                                   cpText("{\\rtf1\\ansicpg1251{\\fonttbl{\\f0 Arial;}}\\f0 Перший\\par Другий}")));
    ASSERT_TRUE(prepare(1));
    QTextEdit* text = window().textBox();
    EXPECT_TRUE(text->isVisibleTo(&window()));
    // The font table and the control words are gone, and \par has become a line break.
    EXPECT_EQ(text->toPlainText(), QString::fromUtf8("Перший\nДругий"));
    EXPECT_FALSE(text->font().bold());
    // Sent to the viewport, because that is the widget inside a QTextEdit that receives the mouse.
    QTest::mouseDClick(text->viewport(), Qt::LeftButton);
    EXPECT_TRUE(text->font().bold());
    // Preparing the same attachment again fills the text box anew, which must not reset the bold
    // the user chose.
    ASSERT_TRUE(prepare(1));
    EXPECT_TRUE(window().textBox()->font().bold()) << "kept for later attachments";
}

TEST_F(AttachmentWindowTest, TheCaptionBlinksEachSecondUntilTheWindowIsOpened)
{
    // Files for tasks 1 to 9, so the caption has an attachment to offer whichever of them comes up
    // first.
    for (int n = 1; n <= 9; ++n)
        ASSERT_TRUE(files::writeAtomic(testFolder / ("D" + std::to_string(n) + ".txt"), cpText("Карта")));
    ASSERT_NO_FATAL_FAILURE(waitForTheMenu());
    ASSERT_NO_FATAL_FAILURE(openTheTest());
    ASSERT_NO_FATAL_FAILURE(startTheRun());
    CaptionLabel* caption = form().Label13();
    EXPECT_TRUE(caption->text().endsWith(QString::fromUtf8(":додаток"))) << caption->text().toStdString();
    // The blinking may be in either phase by now, so the test takes the colour it finds and waits
    // for a change and then for the way back.
    const QColor first = caption->colour();
    ASSERT_TRUE(waitUntil([&] { return caption->colour() != first; }, 2500));
    const QColor second = caption->colour();
    EXPECT_TRUE((first == QColor(0, 0, 255) && second == QColor(0, 0, 128)) ||
                (first == QColor(0, 0, 128) && second == QColor(0, 0, 255)));
    ASSERT_TRUE(waitUntil([&] { return caption->colour() == first; }, 2500));

    click(caption);
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(caption->colour(), QColor(0, 0, 255));
    // Longer than the one second between two changes, so a caption that still blinked would have
    // turned dark by the check below.
    QTest::qWait(1300);
    EXPECT_EQ(caption->colour(), QColor(0, 0, 255)) << "no blinking while it is open";
}

} // namespace

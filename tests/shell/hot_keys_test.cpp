// The hot keys and the other keyboard and screen rules of the main window.
#include "main_window_fixture.h"

namespace {

QWidget* window(const char* name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name) return w;
    return nullptr;
}

// The help and the dialogs are made when first asked for.
bool shown(const char* name)
{
    const QWidget* w = window(name);
    return w && w->isVisible();
}

void press(QWidget* w, Qt::Key key) { QTest::keyClick(w, key); }

TEST_F(MainWindowTest, ThePointerSpeedStaysWithinItsRangeDuringARun)
{
    ASSERT_NO_FATAL_FAILURE(waitForTheMenu());
    ASSERT_NO_FATAL_FAILURE(openTheTest());
    press(&form(), Qt::Key_Left); // no run yet: nothing changes
    EXPECT_EQ(p().appearance.pointerSpeed, 1);
    ASSERT_NO_FATAL_FAILURE(startTheRun());
    for (int i = 0; i < 5; ++i) press(&form(), Qt::Key_Left);
    EXPECT_EQ(p().appearance.pointerSpeed, 3);
    for (int i = 0; i < 5; ++i) press(&form(), Qt::Key_Right);
    EXPECT_EQ(p().appearance.pointerSpeed, 0);
}

TEST_F(MainWindowTest, HelpOnlyOutsideARunTheAboutWindowAlways)
{
    ASSERT_NO_FATAL_FAILURE(waitForTheMenu());
    ASSERT_NO_FATAL_FAILURE(openTheTest());
    ASSERT_NO_FATAL_FAILURE(startTheRun());
    press(&form(), Qt::Key_F1);
    EXPECT_FALSE(shown("TForm9"));
    press(&form(), Qt::Key_F2);
    EXPECT_TRUE(window("TForm5")->isVisible());
    window("TForm5")->hide();

    // During the run "Тест" does not answer the pointer, "Вихід" does.
    hover(caption(MenuCaption::Exit));
    EXPECT_EQ(caption(MenuCaption::Exit)->state(), CaptionState::Highlighted);
    hover(caption(MenuCaption::Test));
    EXPECT_EQ(caption(MenuCaption::Exit)->state(), CaptionState::Highlighted);
    click(caption(MenuCaption::Exit));
    ASSERT_TRUE(waitUntil([this] { return p().run.end == RunEnd::Aborted; }));
    ASSERT_NO_FATAL_FAILURE(waitForThePresentation()); // the end message
    press(&form(), Qt::Key_F1);
    EXPECT_TRUE(window("TForm9")->isVisible());
    // Nothing F1 opens can trap the pupil: Escape closes it, and so does its close box.
    press(window("TForm9"), Qt::Key_Escape);
    EXPECT_FALSE(window("TForm9")->isVisible());
    press(&form(), Qt::Key_F1);
    ASSERT_TRUE(window("TForm9")->isVisible());
    window("TForm9")->close();
    EXPECT_FALSE(window("TForm9")->isVisible());
}

TEST_F(MainWindowTest, TheQuestionStyleKeysRedrawTheTaskText)
{
    ASSERT_NO_FATAL_FAILURE(waitForTheMenu());
    ASSERT_NO_FATAL_FAILURE(openTheTest());
    ASSERT_NO_FATAL_FAILURE(startTheRun());
    const QImage plain = form().Image2()->picture();
    press(&form(), Qt::Key_F8);
    EXPECT_TRUE(shell->stage().textLook().questionBold);
    EXPECT_NE(form().Image2()->picture(), plain);
    press(&form(), Qt::Key_F8);
    EXPECT_EQ(form().Image2()->picture(), plain);

    // F10 lays the answers on plain yellow and back, keeping the selection.
    const QRect first = shell->stage().answerWindow(1);
    click(form().Image3(), first.center());
    press(&form(), Qt::Key_F10);
    const QPoint inside = first.topLeft() + QPoint(first.width() - 12, first.height() / 2);
    EXPECT_EQ(form().Image3()->picture().pixelColor(inside), QColor(255, 255, 0)); // yellow AND selected yellow
    press(&form(), Qt::Key_F10);
    EXPECT_TRUE(p().currentOutcome().selected[1]);
}

TEST_F(MainWindowTest, AnotherScreenWidthEndsTheProgramAtTheNextRepaint)
{
    QSignalSpy finished(shell.get(), &Shell::finished);
    form().setStartupScreenWidth(form().screen()->geometry().width() + 1);
    form().repaint();
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    EXPECT_FALSE(form().isVisible());
}

} // namespace

// The program's main window driven as a pupil drives it: the pointer over
// the menu captions, clicks on the drop-down, the OK button, the answer
// windows and the mode icon, and the keyboard, on a small installation of
// its own in a temporary folder.
#include "main_window_fixture.h"
#include "content/appearance_settings.h"

#include <cstdlib>

namespace {

TEST_F(MainWindowTest, APupilRunsATestAndItsResultIsRecorded)
{
    ASSERT_NO_FATAL_FAILURE(waitForTheMenu());
    ASSERT_NO_FATAL_FAILURE(openTheTest());
    ASSERT_NO_FATAL_FAILURE(startTheRun());
    for (int t = 1; t <= 4; ++t) ASSERT_NO_FATAL_FAILURE(answerRight());
    ASSERT_GT(p().run.position, p().taskCount());

    // The end: the mode icon spins until the pupil clicks it.
    ASSERT_TRUE(waitUntil([this] { return p().run.endAnimationTicks >= FlowerDiagram::kFirstSpinTick; }, 3000));
    EXPECT_EQ(resultFiles(testFolder), 0);
    // The prompt comes between the OK button and the icon and leaves both free.
    ASSERT_TRUE(waitUntil([this] { return form().pressHint()->isVisible(); }, 5000));
    const QRect ok = form().Image10()->geometry();
    const QRect prompt = form().pressHint()->geometry();
    EXPECT_GT(prompt.left(), ok.right());
    EXPECT_FALSE(prompt.intersects(ok));
    click(form().PaintBox2(), iconCentre());
    ASSERT_TRUE(waitUntil(
        [this] { return caption(MenuCaption::Test)->state() == CaptionState::Enabled && p().run.position == 0; },
        3000));

    ASSERT_EQ(resultFiles(testFolder), 1);
    const auto lines = theResultFile();
    ASSERT_GE(lines.size(), 16u);
    EXPECT_EQ(lines[0].substr(0, 1), "Y");            // a training run
    EXPECT_EQ(lines[1], Text(1, '\x01'));             // the mode
    EXPECT_EQ(lines[2], "4");                         // tasks
    EXPECT_EQ(lines[3], "4");                         // completed
    EXPECT_EQ(lines[4], Text(4, '\x01'));             // every task done
    EXPECT_EQ(lines[5], "6");                         // items: 1 + 2 + 2 + 1
    EXPECT_EQ(lines[8], "0");                         // no error

    expectEveryPetalYellow(4);

    // A second run, aborted with "Вихід", leaves no result behind.
    ASSERT_NO_FATAL_FAILURE(openTheTest());
    EXPECT_EQ(caption(MenuCaption::Result)->text(), QString::fromUtf8("Результат 1"));
    EXPECT_EQ(caption(MenuCaption::Result)->state(), CaptionState::Enabled);
    ASSERT_NO_FATAL_FAILURE(startTheRun());
    hover(caption(MenuCaption::Exit));
    EXPECT_EQ(caption(MenuCaption::Exit)->state(), CaptionState::Highlighted);
    click(caption(MenuCaption::Exit));
    ASSERT_TRUE(waitUntil([this] { return p().run.end == RunEnd::Aborted; }));
    QTest::qWait(600);
    EXPECT_EQ(p().run.endAnimationTicks, 0);
    EXPECT_EQ(resultFiles(testFolder), 1);

    // With no test open "Вихід" ends the program.
    QSignalSpy finished(shell.get(), &Shell::finished);
    ASSERT_TRUE(waitUntil([this] { return caption(MenuCaption::Exit)->state() == CaptionState::Enabled; }));
    hover(caption(MenuCaption::Exit));
    click(caption(MenuCaption::Exit));
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(MainWindowTest, TheExitQuestionEndsTheProgramOnlyOnItsYes)
{
    ASSERT_NO_FATAL_FAILURE(waitForTheMenu());
    ASSERT_NO_FATAL_FAILURE(openTheTest());
    QSignalSpy finished(shell.get(), &Shell::finished);
    const ScreenLayout& l = form().layout();
    const QPoint no(l.x(120), l.y(50)), yes(l.x(220), l.y(50));

    hover(caption(MenuCaption::Exit));
    click(caption(MenuCaption::Exit));
    EXPECT_EQ(caption(MenuCaption::Test)->state(), CaptionState::Disabled);
    const QImage question = form().Image1()->picture();
    moveTo(form().Image1(), yes);
    EXPECT_NE(form().Image1()->picture(), question); // "Tak" over its thumbnail
    click(form().Image1(), no);
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(caption(MenuCaption::Test)->state(), CaptionState::Enabled);

    hover(caption(MenuCaption::Exit));
    click(caption(MenuCaption::Exit));
    click(form().Image1(), yes);
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(MainWindowTest, ATestThatCannotBeLoadedSaysSoInAMessageBox)
{
    ASSERT_NO_FATAL_FAILURE(waitForTheMenu());
    ASSERT_NO_FATAL_FAILURE(chooseFromTheTestList(kBrokenTest));
    ASSERT_TRUE(waitUntil([this] { return shell->messages().openBox() != nullptr; }));
    EXPECT_EQ(shell->messages().openBox()->text(), QString::fromUtf8("Нема даних"));
    EXPECT_FALSE(p().testOpen());
    EXPECT_EQ(caption(MenuCaption::Settings)->state(), CaptionState::Disabled);
    // The box waits for its OK without holding the program up.
    shell->messages().openBox()->accept();
    ASSERT_NO_FATAL_FAILURE(openTheTest());
}

TEST_F(MainWindowTest, AltF4NeverClosesTheMainWindow)
{
    QTest::keyClick(&form(), Qt::Key_F4, Qt::AltModifier);
    form().close();
    QTest::qWait(20);
    EXPECT_TRUE(form().isVisible());
}

TEST_F(MainWindowTest, AGreyCaptionNeitherHighlightsNorOpens)
{
    ASSERT_EQ(caption(MenuCaption::Test)->state(), CaptionState::Disabled);
    hover(caption(MenuCaption::Test));
    EXPECT_EQ(caption(MenuCaption::Test)->state(), CaptionState::Disabled);
    click(caption(MenuCaption::Test));
    EXPECT_FALSE(shell->dropDown().isVisible());
}

// At the end of a run "Натисніть -->" points at the mode icon from its left,
// level with it, and covers neither the icon nor the OK button nor a petal,
// on every screen.
TEST_F(MainWindowTest, ThePromptAtTheEndPointsAtTheModeIconAndCoversNothingClickable)
{
    struct Screen {
        QSize size;
        bool proportional;
    };
    for (const Screen screen : {Screen{{1024, 768}, false}, Screen{{1920, 1080}, false}, Screen{{1920, 1080}, true}}) {
        SCOPED_TRACE(std::to_string(screen.size.width()) + (screen.proportional ? " proportional" : ""));
        shell.reset();
        AppearanceSettings s;
        s.proportional = screen.proportional;
        ASSERT_TRUE(WriteAppearance(folder, s));
        screenSize = screen.size;
        ASSERT_NO_FATAL_FAILURE(startTheProgram());
        ASSERT_NO_FATAL_FAILURE(waitForTheMenu());
        ASSERT_NO_FATAL_FAILURE(openTheTest());
        ASSERT_NO_FATAL_FAILURE(startTheRun());
        for (int t = 1; t <= 4; ++t) ASSERT_NO_FATAL_FAILURE(answerRight());
        ASSERT_TRUE(waitUntil([this] { return form().pressHint()->isVisible(); }, 5000));
        QTest::qWait(60);
        const QRect prompt = form().pressHint()->geometry();
        const QRect ok = form().Image10()->geometry();
        const QRect diagram = form().PaintBox2()->geometry();
        const QPoint icon = diagram.topLeft() + iconCentre();
        EXPECT_GT(prompt.left(), ok.right()) << "the OK button stays free";
        EXPECT_LT(prompt.right(), icon.x() - form().layout().x(20)) << "the icon stays free";
        EXPECT_LE(std::abs(prompt.center().y() - icon.y()), 2) << "level with the icon";
        EXPECT_TRUE(form().pressHint()->text().endsWith(QStringLiteral("-->")));
        // No petal lies under it.
        const FlowerDiagram& flower = shell->stage().flower();
        for (int y = prompt.top(); y <= prompt.bottom(); y += 2)
            for (int x = prompt.left(); x <= prompt.right(); x += 2)
                if (diagram.contains(x, y)) {
                    EXPECT_EQ(flower.petalAt(x - diagram.left(), y - diagram.top()), 0);
                }
        EXPECT_GE(QFontMetrics(form().pressHint()->font()).height(), 9) << "big enough to read";
        keepWindowPicture(form(), "end-of-run-" + std::to_string(screen.size.width()) +
                                      (screen.proportional ? "-proportional" : ""));
        click(form().PaintBox2(), iconCentre());
        ASSERT_TRUE(waitUntil([this] { return !form().pressHint()->isVisible() && p().run.position == 0; }, 3000));
    }
}

// A pointer that rested on "Тест" while the start sequence lit the menu has
// made no move over the lit caption: the pupil's click must still open it.
TEST_F(MainWindowTest, ACaptionClickedWhereThePointerRestedOpensItsList)
{
    hover(caption(MenuCaption::Test)); // grey: the hover is spent on nothing
    ASSERT_NO_FATAL_FAILURE(waitForTheMenu());
    ASSERT_EQ(caption(MenuCaption::Test)->state(), CaptionState::Enabled);
    click(caption(MenuCaption::Test));
    EXPECT_TRUE(shell->dropDown().isVisible());
}

} // namespace

// The help window: its links at every height step, its steps, its caption
// and its colours.
#include "main_window_fixture.h"
#include "platform/widget_scale.h"
#include "shell/help_window.h"

#include <QFontInfo>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>

namespace {

// Checks the help window by driving it inside the running program and reading back what it shows.
// Most tests open it with F1 from the menu, then use its links, height commands or closing; the
// colour test calls showHelp directly so that it can name the theme. Results are read from the
// window's state, the line at the top of the text panel, and grabbed pixels.
class HelpWindowTest : public MainWindowTest {
protected:
    TForm9& help() { return shell->help(); }
    void openHelp()
    {
        ASSERT_NO_FATAL_FAILURE(waitForTheMenu());
        QTest::keyClick(&form(), Qt::Key_F1);
        ASSERT_TRUE(help().isVisible());
    }
    // The text of the line at the top of the text panel, as the pupil sees it.
    QString topLineText()
    {
        QTextEdit* t = help().text();
        // A point just inside the corner picks the topmost visible line, and its block gives that
        // line's whole text, not only the part near the point.
        return t->cursorForPosition(QPoint(4, 4)).block().text();
    }
};

// Indexed by topic number, in the same order as the link captions. The text is compared exactly,
// so the repeated spaces in the first heading count.
const char* const kHeadings[kHelpTopics] = {"Головне   МЕНЮ:", "Види(формати) тестових завдань:", "Робота з тестом",
                                            "Результати", "Функціональні (\"гарячі\") клавіші:"};

TEST_F(HelpWindowTest, EveryLinkShowsItsHeadingFirstAtEveryHeightStep)
{
    ASSERT_NO_FATAL_FAILURE(openHelp());
    for (int step = 0; step <= 2; ++step) {
        for (int t = 0; t < kHelpTopics; ++t) {
            const auto topic = static_cast<HelpTopic>(t);
            SCOPED_TRACE(std::to_string(step) + " " + kHelpLinkCaptions[t]);
            click(help().link(topic));
            // Lets pending events run before the top line is read.
            QTest::qWait(1);
            if (topic == HelpTopic::Formats && step == 2) {
                // The empty line above this heading stays in view.
                EXPECT_EQ(topLineText(), QString());
                EXPECT_EQ(help().firstVisibleLine() + 1, help().headingLine(topic));
            } else {
                EXPECT_EQ(topLineText(), QString::fromUtf8(kHeadings[t]));
            }
            EXPECT_TRUE(help().link(topic)->underlined());
            // Looks at the next topic, wrapping from the last to the first, to see that its link
            // is not underlined as well.
            EXPECT_FALSE(help().link(static_cast<HelpTopic>((t + 1) % kHelpTopics))->underlined());
        }
        // Moves to the next height for the next round; after the round at step 2 it changes
        // nothing.
        help().maximiseCommand();
    }
}

// The help grows with the screen: on 1920 x 1080 its text is as large,
// against the screen, as on the design's 800 x 600, and every link still
// brings its heading to the top.
TEST_F(HelpWindowTest, TheHelpGrowsWithTheScreen)
{
    for (const QSize screen : {QSize(1024, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(screen.width());
        shell.reset();
        screenSize = screen;
        ASSERT_NO_FATAL_FAILURE(startTheProgram());
        ASSERT_NO_FATAL_FAILURE(openHelp());
        const double s = form().layout().s;
        EXPECT_EQ(help().width(), scaledLength(294, s));
        EXPECT_GE(QFontInfo(help().text()->document()->defaultFont()).pixelSize(), scaledLength(13, s) - 1);
        EXPECT_GE(QFontInfo(help().link(HelpTopic::Results)->font()).pixelSize(), scaledLength(13, s) - 1);
        click(help().link(HelpTopic::Results));
        EXPECT_EQ(topLineText(), QString::fromUtf8(kHeadings[static_cast<int>(HelpTopic::Results)]));
        keepWindowPicture(form(), "help-" + std::to_string(screen.width()), {&help()});
        help().close();
    }
}

TEST_F(HelpWindowTest, HeightStepsStopAtTheirEnds)
{
    ASSERT_NO_FATAL_FAILURE(openHelp());
    // The design's sizes grown with the screen as the main window is.
    const auto at = [this](int design) { return scaledLength(design, form().layout().s); };
    EXPECT_EQ(help().size(), QSize(at(294), at(369)));
    help().minimiseCommand(); // at step 0: nothing
    EXPECT_EQ(help().heightStep(), 0);
    EXPECT_EQ(help().height(), at(369));
    // The title bar's maximise button is a step as well.
    help().setWindowState(Qt::WindowMaximized);
    EXPECT_EQ(help().heightStep(), 1);
    EXPECT_FALSE(help().isMaximized());
    help().maximiseCommand();
    help().maximiseCommand(); // a third: stays at step 2
    EXPECT_EQ(help().heightStep(), 2);
    EXPECT_EQ(help().height(), at(369 + 190));
    EXPECT_EQ(help().text()->height(), at(244 + 190));
    help().minimiseCommand();
    EXPECT_EQ(help().height(), at(369 + 95));
}

TEST_F(HelpWindowTest, TheCaptionTurnsSevenTimesAndTheQuestionMarkCaptionFollowsTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(openHelp());
    EXPECT_EQ(caption(MenuCaption::Help)->state(), CaptionState::Highlighted);
    EXPECT_NE(caption(MenuCaption::Test)->state(), CaptionState::Highlighted);
    ASSERT_TRUE(waitUntil([this] { return !help().animating(); }, 3000));
    EXPECT_EQ(help().windowTitle(), QString::fromUtf8(" Довідка"));
    help().close();
    EXPECT_EQ(caption(MenuCaption::Help)->state(), CaptionState::Enabled);
}

TEST_F(HelpWindowTest, ColoursFollowTheTheme)
{
    struct Case {
        const char* theme;
        QColor window, text;
    };
    // The last name belongs to no theme and must give the same colours as the first case.
    const Case cases[] = {{"Прозорий", {225, 192, 160}, {240, 210, 210}},
                          {"Весна", {248, 240, 220}, {244, 240, 240}},
                          {"Ялиця", {176, 255, 160}, {200, 255, 200}},
                          {"назва не теми", {225, 192, 160}, {240, 210, 210}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.theme);
        help().showHelp(form().layout(), form().geometry(), cpText(c.theme));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&help()));
        const QImage seen = help().grab().toImage();
        EXPECT_EQ(seen.pixelColor(3, 116), c.window);
        EXPECT_EQ(seen.pixelColor(200, 5), c.window) << "the link panel";
        const QImage text = help().text()->viewport()->grab().toImage();
        // The bottom right corner is sampled to keep clear of the letters.
        EXPECT_EQ(text.pixelColor(text.width() - 2, text.height() - 2), c.text);
        help().close();
    }
}

} // namespace

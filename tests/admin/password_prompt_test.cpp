/*
 * Checks how the teacher's password guards the settings dialog. Most tests start the program with
 * a stored password, click the settings caption, type into the prompt, and then look at three
 * things: whether the prompt still asks, how many digits it masks, and whether the dialog became
 * visible. Entries are judged key by key, so there is no confirming key, and a letter or backspace
 * starts the entry over. Later tests cover the pause after wrong entries, the prompt's drawing and
 * settings that change while a password is in force.
 */
#include "teacher_fixture.h"
#include "support/drawn_contrast.h"

namespace {

TEST_F(TeacherTest, UnderTheFactoryPasswordTheSettingsOpenAtOnce)
{
    for (int stored : {0, kFactoryPassword}) {
        SCOPED_TRACE(stored);
        // A fatal failure inside a helper leaves only that helper; this wrapper ends the test as
        // well, so the clicks below never run on a half-started program.
        ASSERT_NO_FATAL_FAILURE(startWithPassword(stored));
        clickSettings();
        EXPECT_FALSE(prompt().asking());
        EXPECT_TRUE(shell->settingsDialog().isVisible());
        shell->settingsDialog().hide();
        // Each pass closes its own program, so the second value starts afresh. The test framework
        // calls TearDown once more after the body.
        TearDown();
    }
}

TEST_F(TeacherTest, AThreeDigitPasswordOpensAtTheFourthKeyAfterALeadingZero)
{
    ASSERT_NO_FATAL_FAILURE(startWithPassword(123));
    clickSettings();
    ASSERT_TRUE(prompt().asking());
    EXPECT_FALSE(shell->settingsDialog().isVisible());
    EXPECT_TRUE(prompt().hasFocus() || QApplication::focusWidget() == nullptr);
    // The digits are compared as a number: 012 is 12 and does not match, while the fourth key
    // makes 0123, which equals 123.
    typeIntoPrompt("012");
    EXPECT_EQ(prompt().maskedDigits(), 3);
    EXPECT_FALSE(shell->settingsDialog().isVisible());
    typeIntoPrompt("3");
    EXPECT_FALSE(prompt().asking());
    EXPECT_TRUE(shell->settingsDialog().isVisible());
}

TEST_F(TeacherTest, ALetterOrBackspaceClearsTheEntry)
{
    ASSERT_NO_FATAL_FAILURE(startWithPassword(123));
    clickSettings();
    typeIntoPrompt("12x");
    EXPECT_EQ(prompt().maskedDigits(), 0);
    typeIntoPrompt("12<");
    EXPECT_EQ(prompt().maskedDigits(), 0);
    typeIntoPrompt("123");
    EXPECT_TRUE(shell->settingsDialog().isVisible());
}

TEST_F(TeacherTest, TheCrossClosesThePromptAndNothingOpens)
{
    ASSERT_NO_FATAL_FAILURE(startWithPassword(123));
    clickSettings();
    ASSERT_EQ(caption(MenuCaption::Settings)->state(), CaptionState::Highlighted);
    typeIntoPrompt("12");
    click(prompt().closeCross());
    EXPECT_FALSE(prompt().asking());
    EXPECT_EQ(caption(MenuCaption::Settings)->state(), CaptionState::Enabled);
    EXPECT_FALSE(shell->settingsDialog().isVisible());
    // The prompt asks afresh; the digits of the closed one are gone.
    clickSettings();
    EXPECT_EQ(prompt().maskedDigits(), 0);
    // If the earlier 12 had been kept, this 3 would complete 123 and open the settings.
    typeIntoPrompt("3");
    EXPECT_FALSE(shell->settingsDialog().isVisible());
}

TEST_F(TeacherTest, AnotherCommandWithdrawsThePrompt)
{
    ASSERT_NO_FATAL_FAILURE(startWithPassword(123));
    clickSettings();
    ASSERT_TRUE(prompt().asking());
    // A grey caption is no command.
    ASSERT_EQ(caption(MenuCaption::Result)->state(), CaptionState::Disabled);
    click(caption(MenuCaption::Result));
    EXPECT_TRUE(prompt().asking());
    hover(caption(MenuCaption::Exit));
    click(caption(MenuCaption::Exit));
    EXPECT_FALSE(prompt().asking());
    // The right password typed after the prompt was withdrawn must not open what was asked for
    // before.
    typeIntoPrompt("123");
    EXPECT_FALSE(shell->settingsDialog().isVisible());
}

TEST_F(TeacherTest, FiveWrongEntriesRefuseEvenTheRightPasswordForAWhile)
{
    ASSERT_NO_FATAL_FAILURE(startWithPassword(123));
    clickSettings();
    // Each round is one wrong entry, since the closing letter ends it; five of them start the
    // pause.
    for (int k = 0; k < 5; ++k) typeIntoPrompt("99999x");
    EXPECT_EQ(prompt().notice(), QString::fromUtf8("Зачекайте 30 с"));
    typeIntoPrompt("123");
    // During the pause digits are not taken at all, so the mask stays empty while the prompt
    // itself remains open.
    EXPECT_EQ(prompt().maskedDigits(), 0);
    EXPECT_TRUE(prompt().asking());
    EXPECT_FALSE(shell->settingsDialog().isVisible());
}

// A pupil guessing at one test's password locks that test only, and only
// until the program is started again (which only a teacher can do).
TEST_F(TeacherTest, APauseBelongsToItsTestAndEndsWithTheProgram)
{
    ASSERT_NO_FATAL_FAILURE(startWithPassword(123));
    TTestSettings other = runSettings(4);
    other.password = 456;
    installTest(folder, kSet, "Інший тест", choiceTasks(), other);
    ASSERT_NO_FATAL_FAILURE(startAndOpen());
    clickSettings();
    for (int k = 0; k < 5; ++k) typeIntoPrompt("99999x");
    ASSERT_TRUE(prompt().notice().startsWith(QString::fromUtf8("Зачекайте")));

    ASSERT_NO_FATAL_FAILURE(chooseFromTheTestList("Інший тест"));
    // Choosing a test takes effect later, so the click must wait until the new test's password is
    // in force and its start is lit.
    ASSERT_TRUE(waitUntil([this] { return p().password.value() == 456 && p().run.okLit(); }));
    clickSettings();
    ASSERT_TRUE(prompt().asking());
    EXPECT_TRUE(prompt().notice().isEmpty());
    typeIntoPrompt("456");
    EXPECT_TRUE(shell->settingsDialog().isVisible());
    shell->settingsDialog().close();

    ASSERT_NO_FATAL_FAILURE(startAndOpen());
    clickSettings();
    ASSERT_TRUE(prompt().asking());
    EXPECT_TRUE(prompt().notice().isEmpty());
    typeIntoPrompt("123");
    EXPECT_TRUE(shell->settingsDialog().isVisible());
    // The pause is held in memory only, which is why a restart ends it and no state file may
    // appear.
    EXPECT_FALSE(std::filesystem::exists(folder / "Decor" / "password.state"));
}

// "Пароль:" reads on the strip: yellow with its red shadow where the strip is
// dark, navy where it is light (the lavender of the default background).
TEST_F(TeacherTest, ThePromptDrawsMasksInTheBannerStrip)
{
    ASSERT_NO_FATAL_FAILURE(startWithPassword(123));
    clickSettings();
    typeIntoPrompt("12");
    const QRect banner = form().Image4()->geometry();
    EXPECT_EQ(prompt().geometry(), banner);
    const QImage shot = prompt().grab().toImage();
    keepScreenshot(shot, "password_prompt");
    // The caption is measured in the left third of the strip, which keeps the masks further right
    // from affecting the contrast.
    const QRect caption(0, 0, shot.width() / 3, shot.height());
    EXPECT_GE(drawnContrast(shot, caption).ratio, kTextContrast);
    EXPECT_EQ(prompt().maskedDigits(), 2);

    // The open request is withdrawn first, so the next one can bring its own dark background
    // strip.
    prompt().dismiss();
    QImage dark(banner.size(), QImage::Format_RGB32);
    dark.fill(QColor(40, 40, 90));
    prompt().ask("dark", 123, dark, [] {});
    const QImage onDark = prompt().grab().toImage();
    const DrawnContrast d = drawnContrast(onDark, caption);
    EXPECT_GE(d.ratio, kTextContrast);
    EXPECT_GT(d.ink.red(), 200);
    EXPECT_GT(d.ink.green(), 200) << "yellow";
}

} // namespace

namespace {

TEST_F(TeacherTest, ASettingsRecordResetToZeroUnlocksNothing)
{
    ASSERT_NO_FATAL_FAILURE(startWithPassword(123));
    // What a re-read that forgot the test would leave behind.
    p().settings.password = 0;
    clickSettings();
    ASSERT_TRUE(prompt().asking());
    // A guard reading the zeroed record would open at the 0. The backspace then clears the entry
    // again.
    typeIntoPrompt("x0<");
    EXPECT_FALSE(shell->settingsDialog().isVisible());
    typeIntoPrompt("x123");
    EXPECT_TRUE(shell->settingsDialog().isVisible());
}

} // namespace

#include "admin/appearance_dialog.h"

namespace {

TEST_F(TeacherTest, ReReadingTheAppearanceLeavesThePasswordInForce)
{
    ASSERT_NO_FATAL_FAILURE(startWithPassword(123));
    std::filesystem::create_directories(folder / "Decor");
    ASSERT_TRUE(files::writeAtomic(folder / "Decor" / "decorU.ini", cpText("[фон діаграми]\r\nComboBox10=Ялиця\r\n")));
    // What the appearance dialog's "Ок" sets going: the settings read again.
    emit shell->appearanceDialog().applied();
    // The settings are read and the theme applied after the signal returns, so the test waits for
    // the theme's name before checking the password.
    ASSERT_TRUE(waitUntil([this] { return shell->look().theme && shell->look().theme->name == cpText("Ялиця"); }));
    // The new look comes in with the opening effect; the menu waits for it.
    ASSERT_NO_FATAL_FAILURE(waitForThePresentation());
    EXPECT_EQ(p().password.value(), 123);
    clickSettings();
    ASSERT_TRUE(prompt().asking());
    // The file written above holds no password, so a re-read that took zero from it would let this
    // 0 in.
    typeIntoPrompt("x0");
    EXPECT_FALSE(shell->settingsDialog().isVisible());
    typeIntoPrompt("x123");
    EXPECT_TRUE(shell->settingsDialog().isVisible());
}

} // namespace

// What must read at a glance, measured on the pixels as drawn (the contrast
// ratio of the web's accessibility guidelines): the hovered item of a menu,
// the grey of a disabled menu caption on every theme's strip, and the light
// name and title on the light default background. With SOT_SCREENSHOTS
// naming a folder, the screens are kept there.
#include "main_window_fixture.h"
#include "admin/appearance_dialog.h"
#include "content/appearance_settings.h"
#include "presentation/colour_theme.h"
#include "presentation/main_screen_look.h"
#include "support/drawn_contrast.h"

namespace {

class ContrastWindowTest : public MainWindowTest {
protected:
    void SetUp() override {}

    // The program on that screen in the look, started once per screen; a
    // new look is applied as the options dialog's OK applies it.
    void startIn(const Text& theme, QSize screen, const Text& background = cpText("Накат"))
    {
        if (folder.empty()) {
            folder = makeTempFolder("contrast");
            const auto tasks = choiceTasks();
            testFolder = installTest(folder, kSet, kTest, tasks, runSettings(static_cast<int>(tasks.size())));
        }
        AppearanceSettings s;
        s.theme = theme;
        s.programBackground = background;
        ASSERT_TRUE(WriteAppearance(folder, s));
        if (shell && screenSize == screen) {
            emit shell->appearanceDialog().applied();
            ASSERT_TRUE(waitUntil([this, &theme] { return shell->look().theme->name == theme; }));
            QTest::qWait(30);
            return;
        }
        shell.reset();
        screenSize = screen;
        ASSERT_NO_FATAL_FAILURE(startTheProgram());
        ASSERT_NO_FATAL_FAILURE(waitForTheMenu());
    }

    QImage rendered(QWidget& w)
    {
        QImage shot(w.size(), QImage::Format_RGB32);
        shot.fill(Qt::black);
        w.render(&shot);
        return shot;
    }
};

TEST_F(ContrastWindowTest, AHoveredMenuItemReadsOnEveryTheme)
{
    for (const Text& theme : colourThemeNames()) {
        SCOPED_TRACE(cp1251::toUtf8(theme));
        ASSERT_NO_FATAL_FAILURE(startIn(theme, QSize(1024, 768)));
        hover(caption(MenuCaption::Test));
        click(caption(MenuCaption::Test));
        ASSERT_TRUE(shell->dropDown().isVisible());
        QLabel* item = shell->dropDown().itemLabel(QString::fromStdString(kTest));
        ASSERT_NE(item, nullptr);
        hover(item);
        const QImage menu = rendered(shell->dropDown());
        keepWindowPicture(shell->dropDown(), "menu-hovered-" + cp1251::toUtf8(theme));
        EXPECT_GE(drawnContrast(menu, item->geometry(), 1).ratio, kTextContrast);
        shell->dropDown().hide();
    }
}

TEST_F(ContrastWindowTest, DisabledCaptionsReadOnEveryThemesStrip)
{
    for (const QSize screen : {QSize(1024, 768), QSize(1920, 1080)})
        for (const Text& theme : colourThemeNames()) {
            SCOPED_TRACE(cp1251::toUtf8(theme) + " " + std::to_string(screen.width()));
            ASSERT_NO_FATAL_FAILURE(startIn(theme, screen, cpText("Градієнт")));
            const QImage shown = rendered(form());
            keepWindowPicture(form(), "strip-" + cp1251::toUtf8(theme) + "-" + std::to_string(screen.width()));
            for (MenuCaption c : {MenuCaption::Settings, MenuCaption::Result}) {
                ASSERT_EQ(caption(c)->state(), CaptionState::Disabled);
                const QRect at = caption(c)->geometry().adjusted(-2, -1, 2, 1);
                // Large text (bold, 20 pixels and more): 3 to 1.
                EXPECT_GE(drawnContrast(shown, at).ratio, kLargeTextContrast) << static_cast<int>(c);
                EXPECT_GT(caption(c)->colour().red(), 40) << "still a grey, not the navy of an enabled caption";
                EXPECT_EQ(caption(c)->colour().red(), caption(c)->colour().blue());
            }
        }
}

// The default look: "Накат", whose lavender a light yellow does not stand out
// from. The name on the arch and the test's title keep their light colour
// and read by a dark edge all round.
TEST_F(ContrastWindowTest, TheLightNameAndTitleReadOnTheLavenderBackground)
{
    for (const QSize screen : {QSize(1024, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(screen.width());
        ASSERT_NO_FATAL_FAILURE(startIn(cpText("Гарбуз"), screen));
        const QImage arch = form().Image1()->picture();
        keepWindowPicture(form(), "arch-on-lavender-" + std::to_string(screen.width()));
        const QColor name = QColor::fromRgb(shell->look().archColour);
        const QRect archArea(0, 0, arch.width(), arch.height() / 2);
        EXPECT_GE(edgeContrast(arch, archArea, name), kLargeTextContrast);

        ASSERT_NO_FATAL_FAILURE(openTheTest());
        ASSERT_TRUE(waitUntil([this, &arch] { return form().Image1()->picture().cacheKey() != arch.cacheKey(); }));
        QTest::qWait(50);
        const QImage title = form().Image1()->picture();
        keepWindowPicture(form(), "title-on-lavender-" + std::to_string(screen.width()));
        EXPECT_GE(edgeContrast(title, title.rect(), QColor(255, 255, 128), 40, 3), kLargeTextContrast);
    }
}

} // namespace

/*
 * Steps every transition effect by hand in the main window, at two screen sizes, and compares the
 * question window's pixels before, half-way and at the end. All effects run one after another in
 * the same started run, so each begins from the picture the one before it left and has to be
 * stepped to its end first.
 */
#include "main_window_fixture.h"

#include <QDir>

namespace {

// Counts the pixels of area whose colour differs; the mask drops the alpha byte. Both images must
// cover area, whose right and bottom edges are included.
int differingPixels(const QImage& a, const QImage& b, const QRect& area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) n += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF);
    return n;
}

struct EffectCase {
    TransitionEffect effect;
    const char* name; // of the screenshot file
    int midway;       // ticks to half-way
};

// Each count must stop short of the effect's end, since the test asserts that the transition is
// still pending after that many steps. An effect made shorter may need a smaller count here.
const EffectCase kEffects[] = {
    {TransitionEffect::None, "none", 8},        {TransitionEffect::TearOff, "tear-off", 8},
    {TransitionEffect::Dissolve, "dissolve", 14}, {TransitionEffect::Blinds, "blinds", 12},
    {TransitionEffect::DriveIn, "drive-in", 16}, {TransitionEffect::Fall, "fall", 8},
    {TransitionEffect::Appear, "appear", 8},     {TransitionEffect::Emerge, "emerge", 50},
};

class TransitionWindowTest : public MainWindowTest, public testing::WithParamInterface<QSize> {
protected:
    void SetUp() override
    {
        // Set before the base set-up, so that whatever it builds already has this instance's size.
        screenSize = GetParam();
        MainWindowTest::SetUp();
    }

    // With SOT_SCREENSHOTS naming a folder, the main window is kept there to be looked at.
    void keepScreenshot(const char* name)
    {
        const QString folder = qEnvironmentVariable("SOT_SCREENSHOTS");
        if (folder.isEmpty()) return;
        QDir().mkpath(folder);
        // The size is part of the file name, so the two instances do not overwrite each other's
        // pictures.
        form().grab().save(QDir(folder).filePath(
            QString("transition-%1-%2x%3.png").arg(name).arg(screenSize.width()).arg(screenSize.height())));
    }
};

// Half-way the question window shows something of the old task and of the
// new one; at the end only the new one.
TEST_P(TransitionWindowTest, EveryEffectShowsBothPicturesHalfWay)
{
    ASSERT_NO_FATAL_FAILURE(waitForTheMenu());
    ASSERT_NO_FATAL_FAILURE(openTheTest());
    ASSERT_NO_FATAL_FAILURE(startTheRun());
    MainStage& stage = shell->stage();
    int n = 0;
    for (const EffectCase& c : kEffects) {
        SCOPED_TRACE(c.name);
        p().appearance.effect = c.effect;
        const QImage before = form().Image2()->picture().copy();
        // The two texts take turns, odd n the first and even n the second, so the old and new
        // pictures differ for every effect.
        stage.renderQuestion(cpText(++n % 2 ? "Яке з чисел ділиться на 3 без остачі: 7, 10 чи 12?"
                                            : "Скільки сторін має шестикутник?"));
        stage.startTransition(2);
        // Stepping directly instead of waiting for time to pass puts the midway picture at a known
        // step.
        for (int i = 0; i < c.midway; ++i) stage.transitionStep();
        ASSERT_TRUE(stage.transitionPending());
        const QImage midway = form().Image2()->picture().copy();
        keepScreenshot(c.name);
        // The bound keeps a transition that never finishes from hanging the test.
        int ticks = 0;
        while (stage.transitionPending() && ++ticks < 200) stage.transitionStep();
        const QImage after = form().Image2()->picture();
        // The outer 20 pixels are left out, so a change at the window's edge alone cannot satisfy
        // the checks.
        const QRect inside = midway.rect().adjusted(20, 20, -20, -20);
        EXPECT_GT(differingPixels(midway, before, inside), 0);
        // Without an effect the new task may already stand whole at this point, so midway is only
        // required to differ from the old picture.
        if (c.effect != TransitionEffect::None) {
            EXPECT_GT(differingPixels(midway, after, inside), 0);
        }
        EXPECT_GT(differingPixels(after, before, inside), 0);
    }
}

// Instances are named like 1024x768, as test names may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Screens, TransitionWindowTest, testing::Values(QSize(1024, 768), QSize(1920, 1080)),
                         [](const testing::TestParamInfo<QSize>& info) {
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

} // namespace

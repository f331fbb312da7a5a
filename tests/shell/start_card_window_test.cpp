// The start card of the start sequence: in at once with "Поява" and "Нема",
// faded in over the task area with every other effect, one step per tick,
// while the sequence waits; a new look or an opened test ends the fade.
#include "main_window_fixture.h"
#include "admin/appearance_dialog.h"
#include "presentation/start_card.h"

#include <cmath>

namespace {

class StartCardWindowTest : public MainWindowTest {
protected:
    void SetUp() override {}

    void startWithEffect(const char* effect)
    {
        if (shell) TearDown();
        folder = makeTempFolder("start-card");
        testFolder = installTest(folder, kSet, kTest, choiceTasks(), runSettings(4));
        std::filesystem::create_directories(folder / "Decor");
        ASSERT_TRUE(files::writeAtomic(folder / "Decor" / "decorU.ini",
                                       cpText("[ефект]\r\nComboBox5=" + std::string(effect) + "\r\n")));
        ASSERT_NO_FATAL_FAILURE(startTheProgram());
        const CardPictures cards(shell->look(), shell->stage().fonts());
        cardRect = QRect(cards.position(), cards.startCardSize());
        card = cards.BuildStartCard(readSetTitle(folder / kSet), today(), 1).convertToFormat(QImage::Format_RGB32);
        background = shell->look().pieces.taskArea.copy(cardRect).convertToFormat(QImage::Format_RGB32);
    }

    const StartCardFade& fade() { return shell->startCardFade(); }
    QImage shownCard() { return form().Image3()->picture().copy(cardRect).convertToFormat(QImage::Format_RGB32); }

    // Waits for the fade to have drawn at least `step` steps.
    void waitForStep(int step)
    {
        ASSERT_TRUE(waitUntil([this, step] { return fade().step() >= step; }, 5000));
        ASSERT_TRUE(fade().running());
    }

    void expectAFadeIn(const char* shots);

    QRect cardRect;
    QImage card, background;
};

TEST_F(StartCardWindowTest, AppearAndNoneShowTheCardAtOnce)
{
    for (const char* effect : {"Поява", "Нема"}) {
        SCOPED_TRACE(effect);
        ASSERT_NO_FATAL_FAILURE(startWithEffect(effect));
        ASSERT_TRUE(waitUntil([this] { return shell->startState() >= 4; }, 5000));
        EXPECT_FALSE(fade().running());
        EXPECT_EQ(fade().step(), 0);
        EXPECT_EQ(shownCard(), card);
        EXPECT_TRUE(p().idle);
    }
}

// Mid-way every pixel is the blend of the empty task area and the card at
// the step last drawn; the sequence goes on only once the card stands. With
// SOT_SHOT_DIR set, the window mid-way is saved there at both screen sizes.
TEST_F(StartCardWindowTest, AnotherEffectFadesTheCardInWhileTheSequenceWaits)
{
    const char* shots = std::getenv("SOT_SHOT_DIR");
    std::vector<QSize> sizes = {QSize(1024, 768)};
    if (shots) sizes.push_back(QSize(1920, 1080));
    for (const QSize& size : sizes) {
        SCOPED_TRACE(size.width());
        screenSize = size;
        ASSERT_NO_FATAL_FAILURE(expectAFadeIn(shots));
    }
}

void StartCardWindowTest::expectAFadeIn(const char* shots)
{
    ASSERT_NO_FATAL_FAILURE(startWithEffect("Відрив"));
    ASSERT_NO_FATAL_FAILURE(waitForStep(40));
    const int step = fade().step();
    const QImage mid = shownCard();
    if (shots)
        form().grab().save(QString::fromUtf8(shots) +
                           QString("/start-card-fade-%1x%2-step%3.png").arg(screenSize.width()).arg(screenSize.height()).arg(step));
    EXPECT_EQ(shell->startState(), 4) << "the sequence waits for the card";
    EXPECT_FALSE(p().idle) << "commands wait for the card";
    ASSERT_LT(step, CardFadeIn::kSteps);
    int off = 0, differing = 0;
    for (int y = 0; y < card.height(); y += 3)
        for (int x = 0; x < card.width(); x += 3) {
            const QRgb b = background.pixel(x, y), c = card.pixel(x, y), m = mid.pixel(x, y);
            const auto blend = [step](int from, int to) {
                return static_cast<int>(std::lround(((100 - step) * from + step * to) / 100.0));
            };
            off += std::abs(qRed(m) - blend(qRed(b), qRed(c))) > 1 || std::abs(qGreen(m) - blend(qGreen(b), qGreen(c))) > 1 ||
                   std::abs(qBlue(m) - blend(qBlue(b), qBlue(c))) > 1;
            differing += m != c && m != b;
        }
    EXPECT_EQ(off, 0);
    EXPECT_GT(differing, card.width() * card.height() / 9 / 4) << "neither the card nor the empty area";

    ASSERT_TRUE(waitUntil([this] { return !fade().running(); }, 5000));
    EXPECT_EQ(shownCard(), card);
    EXPECT_TRUE(p().idle);
    ASSERT_TRUE(waitUntil([this] { return shell->startState() >= 6; }, 5000)) << "the sequence goes on";
}

// The look applied while the card fades in: nothing of the old card is drawn
// after the task area was emptied, and the commands are free again.
TEST_F(StartCardWindowTest, ANewLookEndsTheFade)
{
    ASSERT_NO_FATAL_FAILURE(startWithEffect("Падіння"));
    ASSERT_NO_FATAL_FAILURE(waitForStep(10));
    emit shell->appearanceDialog().applied();
    ASSERT_TRUE(waitUntil([this] { return !fade().running(); }));
    QTest::qWait(100);
    EXPECT_EQ(shownCard(), shell->look().pieces.taskArea.copy(cardRect).convertToFormat(QImage::Format_RGB32));
    EXPECT_TRUE(p().idle);
    EXPECT_FALSE(shell->startSequenceRunning());
}

// A test opened from the menu during the fade: the card stands whole when
// the list opens, and the opened test's empty task area stays as it is.
TEST_F(StartCardWindowTest, ATestOpenedDuringTheFadeIsNotDrawnOver)
{
    ASSERT_NO_FATAL_FAILURE(startWithEffect("Жалюзі"));
    ASSERT_NO_FATAL_FAILURE(waitForStep(10));
    shell->stage().setMenuEnabled(MenuCaption::Test, true);
    hover(caption(MenuCaption::Test));
    click(caption(MenuCaption::Test));
    EXPECT_FALSE(fade().running());
    EXPECT_EQ(shownCard(), card) << "the fade ends with the card itself";
    EXPECT_TRUE(p().idle);
    QLabel* item = shell->dropDown().itemLabel(QString::fromStdString(kTest));
    ASSERT_NE(item, nullptr);
    hover(item);
    click(item);
    ASSERT_TRUE(waitUntil([this] { return p().testOpen() && p().run.okLit(); }));
    QTest::qWait(100);
    EXPECT_EQ(shownCard(), shell->look().pieces.taskArea.copy(cardRect).convertToFormat(QImage::Format_RGB32));
}

} // namespace

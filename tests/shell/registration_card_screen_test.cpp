// The registration card as a pupil sees it under every frame style and on a
// small and a large screen: the captions on the card's face, the fields in
// the middle of their boxes, the year clear of the frame, the texture
// without seams. With SOT_SCREENSHOTS naming a folder, each card is kept.
#include "main_window_fixture.h"
#include "content/appearance_settings.h"
#include "presentation/main_screen_look.h"
#include "presentation/start_card.h"

#include <QLineEdit>

namespace {

// Puts the card on the screen once per theme and screen size and measures the pixels of the shown
// picture. showTheCard comes first, since it restarts the program and sets card and area, which
// the expect helpers then search for ink, frame and box colours. Colours are matched by the summed
// distance of their channels, 0 for equal ones and 765 from black to white, and the theme's own
// colours are read from the running shell's look. The captions, the year and the joins are sought
// in shares of the card's size, so the same searches serve both screens.
int apart(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// The ink of the caption and the year: (0, 0, 128) passes, while black fails on its blue and white
// on its red and green.
bool navy(QRgb c) { return qRed(c) < 70 && qGreen(c) < 70 && qBlue(c) > 90; }

class RegistrationCardScreen : public MainWindowTest {
protected:
    // Empty so that the base's SetUp is not run; showTheCard does the installing and starting for
    // each round.
    void SetUp() override {}

    void showTheCard(const char* theme, QSize screen)
    {
        shell.reset();
        folder = makeTempFolder("card-screen");
        TTestSettings s = runSettings(1, TWorkMode::ControlWork);
        s.personification = true;
        testFolder = installTest(folder, kSet, kTest, {singleChoiceTask("Скільки буде 2 + 2?", {"4", "5", "3"})}, s);
        AppearanceSettings look;
        look.theme = cpText(theme);
        look.programBackground = cpText("Градієнт");
        // The look has to be in the folder before startTheProgram, so that the start finds the
        // theme there.
        ASSERT_TRUE(WriteAppearance(folder, look));
        screenSize = screen;
        ASSERT_NO_FATAL_FAILURE(startTheProgram());
        ASSERT_NO_FATAL_FAILURE(waitForTheMenu());
        ASSERT_NO_FATAL_FAILURE(openTheTest());
        click(form().Image10());
        ASSERT_TRUE(waitUntil([this] { return p().run.cardShown; }));
        // qWait runs the event loop, so events still queued when cardShown turned true are handled
        // before the picture is taken.
        QTest::qWait(50);
        const CardPictures cards(shell->look(), shell->stage().fonts());
        card = QRect(cards.position(), cards.registrationCardSize());
        area = form().Image3()->picture().convertToFormat(QImage::Format_RGB32);
    }

    // The limit is on the sum of the channels: 13 off in each gives 39 and passes, 14 in each
    // gives 42 and fails.
    bool frameColoured(QRgb c) const { return apart(c, shell->look().archColour) < 40; }

    // The caption "Прізвище, ім`я" starts right of the frame's left side.
    void expectTheCaptionOnTheFace()
    {
        // left starts at the card's far side so that any ink found lies nearer, and row stays -1
        // when there is none.
        int left = card.right(), row = -1;
        for (int y = card.top() + card.height() * 44 / 100; y < card.top() + card.height() * 52 / 100; ++y)
            for (int x = card.left(); x < card.left() + card.width() / 3; ++x)
                if (navy(area.pixel(x, y))) {
                    if (x < left) {
                        left = x;
                        row = y;
                    }
                    // Ink further right in this row cannot lower left, so the row is done at its
                    // first navy pixel.
                    break;
                }
        ASSERT_GE(row, 0) << "the caption is there";
        bool frameBefore = false;
        for (int x = card.left(); x < left; ++x) frameBefore = frameBefore || frameColoured(area.pixel(x, row));
        EXPECT_TRUE(frameBefore) << "the frame's side lies left of the caption, at " << left - card.left();
    }

    // The box colour runs as far on either side of a field as on the other.
    void expectInTheMiddleOfItsBox(const QRect& field)
    {
        const QRgb box = shell->look().box;
        const auto run = [&](QPoint from, QPoint step) {
            int n = 0;
            // The bounds are tested before the pixel is read, so a run that reaches the picture's
            // edge ends there.
            for (QPoint at = from; area.rect().contains(at) && apart(area.pixel(at), box) < 12; at += step) ++n;
            return n;
        };
        const QPoint c = field.center();
        const int left = run({field.left() - 1, c.y()}, {-1, 0}), right = run({field.right() + 1, c.y()}, {1, 0});
        const int up = run({c.x(), field.top() - 1}, {0, -1}), down = run({c.x(), field.bottom() + 1}, {0, 1});
        EXPECT_LE(std::abs(left - right), 2) << left << " left, " << right << " right";
        EXPECT_LE(std::abs(up - down), 2) << up << " above, " << down << " below";
        // Four runs of no length would pass both comparisons above, so some box colour has to be
        // there as well.
        EXPECT_GT(left + right + up + down, 4) << "the box shows round the field";
    }

    // The year's lowest ink stands above the frame's bottom side.
    void expectTheYearClearOfTheFrame()
    {
        int inkBottom = -1;
        for (int y = card.top() + card.height() * 3 / 4; y <= card.bottom(); ++y)
            for (int x = card.left() + card.width() / 3; x < card.left() + 2 * card.width() / 3; ++x)
                if (navy(area.pixel(x, y))) inkBottom = y;
        ASSERT_GE(inkBottom, 0) << "the year is there";
        const int x = card.center().x();
        // Two walks upwards find the frame's bottom side: first to its lowest coloured pixel, then
        // on to its top row. With the frame on rows 480 to 489 and the card ending at 495, y stops
        // at 489 and then at 480. If no frame colour is met, y ends at the card's top and the
        // check fails.
        int y = card.bottom();
        while (y > card.top() && !frameColoured(area.pixel(x, y))) --y;
        while (y > card.top() && frameColoured(area.pixel(x, y - 1))) --y;
        // With the side beginning at row 480 the ink may reach row 478, which leaves at least one
        // free row.
        EXPECT_LT(inkBottom, y - 1) << "the frame's bottom side begins at " << y;
    }

    // Across the joins of the texture's tiles the colour steps no more than
    // it does between neighbouring pixels beside them.
    void expectNoSeams()
    {
        // The joins are taken to lie a third of the texture's width apart, counted from the card's
        // left edge. The loop steps by this value, so it must be above zero.
        const int tile = shell->look().cardTexture.width() / 3;
        const int top = card.top() + card.height() * 28 / 100, bottom = card.top() + card.height() * 40 / 100;
        for (int x = card.left() + tile; x < card.right() - card.width() / 10; x += tile) {
            long long join = 0, beside = 0;
            for (int y = top; y < bottom; ++y) {
                join += apart(area.pixel(x - 1, y), area.pixel(x, y));
                beside += (apart(area.pixel(x - 2, y), area.pixel(x - 1, y)) + apart(area.pixel(x, y), area.pixel(x + 1, y))) / 2;
            }
            const int rows = bottom - top;
            // Averages over the rows, so one odd pixel does not decide. With 84 rows and beside at
            // 420 the limit is 2 * 420 / 84 + 6 = 16 a row.
            EXPECT_LE(join / rows, 2 * beside / rows + 6) << "at the join " << x - card.left();
        }
    }

    QRect card;
    QImage area;
};

TEST_F(RegistrationCardScreen, EveryFrameStyleOnBothScreens)
{
    for (const QSize screen : {QSize(1024, 768), QSize(1920, 1080)})
        for (const char* theme : {"Ялиця", "Гарбуз", "Морська", "Дощ", "Рожева", "Сланець", "Весна", "Прозорий"}) {
            SCOPED_TRACE(std::string(theme) + " " + std::to_string(screen.width()));
            ASSERT_NO_FATAL_FAILURE(showTheCard(theme, screen));
            keepWindowPicture(form(), std::string("card-") + theme + "-" + std::to_string(screen.width()));
            expectTheCaptionOnTheFace();
            // Fetched anew in each round, because showTheCard replaces the shell and a reference
            // into the old one would dangle.
            CardPanel& fields = shell->stage().cardPanel();
            expectInTheMiddleOfItsBox(fields.nameField()->geometry());
            expectInTheMiddleOfItsBox(fields.classNumber()->geometry());
            expectInTheMiddleOfItsBox(fields.classLetter()->geometry());
            expectTheYearClearOfTheFrame();
            if (shell->look().colourTheme()) expectNoSeams();
        }
}

} // namespace

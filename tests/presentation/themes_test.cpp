/*
 * Builds complete screen looks from a LookChoice and checks what the theme and background names in
 * it lead to: box colour, screen gradient, diagram and clock faces, clock step. Tests fill in a
 * choice, pass it to defaultLookAt and read single pixels of the result, so each probed point has
 * to lie where the expected colour is unmixed. Picture files come from temporary folders that the
 * BackgroundPictures fixture sets up. Names that cannot be used fall back to built-in looks, and
 * the look reports the name really in effect.
 */
#include "main_screen_fixture.h"

#include "core/cp1251.h"
#include "presentation/colour_theme.h"
#include "support/temp_folder.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// -1: a channel the pattern draws at random.
struct FacePixel {
    // The two uses of -1 differ: in x it picks column width / 2, in a colour channel it leaves
    // that channel unchecked.
    int x, y; // in the triple-size diagram face; -1 for the middle column
    int r, g, b;
};

struct ThemeCase {
    const char* name;
    QRgb box;
    QRgb gradientTop;
    FacePixel face;
};

// The diagram face of 1024 x 768 is 3 * 291 wide and 3 * 211 high.
const ThemeCase kThemes[] = {
    {"Ялиця", qRgb(192, 220, 200), qRgb(200, 255, 128), {5, 0, -1, 255, 0}},
    {"Гарбуз", qRgb(240, 216, 96), qRgb(200, 200, 128), {5, 0, 255, 128, -1}},
    {"Морська", qRgb(160, 192, 255), qRgb(64, 128, 255), {0, 7, 0, -1, 255}},
    {"Рожева", qRgb(240, 192, 240), qRgb(255, 128, 192), {-1, 9, 255, 255, 255}},
    {"Дощ", qRgb(200, 200, 160), qRgb(128, 168, 160), {40, 0, 128, 168, 160}},
    {"Сланець", qRgb(176, 240, 255), qRgb(128, 255, 255), {3, 316, 255, -1, 255}},
    {"Весна", qRgb(248, 240, 220), qRgb(255, 160, 200), {0, 1, 255, 160, 255}},
};

// Asks for the gradient background by name, so that the top row of the screen shows the theme's
// own gradient colour; the rest of the choice keeps its defaults.
LookChoice themed(const char* theme)
{
    LookChoice c;
    c.theme = cpText(theme);
    c.programBackground = cpText("Градієнт");
    return c;
}

TEST(Themes, EachThemeGivesItsColoursAndItsFace)
{
    for (const ThemeCase& t : kThemes) {
        SCOPED_TRACE(t.name);
        const MainScreenLook look = defaultLookAt(1024, 768, themed(t.name));
        ASSERT_TRUE(look.colourTheme());
        EXPECT_EQ(look.box, t.box);
        EXPECT_EQ(rgbAt(look.screenBackground, 700, 0), t.gradientTop);
        ASSERT_FALSE(look.diagramFace.isNull());
        // For a face 3 * 291 = 873 wide the middle column is 436.
        const int x = t.face.x < 0 ? look.diagramFace.width() / 2 : t.face.x;
        const QRgb px = rgbAt(look.diagramFace, x, t.face.y);
        if (t.face.r >= 0) {
            EXPECT_EQ(qRed(px), t.face.r);
        }
        if (t.face.g >= 0) {
            EXPECT_EQ(qGreen(px), t.face.g);
        }
        if (t.face.b >= 0) {
            EXPECT_EQ(qBlue(px), t.face.b);
        }
        EXPECT_FALSE(look.clockFace.isNull());
        EXPECT_EQ(look.clockStep, 250) << "without the clock frame the step follows the clock colour option";
    }
}

TEST(Themes, RandomChannelsStayInTheirRanges)
{
    // Pattern 1 of "Морська": green 100..159; pattern 4 of "Сланець": green 160..254.
    const MainScreenLook sea = defaultLookAt(1024, 768, themed("Морська"));
    const MainScreenLook slate = defaultLookAt(1024, 768, themed("Сланець"));
    // Random channels have no fixed value to compare with, so a stretch of one row is held against
    // the limits instead.
    for (int x = 0; x < 60; ++x) {
        EXPECT_GE(qGreen(sea.diagramFace.pixel(x, 30)), 100);
        EXPECT_LT(qGreen(sea.diagramFace.pixel(x, 30)), 160);
        EXPECT_GE(qGreen(slate.diagramFace.pixel(x, 30)), 160);
    }
}

TEST(Themes, SlateGradientRunsToWhite)
{
    const MainScreenLook look = defaultLookAt(800, 600, themed("Сланець"));
    EXPECT_EQ(rgbAt(look.screenBackground, 300, 0), rgb(128, 255, 255));
    const QRgb low = rgbAt(look.screenBackground, 300, 580);
    // Over 600 rows, row 580 has gained 580 * 127 / 600 = 122 on the starting 128, about 250; the
    // limit of 240 leaves room for rounding.
    EXPECT_GT(qRed(low), 240);
}

TEST(Themes, UnknownNamesAreTheTransparentTheme)
{
    for (const char* name : {"Вишня", "", "гарбуз "}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(colourThemeNamed(cpText(name)).name, cpText("Прозорий"));
    }
    EXPECT_EQ(colourThemeNames().size(), 8u);
    // An unknown name would come back as the transparent theme, so getting the same name back
    // proves that each other listed theme is really found.
    for (const Text& n : colourThemeNames()) EXPECT_EQ(colourThemeNamed(n).name, n);
}

TEST(Themes, TransparentThemeBuildsNoFaceAndSetsTheClockStep)
{
    struct Case {
        bool frame, colour;
        int step;
    };
    // Under the transparent theme the step is 0 in one case alone: colour option on and frame off.
    // A coloured theme behaves differently, as the framed case after the loop shows, where the
    // frame brings the step to 0.
    for (const Case c : {Case{true, true, 250}, Case{true, false, 250}, Case{false, true, 0}, Case{false, false, 250}}) {
        LookChoice choice = themed("Прозорий");
        choice.clockFrame = c.frame;
        choice.clockColourOption = c.colour;
        const MainScreenLook look = defaultLookAt(1024, 768, choice);
        EXPECT_TRUE(look.clockFace.isNull());
        EXPECT_EQ(look.clockStep, c.step);
    }
    LookChoice framed = themed("Дощ");
    framed.clockFrame = true;
    EXPECT_EQ(defaultLookAt(1024, 768, framed).clockStep, 0);
}

class BackgroundPictures : public TempFolder {
protected:
    void SetUp() override
    {
        // The base class goes first, because the folders below are created inside dir.
        TempFolder::SetUp();
        std::filesystem::create_directories(dir / "Fon1");
        std::filesystem::create_directories(dir / "Fon2");
        folders = {dir / "Fon1", dir / "Fon2"};
    }
    // Returns void because ASSERT_TRUE needs it; a failed save ends this helper but not the test
    // that called it. The format is given outright, so the spelling of the file's extension plays
    // no part in saving.
    void picture(const char* file, QSize size, QRgb colour) const
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(QString::fromStdString((dir / file).string()), "BMP"));
    }
    BackgroundFolders folders;
};

TEST_F(BackgroundPictures, NamedPicturesAreStretchedOrTiled)
{
    picture("Fon1/Небо.BMP", QSize(1000, 700), qRgb(10, 20, 30));
    picture("Fon1/Плитка.bmp", QSize(100, 50), qRgb(40, 50, 60));
    picture("Fon2/Папір.bmp", QSize(30, 20), qRgb(70, 80, 90));
    LookChoice c;
    c.folders = folders;
    c.programBackground = cpText("небо");
    c.questionBackground = cpText("Папір");
    c.answerBackground = cpText("ПАПІР");
    MainScreenLook look = defaultLookAt(1024, 768, c);
    EXPECT_EQ(look.programBackgroundName, cpText("небо"));
    // Pixel (1000, 700) lies just outside a 1000 x 700 picture, whose last pixel is (999, 699), so
    // its colour shows that the background was extended to the screen. The name was found despite
    // its different letter case, yet is reported as chosen.
    EXPECT_EQ(rgbAt(look.screenBackground, 1000, 700), rgb(10, 20, 30));
    EXPECT_EQ(rgbAt(look.questionBackground, 100, 100), rgb(70, 80, 90));
    ASSERT_TRUE(look.answersBackground);
    EXPECT_EQ(rgbAt(*look.answersBackground, 50, 50), rgb(70, 80, 90));
    // This is the width of the picture file itself, not of the area it covers.
    EXPECT_EQ(look.answerPictureWidth, 30);

    c.programBackground = cpText("Плитка");
    look = defaultLookAt(1024, 768, c);
    EXPECT_EQ(rgbAt(look.screenBackground, 1000, 700), rgb(40, 50, 60));
    EXPECT_EQ(backgroundNames(folders.programBackgrounds), (std::vector<Text>{cpText("Небо"), cpText("Плитка")}));
}

TEST_F(BackgroundPictures, AMissingOrBrokenPictureGivesTheBuiltInLook)
{
    // The text starts with the two letters of a bitmap header but cannot be decoded, so the file
    // is found by name and fails only on loading.
    write("Fon1/Зламаний.bmp", "BM not a bitmap");
    LookChoice c = themed("Сланець");
    c.folders = folders;
    c.programBackground = cpText("Зламаний");
    c.questionBackground = cpText("Нема такого");
    c.answerBackground = cpText("Зламаний");
    const MainScreenLook look = defaultLookAt(800, 600, c);
    EXPECT_EQ(look.programBackgroundName, cpText("Градієнт"));
    EXPECT_EQ(rgbAt(look.screenBackground, 300, 0), rgb(128, 255, 255));
    EXPECT_EQ(look.questionBackgroundName, cpText("Прозорий"));
    EXPECT_EQ(look.answerBackgroundName, cpText("Прозорий"));
    EXPECT_FALSE(look.answersBackground);
}

TEST(TransparentProgramBackground, ShowsTheDesktopUnderTheWindow)
{
    LookChoice c;
    c.programBackground = cpText("Прозорий");
    c.desktop = QImage(1024, 768, QImage::Format_RGB32);
    c.desktop.fill(qRgb(1, 2, 3));
    MainScreenLook look = defaultLookAt(1024, 768, c);
    EXPECT_EQ(look.programBackgroundName, cpText("Прозорий"));
    EXPECT_EQ(rgbAt(look.screenBackground, 600, 20), rgb(1, 2, 3));
    // Without a desktop picture there is nothing to see through.
    c.desktop = QImage();
    look = defaultLookAt(1024, 768, c);
    // The name reported is that of the background in use, not the one asked for.
    EXPECT_EQ(look.programBackgroundName, cpText("Градієнт"));
}

} // namespace

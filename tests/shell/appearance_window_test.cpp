// The look of the main window from the appearance settings, and the
// appearance dialog opened from its caption. With SOT_SCREENSHOTS naming a
// folder, the screens are also saved there as pictures to look at.
#include "admin/appearance_dialog.h"
#include "admin/password_prompt.h"
#include "content/appearance_settings.h"
#include "main_window_fixture.h"
#include "presentation/colour_theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <cstdlib>

namespace {

namespace fs = std::filesystem;

bool keepingPictures() { return std::getenv("SOT_SCREENSHOTS") != nullptr; }

// Does nothing unless SOT_SCREENSHOTS is set, so tests may call it freely; the checks do not
// depend on the pictures.
void keepPicture(QWidget& w, const std::string& name)
{
    const char* folder = std::getenv("SOT_SCREENSHOTS");
    if (!folder) return;
    w.grab().save(QString::fromStdString((std::filesystem::path(folder) / (name + ".png")).string()));
}

// The file's name without its ending is what the settings use as the background's name, and the
// folder under Decor decides which list it belongs to: the tests put program backgrounds in Fon1
// and the answer background in Fon2.
void bitmap(const std::filesystem::path& file, QSize size, QColor colour)
{
    std::filesystem::create_directories(file.parent_path());
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    // A band of another colour shows whether the picture is stretched or tiled.
    for (int y = 0; y < size.height() / 10; ++y)
        for (int x = 0; x < size.width(); ++x) image.setPixelColor(x, y, QColor(250, 250, 250));
    ASSERT_TRUE(image.save(QString::fromStdString(file.string()), "BMP"));
}

class AppearanceWindowTest : public MainWindowTest {
protected:
    void restartWith(const AppearanceSettings& s, QSize screen = QSize(1024, 768), const fs::path& cache = {})
    {
        shell.reset();
        ASSERT_TRUE(WriteAppearance(folder, s));
        program = windowTestProgram(folder);
        ShellOptions options = windowTestOptions(screen);
        if (!cache.empty()) {
            options.pictureCache = cache;
            options.keepPictures = true;
        }
        shell = windowTestShell(*program, options);
        shell->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form()));
    }
    void openTheDialog()
    {
        ASSERT_NO_FATAL_FAILURE(waitForTheMenu());
        hover(caption(MenuCaption::Decor));
        click(caption(MenuCaption::Decor));
        ASSERT_TRUE(waitUntil([this] { return shell->appearanceDialog().isVisible(); }));
        EXPECT_FALSE(shell->startSequenceRunning());
    }
    template <class T>
    T* control(const char* name) { return shell->appearanceDialog().findChild<T*>(name); }
};

TEST_F(AppearanceWindowTest, StartsInTheLookOfTheSettingsFile)
{
    bitmap(folder / "Decor" / "Fon1" / "Синій.bmp", QSize(900, 600), QColor(20, 40, 200));
    AppearanceSettings s;
    s.theme = cpText("Весна");
    s.programBackground = cpText("Синій");
    // Colours are stored as numbers in a list: 3 for the question must come out as (160, 200, 255)
    // and 4 for the answers as (128, 0, 0).
    s.questionColour = 3;
    s.answerColour = 4;
    s.answersBold = true;
    // The effect is stored by its Ukrainian name; this one must be read back as
    // TransitionEffect::Emerge.
    s.effect = cpText("Проявлення");
    s.sound = true;
    ASSERT_NO_FATAL_FAILURE(restartWith(s));
    const MainScreenLook& look = shell->look();
    EXPECT_EQ(look.theme->name, cpText("Весна"));
    EXPECT_EQ(look.programBackgroundName, cpText("Синій"));
    // Stretched over the window: the light band is the top tenth of it.
    EXPECT_EQ(QColor(look.screenBackground.pixel(700, 40)), QColor(250, 250, 250));
    // The window is 768 pixels high, so its light tenth ends near row 76 and row 120 already shows
    // the blue below it.
    EXPECT_EQ(QColor(look.screenBackground.pixel(700, 120)), QColor(20, 40, 200));
    const TextLook& text = shell->stage().textLook();
    EXPECT_EQ(text.question, QColor(160, 200, 255));
    EXPECT_EQ(text.answers, QColor(128, 0, 0));
    EXPECT_TRUE(text.answersBold);
    EXPECT_FALSE(text.questionBold);
    EXPECT_EQ(p().appearance.effect, TransitionEffect::Emerge);
    EXPECT_TRUE(p().appearance.sound);
}

TEST_F(AppearanceWindowTest, OkInTheDialogAppliesTheNewLook)
{
    ASSERT_NO_FATAL_FAILURE(openTheDialog());
    TForm3& dialog = shell->appearanceDialog();
    // The caption stays lit while the dialog is open and goes back to Enabled when it closes.
    EXPECT_EQ(caption(MenuCaption::Decor)->state(), CaptionState::Highlighted);
    control<QComboBox>("ComboBox10")->setCurrentText(QString::fromUtf8("Ялиця"));
    control<QComboBox>("ComboBox1")->setCurrentText(QString::fromUtf8("Градієнт"));
    EXPECT_EQ(shell->look().clockColour, qRgb(0, 0, 0)) << "black until a question colour is picked";
    // The question colour picked in the dialog becomes the clock's ink.
    QComboBox* questionColour = control<QComboBox>("ColourBox1");
    questionColour->setCurrentIndex(2);
    // Setting the index from code does not make Qt send activated(), which comes only from a
    // user's choice, so the test sends it itself.
    emit questionColour->activated(2);
    control<QPushButton>("BitBtn2")->click();
    // The new look may arrive some time after the click, so the checks below wait for the theme's
    // name to change first.
    ASSERT_TRUE(waitUntil([this] { return shell->look().theme->name == cpText("Ялиця"); }));
    EXPECT_EQ(shell->look().box, qRgb(192, 220, 200));
    EXPECT_EQ(shell->look().clockColour, qRgb(255, 255, 128));
    // Row 0 is where the gradient starts, so this is the top colour of the theme just chosen.
    EXPECT_EQ(QColor(shell->look().screenBackground.pixel(700, 0)), QColor(200, 255, 128));
    // Read again from the folder, which shows that OK stored the choice as well as applying it.
    EXPECT_EQ(ReadAppearance(folder, AppearanceSettings{}, true).theme, cpText("Ялиця"));
    EXPECT_TRUE(dialog.isVisible()) << "the dialog stays for more changes";
    dialog.close();
    EXPECT_EQ(caption(MenuCaption::Decor)->state(), CaptionState::Enabled);
}

TEST_F(AppearanceWindowTest, ApplyingAgainTakesTheStoredTextLookAndKeepsABackgroundItCannotShow)
{
    ASSERT_NO_FATAL_FAILURE(openTheDialog());
    // What F5 and F8 changed while the program ran goes back to the stored values.
    TextLook& text = shell->stage().textLook();
    text.answers = QColor(1, 2, 3);
    text.questionBold = true;
    // Without a desktop picture taken at start-up there is nothing to see through.
    control<QComboBox>("ComboBox1")->setCurrentText(QString::fromUtf8("Прозорий"));
    control<QPushButton>("BitBtn2")->click();
    // The stored answer colour coming back is the sign that the settings were applied; until then
    // the checks below could still see the old state.
    ASSERT_TRUE(waitUntil([&text] { return text.answers == QColor(8, 8, 8); }));
    EXPECT_FALSE(text.questionBold);
    // The background shown and the one stored part here: the screen keeps the one it had, while
    // the file takes the user's choice.
    EXPECT_EQ(shell->look().programBackgroundName, cpText("Накат"));
    EXPECT_EQ(ReadAppearance(folder, AppearanceSettings{}, true).programBackground, cpText("Прозорий"));
}

TEST_F(AppearanceWindowTest, EveryThemeOnBothScreens)
{
    // Much smaller than any area it has to cover, unlike the 900 x 600 program background used
    // above.
    bitmap(folder / "Decor" / "Fon2" / "Папір.bmp", QSize(40, 30), QColor(250, 246, 220));
    for (const QSize screen : {QSize(1024, 768), QSize(1920, 1080)}) {
        for (const Text& theme : colourThemeNames()) {
            SCOPED_TRACE(cp1251::toUtf8(theme));
            AppearanceSettings s;
            s.theme = theme;
            // With the gradient as background, the top row of the screen can be compared with the
            // theme's own gradientTop.
            s.programBackground = cpText("Градієнт");
            s.answerBackground = cpText("Папір");
            ASSERT_NO_FATAL_FAILURE(restartWith(s, screen));
            EXPECT_EQ(shell->look().theme->name, theme);
            // Two thirds across is column 682 on the smaller screen and 1280 on the larger, so the
            // same spot is checked on both.
            EXPECT_EQ(QColor(shell->look().screenBackground.pixel(screen.width() * 2 / 3, 0)),
                      QColor(colourThemeNamed(theme).gradientTop));
            // The start card is on screen once the menu lights.
            if (keepingPictures()) {
                // Waiting for the menu takes time and the checks above do not need it, so it is
                // done only when a picture will be saved.
                ASSERT_NO_FATAL_FAILURE(waitForTheMenu());
            }
            keepPicture(form(), "main-" + cp1251::toUtf8(theme) + "-" + std::to_string(screen.width()));
        }
    }
}

TEST_F(AppearanceWindowTest, TheDialogsTabs)
{
    bitmap(folder / "Decor" / "Fon1" / "Небо.bmp", QSize(800, 600), QColor(120, 170, 230));
    for (const QSize screen : {QSize(1024, 768), QSize(1920, 1080)}) {
        AppearanceSettings s;
        s.programBackground = cpText("Небо");
        s.theme = cpText("Морська");
        ASSERT_NO_FATAL_FAILURE(restartWith(s, screen));
        EXPECT_EQ(shell->look().programBackgroundName, cpText("Небо"));
        ASSERT_NO_FATAL_FAILURE(openTheDialog());
        TForm3& dialog = shell->appearanceDialog();
        const QRect main = form().geometry();
        // The offset is given in design units and scaled with the window: at 1024 x 768, where sy
        // is 1.28, the dialog stands 75 * 1.28 = 96 pixels below the top.
        EXPECT_EQ(dialog.pos().y(), main.top() + qRound(75 * form().layout().sy));
        keepPicture(form(), "main-picture-" + std::to_string(screen.width()));
        for (int tab = 0; tab < 3; ++tab) {
            dialog.selectTab(tab);
            keepPicture(dialog, "dialog-" + std::to_string(tab) + "-" + std::to_string(screen.width()));
        }
        dialog.close();
    }
}

// The first start builds the look in memory; once its kept copy is written
// and read back, the window shows the same pixels from the copy, and the
// memory of the look built goes.
TEST_F(AppearanceWindowTest, TheFirstStartShowsItsLookFromTheCopyOnceKept)
{
    const fs::path cache = folder / "cache";
    AppearanceSettings s;
    s.theme = cpText("Весна");
    ASSERT_NO_FATAL_FAILURE(restartWith(s, QSize(1024, 768), cache));
    ASSERT_TRUE(waitUntil([this] { return shell->look().keptFile != nullptr; }));
    const MainScreenLook copied = shell->look();
    EXPECT_EQ(form().background().constBits(), copied.screenBackground.constBits()) << "the window draws from the copy";
    const QImage shown = form().grab().toImage();

    // The same look built afresh, and kept nowhere.
    ASSERT_NO_FATAL_FAILURE(restartWith(s, QSize(1024, 768)));
    const MainScreenLook& built = shell->look();
    EXPECT_EQ(built.keptFile, nullptr);
    EXPECT_TRUE(copied.screenBackground == built.screenBackground);
    EXPECT_TRUE(copied.pieces.taskArea == built.pieces.taskArea);
    EXPECT_TRUE(copied.diagramFace == built.diagramFace);
    const QRect edge(0, 40, 16, 700);
    EXPECT_TRUE(form().grab().toImage().copy(edge) == shown.copy(edge));
}

// The teacher at the options: keys typed into the results name go through
// its filter, and "Очистити" asks the installation's password in front of
// the modal dialog, where it can be typed.
TEST_F(AppearanceWindowTest, TheResultsFileIsNamedAndClearedFromTheOptions)
{
    std::filesystem::create_directories(folder / "REZULT");
    ASSERT_TRUE(files::writeAtomic(folder / "Decor" / "install.ini", "[install]\r\npassword=47302\r\n"));
    for (const QSize screen : {QSize(1024, 768), QSize(1920, 1080)}) {
        ASSERT_TRUE(files::writeAtomic(folder / "REZULT" / "7Б.Db", "results of a year"));
        ASSERT_NO_FATAL_FAILURE(restartWith(AppearanceSettings{}, screen));
        ASSERT_NO_FATAL_FAILURE(openTheDialog());
        TForm3& dialog = shell->appearanceDialog();
        auto* name = control<QComboBox>("ComboBox3");
        QApplication::setActiveWindow(&dialog);
        name->setFocus();
        name->lineEdit()->clear();
        typeKeys(QApplication::focusWidget(), QString::fromUtf8("7 Б:/"));
        EXPECT_EQ(name->currentText(), QString::fromUtf8("7Б"));

        click(control<QPushButton>("Button5"));
        PasswordPrompt& prompt = dialog.passwordPrompt();
        ASSERT_TRUE(prompt.asking());
        EXPECT_TRUE(prompt.isVisibleTo(&dialog));
        EXPECT_TRUE(dialog.isActiveWindow() || QApplication::activeModalWidget() == &dialog);
        EXPECT_EQ(QApplication::focusWidget(), &prompt);
        keepPicture(dialog, "options-password-" + std::to_string(screen.width()));
        typeKeys(QApplication::focusWidget(), "47302");
        EXPECT_FALSE(prompt.asking());
        EXPECT_FALSE(std::filesystem::exists(folder / "REZULT" / "7Б.Db"));
        EXPECT_TRUE(std::filesystem::exists(folder / "REZULT" / "Архів"));
        dialog.close();
    }
}

// Every start after the first reads the look from its kept copy, and so
// does OK in the dialog; a damaged copy is built again.
TEST_F(AppearanceWindowTest, TheLookIsKeptBetweenStarts)
{
    const fs::path cache = folder / "cache";
    const auto keptLooks = [&cache] {
        std::vector<std::string> looks;
        for (const std::string& name : files::regularFiles(cache))
            if (name.rfind("look-", 0) == 0) looks.push_back(name);
        return looks;
    };
    bitmap(folder / "Decor" / "Fon1" / "Синій.bmp", QSize(900, 600), QColor(20, 40, 200));
    AppearanceSettings s;
    s.theme = cpText("Весна");
    s.programBackground = cpText("Синій");
    ASSERT_NO_FATAL_FAILURE(restartWith(s, QSize(1024, 768), cache));
    const MainScreenLook built = shell->look();
    ASSERT_NO_FATAL_FAILURE(restartWith(s, QSize(1024, 768), cache));
    const auto looks = keptLooks();
    ASSERT_EQ(looks.size(), 1u) << "written when the first start ended at the latest";
    EXPECT_TRUE(shell->look().screenBackground == built.screenBackground);
    EXPECT_TRUE(shell->look().clockFace == built.clockFace);
    EXPECT_EQ(shell->look().theme->name, cpText("Весна"));

    ASSERT_TRUE(files::writeAtomic(cache / looks.front(), "damaged"));
    ASSERT_NO_FATAL_FAILURE(restartWith(s, QSize(1024, 768), cache));
    EXPECT_TRUE(shell->look().screenBackground == built.screenBackground);

    // Damage only the sum finds, in the screen's background: the check runs
    // while the window is made, and the window never shows the copy.
    shell.reset();
    Text whole = files::read(cache / looks.front()).value();
    // The background is the first picture, 3 MB: a byte 1 MB in lies in it.
    const std::size_t at = std::size_t{1} << 20;
    whole[at] = static_cast<char>(whole[at] ^ 0x10);
    ASSERT_TRUE(files::writeAtomic(cache / looks.front(), whole));
    ASSERT_NO_FATAL_FAILURE(restartWith(s, QSize(1024, 768), cache));
    EXPECT_TRUE(shell->look().screenBackground == built.screenBackground);
    // The window's left edge, beside the task area, shows the background alone.
    const QRect edge(0, 40, 16, 700);
    EXPECT_TRUE(form().grab().toImage().convertToFormat(QImage::Format_RGB32).copy(edge) ==
                built.screenBackground.copy(edge))
        << "the window shows the background built afresh";

    ASSERT_NO_FATAL_FAILURE(openTheDialog());
    control<QComboBox>("ComboBox10")->setCurrentText(QString::fromUtf8("Ялиця"));
    control<QPushButton>("BitBtn2")->click();
    ASSERT_TRUE(waitUntil([this] { return shell->look().theme->name == cpText("Ялиця"); }));
    const MainScreenLook changed = shell->look();
    shell.reset();
    EXPECT_EQ(keptLooks().size(), 2u) << "the look in force and the one before it";
    EXPECT_GT(files::read(cache / looks.front()).value().size(), 1000000u) << "the damaged copy written again";
    s.theme = cpText("Ялиця");
    ASSERT_NO_FATAL_FAILURE(restartWith(s, QSize(1024, 768), cache));
    EXPECT_TRUE(shell->look().screenBackground == changed.screenBackground);
    EXPECT_TRUE(shell->look().menuStrip == changed.menuStrip);
}

// Without a folder of its own the look is kept in the program folder, where
// every account working there finds it, and nowhere else.
TEST_F(AppearanceWindowTest, TheLookIsKeptInTheProgramFolder)
{
    const fs::path home = folder / "home";
    fs::create_directories(home);
    const QByteArray oldHome = qgetenv("HOME"), oldCache = qgetenv("XDG_CACHE_HOME");
    qputenv("HOME", home.c_str());
    qunsetenv("XDG_CACHE_HOME");
    shell.reset();
    ShellOptions options = windowTestOptions(QSize(1024, 768));
    options.keepPictures = true;
    shell = std::make_unique<Shell>(*program, options);
    shell->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form()));
    shell.reset();
    qputenv("HOME", oldHome);
    if (!oldCache.isEmpty()) qputenv("XDG_CACHE_HOME", oldCache);
    std::vector<std::string> looks;
    for (const std::string& name : files::regularFiles(folder / "Decor" / "cache"))
        if (name.rfind("look-", 0) == 0) looks.push_back(name);
    EXPECT_EQ(looks.size(), 1u);
    EXPECT_TRUE(files::regularFiles(home).empty());
    EXPECT_FALSE(fs::exists(home / ".cache"));
}

} // namespace

/*
 * Drives the options dialog through its named child controls and checks what it shows, writes and
 * refuses. The fixture lays out a small installation in a temporary folder, builds the dialog on
 * it with a fake shell and recorded messages, and leaves each test to add files or change settings
 * before open(). Results are read back from three sides: the controls, the files on disk, and the
 * messages, lock count or applied signal. The first two tests need no dialog and check the helper
 * functions alone.
 */
#include "admin/appearance_dialog.h"
#include "admin/appearance_dialog_rules.h"
#include "admin/class_list_editor.h"
#include "admin/password_prompt.h"
#include "platform/font_catalogue.h"
#include "core/cp1251.h"
#include "core/files.h"
#include "core/message_port.h"
#include "platform/qt_text.h"
#include "admin/shell_actions.h"
#include "support/school_lists.h"
#include "support/temp_folder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Stands in for the program around the dialog: it records password requests and desktop locks and
// ignores the other commands. Tests read the counters to learn what the dialog asked for, and how
// often.
class FakeShell : public ShellActions {
public:
    void stopStartSequence() override {}
    void cleanExit() override {}
    void openHelp() override {}
    void openAbout() override {}
    void hideMonitoring() override {}
    void openMonitoring() override {}
    void openResultChart() override {}
    void resendResult() override {}
    const QImage& desktopPicture() const override { return desktop; }
    void offerResume() override {}
    // The request is counted even when grant is false, so a refusal can be told from a request
    // that was never made.
    void askPassword(std::function<void()> granted) override
    {
        ++asked;
        if (grant) granted();
    }
    void openAppearance() override {}
    // The options dialog never opens a review.
    ResultReview& review() override { std::abort(); }
    void lockDesktop() override { ++locks; }
    // The lock has no way back here: after the first lockDesktop() it reports true for the rest of
    // the test, which is what a reopened dialog sees.
    bool desktopLocked() const override { return locks > 0; }
    QImage desktop;
    int locks = 0;
    int asked = 0;
    bool grant = true;
};

// Sends one key press per character straight to the widget, whether or not it has the focus.
// Digits and the space get their own key codes; other characters share Key_A, so code under test
// has to tell them apart by the event's text.
void type(QWidget* w, const QString& text)
{
    for (const QChar c : text) {
        const int key = c.isDigit() ? Qt::Key_0 + c.digitValue() : c == ' ' ? Qt::Key_Space : Qt::Key_A;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

// The members are declared before the dialog that refers to them, so the dialog is destroyed first
// and does not outlive the shell, messages or fonts it was given.
class AppearanceDialog : public TempFolder {
protected:
    void SetUp() override
    {
        // The base class has to run first, since dir is used from the next line on.
        TempFolder::SetUp();
        program.programFolder = dir;
        std::filesystem::create_directories(dir / "Base_U" / "Математика");
        std::filesystem::create_directories(dir / "Decor" / "Fon1");
        std::filesystem::create_directories(dir / "Decor" / "Fon2");
        // The folders above exist before the dialog is built, so it finds a complete installation
        // whenever it looks.
        dialog = std::make_unique<TForm3>(program, shell, messages, fonts, nullptr);
    }
    void open(int screenWidth = 1024, double s = 1.0)
    {
        AppearanceDialogPlace place;
        // The main window is given the 4:3 shape of the screen: 1024 wide makes 768 high, and 800
        // makes 600.
        place.mainWindow = QRect(0, 0, screenWidth, screenWidth * 3 / 4);
        place.screenWidth = screenWidth;
        place.s = s;
        dialog->openAt(place);
    }
    template <class T>
    T* control(const char* name)
    {
        T* w = dialog->findChild<T*>(name);
        // A missing name is reported here with its text, but the null is still returned, because a
        // function with a result cannot use the ASSERT form.
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // A file that was not written reads as empty text, which lets a test check that a refused
    // dialog left nothing behind.
    Text settingsFile() const { return files::read(dir / "Decor" / "decorU.ini").value_or(Text()); }

    Program program;
    FontCatalogue fonts;
    FakeShell shell;
    RecordedMessages messages;
    std::unique_ptr<TForm3> dialog;
};

// The function answers with the character to insert, or a null character for a refusal. Passing is
// not always unchanged: the Ukrainian "і" comes back as the Latin "i". Backspace must pass too, or
// the box could not be corrected from the keyboard.
TEST(ResultsFileName, KeysAFileNameCannotHoldAreRefused)
{
    for (const char16_t c : {u' ', u'\t', u'!', u'"', u'\'', u'*', u'/', u'|', u'\\', u':', u';', u'<', u'?', u'@',
                             u'\x01'})
        EXPECT_FALSE(resultsFileCharacter(QChar(c))) << int(c);
    for (const char16_t c : {u'a', u'Z', u'0', u'(', u'-', u'_', u'А', u'ї', u'[', u'~'})
        EXPECT_EQ(resultsFileCharacter(QChar(c)), QChar(c)) << int(c);
    EXPECT_EQ(resultsFileCharacter(QChar(u'і')), QChar(u'i'));
    EXPECT_EQ(resultsFileCharacter(QChar(u'\b')), QChar(u'\b'));
}

TEST(DialogLists, ColourSwatchesStandInTheirPlaces)
{
    // Places 1..8 of the list offer the indices 0, 7, 6, 2, 4, 1, 3, 5.
    const int expected[8] = {0, 7, 6, 2, 4, 1, 3, 5};
    // Both directions are checked, so the two functions stay inverse: place 2, counted from zero,
    // gives index 6, and index 6 gives place 2 again.
    for (int p = 0; p < 8; ++p) {
        EXPECT_EQ(colourIndexAtPlace(p), expected[p]);
        EXPECT_EQ(placeOfColourIndex(expected[p]), p);
    }
    // One step moves the first letter to the end, behind the five spaces, which keep the end of
    // the word apart from its start as the caption turns.
    EXPECT_EQ(rotatedCaption(QString::fromUtf8("Списки     "), 1), QString::fromUtf8("писки     С"));
    // The transparent theme has no dialog colours of its own, so the result is empty; a named
    // theme such as the next one has a value.
    EXPECT_FALSE(dialogColoursFor(QString::fromUtf8("Прозорий")));
    EXPECT_EQ(dialogColoursFor(QString::fromUtf8("Гарбуз"))->selectedTab, QColor(255, 16, 0));
}

TEST_F(AppearanceDialog, OpensOnTheOptionsWithTheListsOfTheInstallation)
{
    // The files must be there before open(), which fills the lists. The two extensions differ in
    // case, and both pictures are expected in the lists without them.
    write("Decor/Fon1/Небо.bmp", "BM");
    write("Decor/Fon2/Папір.BMP", "BM");
    write("REZULT/10А.Db", "x");
    write("REZULT/readme.txt", "x");
    open();
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("Налашування "));
    auto* program1 = control<QComboBox>("ComboBox1");
    QStringList names;
    for (int i = 0; i < program1->count(); ++i) names << program1->itemText(i);
    // The one picture found comes first, followed by the three built-in backgrounds, so the count
    // is one more than in an installation without pictures.
    EXPECT_EQ(names.join(','), QString::fromUtf8("Небо,Градієнт,Накат,Прозорий"));
    auto* question = control<QComboBox>("ComboBox2");
    EXPECT_EQ(question->itemText(0), QString::fromUtf8("Папір"));
    EXPECT_EQ(question->currentText(), QString::fromUtf8("Пергамент"));
    EXPECT_EQ(control<QComboBox>("ComboBox10")->count(), 8);
    EXPECT_EQ(control<QComboBox>("ComboBox5")->count(), 8);
    EXPECT_EQ(control<QComboBox>("ComboBox5")->currentText(), QString::fromUtf8("Відрив"));
    auto* results = control<QComboBox>("ComboBox3");
    // Only the results file counts: readme.txt lies in the same folder and must not be offered.
    // The ASSERT keeps itemText(0) from being read out of an empty list.
    ASSERT_EQ(results->count(), 1);
    EXPECT_EQ(results->itemText(0), QString::fromUtf8("10А"));
    EXPECT_EQ(control<QComboBox>("ComboBox7")->currentText(), QString::fromUtf8("Математика"));
    dialog->selectTab(2);
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("Списки     "));
}

// Stored names can outlive the picture or theme they refer to. The dialog then shows the value
// that takes effect instead, and the list must not grow by the unknown name: three built-in
// backgrounds and eight effects remain.
TEST_F(AppearanceDialog, NamesTheListsDoNotOfferShowTheOnesInForce)
{
    program.appearanceSettings.programBackground = cpText("Стерта картинка");
    program.appearanceSettings.questionBackground = cpText("Стерта картинка");
    program.appearanceSettings.effect = cpText("Вихор");
    program.appearanceSettings.theme = cpText("Вишня");
    open();
    EXPECT_EQ(control<QComboBox>("ComboBox1")->currentText(), QString::fromUtf8("Градієнт"));
    EXPECT_EQ(control<QComboBox>("ComboBox1")->count(), 3);
    EXPECT_EQ(control<QComboBox>("ComboBox2")->currentText(), QString::fromUtf8("Прозорий"));
    EXPECT_EQ(control<QComboBox>("ComboBox5")->currentText(), QString::fromUtf8("Нема"));
    EXPECT_EQ(control<QComboBox>("ComboBox5")->count(), 8);
    EXPECT_EQ(control<QComboBox>("ComboBox10")->currentText(), QString::fromUtf8("Прозорий"));
}

TEST_F(AppearanceDialog, ScreenModesFollowTheScreen)
{
    // At 800 pixels the three screen options are greyed, and the desktop box is also unticked.
    open(800);
    EXPECT_FALSE(control<QCheckBox>("CheckBox2")->isEnabled());
    EXPECT_FALSE(control<QCheckBox>("CheckBox2")->isChecked());
    EXPECT_FALSE(control<QCheckBox>("CheckBox3")->isEnabled());
    EXPECT_FALSE(control<QCheckBox>("CheckBox5")->isEnabled());
    dialog->hide();

    // A new dialog is built for the wide screen, so none of the box states from the narrow one
    // carry over.
    dialog = std::make_unique<TForm3>(program, shell, messages, fonts, nullptr);
    open(1024);
    auto* full = control<QCheckBox>("CheckBox3");
    auto* proportional = control<QCheckBox>("CheckBox5");
    EXPECT_TRUE(full->isChecked());
    EXPECT_TRUE(proportional->isEnabled());
    proportional->setChecked(true);
    // The proportional mode depends on full screen. Clearing full screen both greys and unticks
    // it, and ticking full screen again only makes it available.
    full->setChecked(false);
    EXPECT_FALSE(proportional->isEnabled());
    EXPECT_FALSE(proportional->isChecked());
    full->setChecked(true);
    EXPECT_TRUE(proportional->isEnabled());

    auto* frame = control<QCheckBox>("CheckBox8");
    auto* colour = control<QCheckBox>("CheckBox9");
    colour->setChecked(true);
    // Ticking the frame box overrides the colour box: a tick already there is taken away, and the
    // box is greyed so that it cannot return while the frame is on.
    frame->setChecked(true);
    EXPECT_FALSE(colour->isChecked());
    EXPECT_FALSE(colour->isEnabled());
}

TEST_F(AppearanceDialog, ClearingTheDesktopBoxLocksTheDesktopOnce)
{
    open(1024, 1.0);
    auto* desktop = control<QCheckBox>("CheckBox2");
    ASSERT_TRUE(desktop->isEnabled());
    EXPECT_TRUE(desktop->isChecked());
    desktop->setChecked(false);
    // The lock happens on this click and not when the box is cleared. From then on the box is
    // greyed, and the second button must not lock again, so the count stays at 1.
    control<QPushButton>("BitBtn2")->click();
    EXPECT_EQ(shell.locks, 1);
    EXPECT_FALSE(desktop->isEnabled());
    control<QPushButton>("BitBtn1")->click();
    EXPECT_EQ(shell.locks, 1);
    dialog->hide();
    open(1024, 1.0);
    EXPECT_FALSE(desktop->isEnabled()) << "the lock lasts until the program ends";
}

TEST_F(AppearanceDialog, TypingIntoTheResultsNameAndTheAddress)
{
    open();
    QApplication::setActiveWindow(dialog.get());
    // Keys go where the keyboard sends them: to the box that has the focus.
    auto* box = control<QComboBox>("ComboBox3");
    box->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), box);
    // The box drops the space, the colon and the slash and turns the Cyrillic "і" into a Latin
    // one, so seven keys leave four characters.
    type(box, QString::fromUtf8("10 А:/і"));
    EXPECT_EQ(box->lineEdit()->text(), QString::fromUtf8("10Аi"));
    EXPECT_EQ(box->lineEdit()->maxLength(), 29);

    auto* first = control<QLineEdit>("Edit3");
    auto* second = control<QLineEdit>("Edit4");
    first->setFocus();
    // The letter is dropped and does not count. The third digit, 2, fills the field and moves the
    // focus on to the next one.
    type(first, "19a2");
    EXPECT_EQ(first->text(), "192");
    EXPECT_TRUE(second->hasFocus());
    // The key is sent to the first field directly although the focus has moved, so this checks the
    // field's own limit of three digits.
    type(first, "7");
    EXPECT_EQ(first->text(), "192") << "at most three digits";
}

// A name no file can have, however it came into the box, is refused with a
// message and nothing is written.
TEST_F(AppearanceDialog, OkRefusesAResultsNameNoFileCanHave)
{
    open();
    // The spy has to exist before the click, since it records only signals emitted after it was
    // connected.
    QSignalSpy applied(dialog.get(), &TForm3::applied);
    // setEditText does not go through key presses, so the filter for typed characters is not
    // involved and the check behind the button has to catch the slash.
    control<QComboBox>("ComboBox3")->setEditText(QString::fromUtf8("10А/алгебра"));
    control<QPushButton>("BitBtn2")->click();
    EXPECT_EQ(applied.count(), 0);
    EXPECT_TRUE(settingsFile().empty());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(cp1251::toUtf8(messages.messages[0]).find("10А/алгебра"), std::string::npos);
    // A space is refused as a key but accepted here: the button's check asks only whether a file
    // can have the name.
    control<QComboBox>("ComboBox3")->setEditText(QString::fromUtf8("10А алгебра"));
    control<QPushButton>("BitBtn2")->click();
    EXPECT_EQ(applied.count(), 1);
}

TEST_F(AppearanceDialog, OkWritesEveryValueAndAsksForTheLook)
{
    open();
    QSignalSpy applied(dialog.get(), &TForm3::applied);
    control<QComboBox>("ComboBox10")->setCurrentText(QString::fromUtf8("Морська"));
    control<QComboBox>("ComboBox5")->setCurrentText(QString::fromUtf8("Поява"));
    control<QCheckBox>("CheckBox1")->setChecked(true);
    // Place 2 of the colour list, counted from zero, stands for colour index 6, which is the
    // number expected in the saved settings below.
    control<QComboBox>("ColourBox1")->setCurrentIndex(2);
    control<QPushButton>("Button2")->setChecked(true);
    control<QCheckBox>("CheckBox7")->setChecked(true); // no class chosen: goes off again
    control<QPushButton>("BitBtn2")->click();
    ASSERT_EQ(applied.count(), 1);
    // The values are read back from the folder rather than from the dialog, which shows that they
    // reached the disk.
    const AppearanceSettings saved = ReadAppearance(dir, AppearanceSettings{}, true);
    EXPECT_EQ(saved.theme, cpText("Морська"));
    EXPECT_EQ(saved.effect, cpText("Поява"));
    EXPECT_TRUE(saved.sound);
    EXPECT_EQ(saved.questionColour, 6);
    EXPECT_TRUE(saved.answersBold);
    EXPECT_FALSE(saved.byList);
    EXPECT_TRUE(saved.fullScreen);
    EXPECT_NE(settingsFile().find(cpText("[Kлас]")), Text::npos);
    EXPECT_FALSE(control<QPushButton>("BitBtn2")->isEnabled());
    EXPECT_NE(dialog->styleSheet().indexOf("rgb(16,192,255)"), -1) << "the dialog takes the theme's colours";
}

// The dialog is modal and opens only while no test is: clearing asks the
// installation's password in a prompt of the dialog itself.
TEST_F(AppearanceDialog, ClearingMovesTheResultsIntoTheArchiveAfterTheInstallationsPassword)
{
    program.installation.defaultPassword = 47302;
    write("REZULT/10А.Db", "a year of results");
    open();
    dialog->show();
    control<QComboBox>("ComboBox3")->setEditText(QString::fromUtf8("10А"));
    control<QPushButton>("Button5")->click();
    PasswordPrompt& prompt = dialog->passwordPrompt();
    // An ASSERT, because the typing below would mean nothing if the prompt were not open.
    ASSERT_TRUE(prompt.asking());
    EXPECT_EQ(prompt.window(), dialog.get()) << "in front of the dialog, not behind it";
    EXPECT_EQ(shell.asked, 0) << "no test's password guards the installation's file";
    // Three wrong digits and a letter: the letter clears the entry, so the right password can then
    // be typed from its first digit.
    type(&prompt, "123x");
    EXPECT_TRUE(std::filesystem::exists(dir / "REZULT" / "10А.Db")) << "nothing moves without the password";
    type(&prompt, "47302");
    EXPECT_FALSE(prompt.asking());
    EXPECT_FALSE(std::filesystem::exists(dir / "REZULT" / "10А.Db"));
    std::vector<std::filesystem::path> archived;
    // The search goes through subfolders and counts regular files only, so the test does not
    // depend on how the archive is divided.
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir / "REZULT" / "Архів"))
        if (e.is_regular_file()) archived.push_back(e.path());
    ASSERT_EQ(archived.size(), 1u);
    // The content is compared as well, so an empty file under the archive would not pass for the
    // moved results.
    EXPECT_EQ(files::read(archived[0]).value(), "a year of results");
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(cp1251::toUtf8(messages.messages[0]).find("архів"), std::string::npos);
    // The moved file leaves both the list and the edit line, so the dialog no longer names results
    // that are gone.
    EXPECT_EQ(control<QComboBox>("ComboBox3")->count(), 0);
    EXPECT_EQ(control<QComboBox>("ComboBox3")->currentText(), QString());

    // A second clearing the same day keeps the first archived file; an
    // installation without a password asks nothing.
    program.installation.defaultPassword = 0;
    write("REZULT/10А.Db", "new");
    open();
    control<QComboBox>("ComboBox3")->setEditText(QString::fromUtf8("10А"));
    control<QPushButton>("Button5")->click();
    EXPECT_FALSE(prompt.asking());
    int files = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir / "REZULT" / "Архів")) files += e.is_regular_file();
    // The old file and the new one had the same name; two files in the archive show that the
    // second move did not overwrite the first.
    EXPECT_EQ(files, 2);
}

TEST_F(AppearanceDialog, ClassListsAreSavedAndDeletedFromTheirTab)
{
    open();
    dialog->selectTab(2);
    auto* number = control<QComboBox>("ComboBox4");
    auto* letter = control<QComboBox>("ComboBox11");
    auto* names = control<QPlainTextEdit>("Memo1");
    auto* save = control<QPushButton>("Button3");
    auto* remove = control<QPushButton>("Button4");
    number->setCurrentText("5");
    letter->setCurrentText(QString::fromUtf8("А"));
    EXPECT_FALSE(save->isEnabled());
    // The list ends at the first empty line: the third name is dropped on saving, and the spaces
    // after the first name are cut off.
    names->setPlainText(QString::fromUtf8("Бойко Андрій  \nКоваль Олена\n\nМельник Ірина"));
    EXPECT_TRUE(save->isEnabled());
    save->click();
    EXPECT_EQ(names->toPlainText(), QString::fromUtf8("Бойко Андрій\nКоваль Олена"));
    EXPECT_FALSE(save->isEnabled());
    // The file is read by the program's own loader, which must find one class with two names, as
    // the box shows after saving.
    const auto read = loadClassLists(dir).reading.classes;
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].number, 5);
    EXPECT_EQ(read[0].names.size(), 2u);

    // Another class and back: the saved names come again.
    number->setCurrentText("6");
    EXPECT_TRUE(names->toPlainText().isEmpty());
    number->setCurrentText("5");
    EXPECT_EQ(names->toPlainText(), QString::fromUtf8("Бойко Андрій\nКоваль Олена"));
    EXPECT_TRUE(remove->isEnabled());
    // Registering by list needs a class list. The box is ticked here so that deleting the only
    // class can be seen to untick it.
    control<QCheckBox>("CheckBox7")->setChecked(true);
    remove->click();
    // With its last class gone the file itself is removed, not left behind empty.
    EXPECT_FALSE(std::filesystem::exists(dir / "School.dbs"));
    EXPECT_FALSE(control<QCheckBox>("CheckBox7")->isChecked());
    EXPECT_EQ(number->currentText(), QString());
    EXPECT_EQ(letter->currentText(), " ");
}

TEST_F(AppearanceDialog, NamesListTakesNoKeysWithoutAClass)
{
    open();
    dialog->selectTab(2);
    auto* names = control<QPlainTextEdit>("Memo1");
    type(names, "abc");
    EXPECT_TRUE(names->toPlainText().isEmpty());
    control<QComboBox>("ComboBox4")->setCurrentText("7");
    // The button is switched off by hand to give the "+" key something to undo. The key acts as a
    // command and is not inserted, so only "a" remains in the list.
    control<QPushButton>("BitBtn1")->setEnabled(false);
    type(names, "a+");
    EXPECT_EQ(names->toPlainText(), "a");
    EXPECT_TRUE(control<QPushButton>("BitBtn1")->isEnabled()) << "\"+\" brings the OK buttons back";
}

} // namespace

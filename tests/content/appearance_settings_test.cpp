#include "content/appearance_settings.h"
#include "core/cp1251.h"
#include "core/files.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace {

// Must agree field by field with kChosenFile: a value changed here needs the same change there, or
// the comparison of written bytes fails. The switches are a mix of true and false, and the four
// address parts differ from one another, so values that got swapped between keys would show.
AppearanceSettings chosen()
{
    AppearanceSettings s;
    s.testSet = cpText("Математика");
    s.programBackground = cpText("Небо");
    s.questionBackground = cpText("Прозорий");
    s.answerBackground = cpText("Папір");
    s.theme = cpText("Весна");
    s.clockFrame = true;
    s.clockColour = false;
    s.effect = cpText("В`їзд");
    s.sound = true;
    s.pointerSpeed = 3;
    s.keyboard = true;
    s.questionColour = 6;
    s.answerColour = 1;
    s.resultsFile = cpText("10А алгебра");
    s.fullScreen = false;
    s.proportional = true;
    s.questionBold = true;
    s.answersBold = false;
    s.address = {"192", "168", "1", "20"};
    s.server = true;
    s.byList = true;
    s.classNumber = "10";
    s.classLetter = cpText("А");
    s.subgroup = "2";
    return s;
}

// The file the dialog writes for those values: every section once, in this
// order, CR LF line ends, in cp1251.
const char* const kChosenFile =
    "[набор тестів]\r\nComboBox7=Математика\r\n\r\n"
    "[фон програми]\r\nComboBox1=Небо\r\n\r\n"
    "[фон питання]\r\nComboBox2=Прозорий\r\n\r\n"
    "[фон відповідей]\r\nComboBox8=Папір\r\n\r\n"
    "[фон діаграми]\r\nComboBox10=Весна\r\n\r\n"
    "[Фон годинника]\r\nCheckBox8=1\r\n\r\n"
    "[Колір годинника]\r\nCheckBox9=0\r\n\r\n"
    "[ефект]\r\nComboBox5=В`їзд\r\n\r\n"
    "[звук]\r\nCheckBox1=1\r\n\r\n"
    "[вказівник]\r\nTrackBar1=3\r\n\r\n"
    "[клавіатура]\r\nCheckBox4=1\r\n\r\n"
    "[колір питання]\r\nLabel1=6\r\n\r\n"
    "[колір відповідей]\r\nLabel2=1\r\n\r\n"
    "[результати]\r\nComboBox3=10А алгебра\r\n\r\n"
    "[На весь екран]\r\nCheckBox3=0\r\n\r\n"
    "[Пропорційно]\r\nCheckBox5=1\r\n\r\n"
    "[Стиль питання]\r\nButton1=1\r\n\r\n"
    "[Стиль відповідей]\r\nButton2=0\r\n\r\n"
    "[Адрес1]\r\nEdit3.Text=192\r\n\r\n"
    "[Адрес2]\r\nEdit4.Text=168\r\n\r\n"
    "[Адрес3]\r\nEdit5.Text=1\r\n\r\n"
    "[Адрес4]\r\nEdit6.Text=20\r\n\r\n"
    "[сервер]\r\nCheckBox6=1\r\n\r\n"
    "[За списком]\r\nCheckBox7=1\r\n\r\n"
    "[Kлас]\r\nComboBox4=10\r\n\r\n" // Latin K
    "[буква]\r\nComboBox11=А\r\n\r\n"
    "[підгрупа]\r\nComboBox12=2\r\n\r\n";

// Gives these tests the temporary folder dir under a suite name of their own; googletest wants all
// tests of one suite to share one fixture class.
class AppearanceFile : public TempFolder {};

TEST_F(AppearanceFile, AllValuesAreWrittenInOrderAndReadBackAsTheyWere)
{
    ASSERT_TRUE(WriteAppearance(dir, chosen()));
    const auto bytes = files::read(dir / "Decor" / "decorU.ini");
    ASSERT_TRUE(bytes);
    // The bytes on disk are cp1251 while the literals of the source are UTF-8, so the file is
    // converted before it is compared.
    EXPECT_EQ(cp1251::toUtf8(*bytes), kChosenFile);
    // The base is a default AppearanceSettings, so a value equal to chosen() must have come out of
    // the file wherever the two differ.
    EXPECT_EQ(ReadAppearance(dir, AppearanceSettings{}, true), chosen());
    // Written again over itself, the file does not change by a byte.
    ASSERT_TRUE(WriteAppearance(dir, ReadAppearance(dir, AppearanceSettings{}, true)));
    EXPECT_EQ(files::read(dir / "Decor" / "decorU.ini").value(), *bytes);
}

// Needs a file system that tells letter case apart. There "decor" and "Decor" are two folders, and
// the last check proves that writing went to the folder found and did not create a second one
// beside it.
TEST_F(AppearanceFile, FolderAndFileAreFoundInAnyLetterCase)
{
    std::filesystem::create_directories(dir / "decor");
    ASSERT_TRUE(files::writeAtomic(dir / "decor" / "DECORU.INI", cpText(kChosenFile)));
    // The path comes back in the spelling found on disk, not in the usual one, so later writes hit
    // the existing file.
    EXPECT_EQ(appearanceFilePath(dir), dir / "decor" / "DECORU.INI");
    EXPECT_EQ(ReadAppearance(dir, AppearanceSettings{}, true), chosen());
    ASSERT_TRUE(WriteAppearance(dir, AppearanceSettings{}));
    EXPECT_FALSE(std::filesystem::exists(dir / "Decor"));
}

// One row of the reading table: a file's text, the adopt flag, and the changes that text should
// make.
struct ReadCase {
    const char* what;
    const char* file; // UTF-8
    bool adopt;
    // Gets a copy of the values in force and alters just what the file should alter. A plain
    // function pointer accepts lambdas without captures only, so a row cannot depend on outside
    // variables.
    void (*expect)(AppearanceSettings&); // from the values in force
};

// Full screen is the exception among the fields: without its key it becomes true instead of
// keeping the value in force, so most rows set it. In the row with other letter cases, TrackBar1=x
// is no number and the pointer speed stays 3, while CHECKBOX3=0 turns full screen off.
const ReadCase kReadCases[] = {
    {"a missing file keeps everything but full screen as it was", "", true,
     [](AppearanceSettings& s) { s.fullScreen = true; }},
    {"a Cyrillic К in the class section is another section",
     "[Клас]\r\nComboBox4=7\r\n[буква]\r\nComboBox11=Б\r\n", true,
     [](AppearanceSettings& s) {
         // The class number stays "10": the 7 stands under a section spelled with a Cyrillic
         // letter, whereas the program's own section starts with a Latin K.
         s.fullScreen = true;
         s.classLetter = cpText("Б");
     }},
    {"the program background is taken only when adopted", "[фон програми]\r\nComboBox1=Градієнт\r\n", false,
     [](AppearanceSettings& s) { s.fullScreen = true; }},
    {"the program background adopted", "[фон програми]\r\nComboBox1=Градієнт\r\n", true,
     [](AppearanceSettings& s) {
         s.fullScreen = true;
         s.programBackground = cpText("Градієнт");
     }},
    {"sections and keys in another letter case, switches as numbers",
     "[ЗВУК]\r\ncheckbox1=2\r\n[на весь екран]\r\nCHECKBOX3=0\r\n[вказівник]\r\nTrackBar1=x\r\n", true,
     [](AppearanceSettings& s) {
         s.sound = true;
         s.fullScreen = false;
     }},
    {"a key in the wrong section is not read", "[звук]\r\nCheckBox4=1\r\n", true,
     [](AppearanceSettings& s) { s.fullScreen = true; }},
};

TEST(AppearanceReading, MissingKeysKeepTheValuesInForce)
{
    AppearanceSettings inForce = chosen();
    // Has to be false here, or the rows could not show that a missing key turns full screen on.
    inForce.fullScreen = false;
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.what);
        AppearanceSettings expected = inForce;
        c.expect(expected);
        // This overload parses text directly, so the rows need no folder.
        EXPECT_EQ(ReadAppearance(cpText(c.file), inForce, c.adopt), expected);
    }
}

// A damaged file of a hundred thousand sections is refused whole, said so,
// and written anew by the next save, without its garbage.
TEST_F(AppearanceFile, AFileBeyondItsSizeIsNotReadAndSavingWritesItAnew)
{
    std::filesystem::create_directories(dir / "Decor");
    Text damaged = cpText("[звук]\r\nCheckBox1=1\r\n");
    for (int i = 0; i < 100000; ++i) damaged += "[x" + std::to_string(i) + "]\r\ny=1\r\n";
    ASSERT_TRUE(files::writeAtomic(dir / "Decor" / "decorU.ini", damaged));
    AppearanceSettings inForce;
    inForce.theme = cpText("Дощ");
    EXPECT_EQ(ReadAppearance(dir, inForce, true), inForce);
    const auto notice = appearanceFileNotice(dir);
    ASSERT_TRUE(notice);
    EXPECT_NE(notice->find("decorU.ini"), Text::npos);
    ASSERT_TRUE(WriteAppearance(dir, chosen()));
    EXPECT_EQ(files::read(dir / "Decor" / "decorU.ini").value(), cpText(kChosenFile));
    EXPECT_FALSE(appearanceFileNotice(dir));
    EXPECT_EQ(ReadAppearance(dir, AppearanceSettings{}, true), chosen());
}

TEST_F(AppearanceFile, AResultsNameNoFileCanHaveIsSaidWhenTheFileIsRead)
{
    std::filesystem::create_directories(dir / "Decor");
    for (const char* name : {"10А/алгебра", "C:журнал", "..\\вгору"}) {
        ASSERT_TRUE(files::writeAtomic(dir / "Decor" / "decorU.ini", cpText("[результати]\r\nComboBox3=") + cpText(name)));
        const auto notice = appearanceFileNotice(dir);
        ASSERT_TRUE(notice) << name;
        EXPECT_NE(notice->find(cpText(name)), Text::npos);
    }
    for (const char* name : {"", "10А алгебра", "journal.2025"}) {
        ASSERT_TRUE(files::writeAtomic(dir / "Decor" / "decorU.ini", cpText("[результати]\r\nComboBox3=") + cpText(name)));
        EXPECT_FALSE(appearanceFileNotice(dir)) << name;
    }
}

TEST_F(AppearanceFile, AHandWrittenFileKeepsItsOtherLinesWhenWritten)
{
    std::filesystem::create_directories(dir / "Decor");
    // The file starts with a section the program does not know and with one it does, whose value 0
    // differs from the 1 that chosen() holds.
    ASSERT_TRUE(files::writeAtomic(dir / "Decor" / "decorU.ini",
                                   cpText("[Клас]\r\nComboBox4=7\r\n[звук]\r\nCheckBox1=0\r\n")));
    ASSERT_TRUE(WriteAppearance(dir, chosen()));
    const Text bytes = files::read(dir / "Decor" / "decorU.ini").value();
    // The hand-written Cyrillic section stays beside the program's own and is never read.
    EXPECT_NE(bytes.find(cpText("[Клас]\r\nComboBox4=7\r\n")), Text::npos);
    EXPECT_NE(bytes.find(cpText("[Kлас]\r\nComboBox4=10\r\n")), Text::npos);
    // A known section that was already there gets the new value, so the old 0 gives way to 1.
    EXPECT_NE(bytes.find(cpText("[звук]\r\nCheckBox1=1\r\n")), Text::npos);
    EXPECT_EQ(ReadAppearance(dir, AppearanceSettings{}, true), chosen());
}

} // namespace

#include "session/appearance_in_force.h"

namespace {

class AppearanceInForce : public TempFolder {};

// The password lives in p.settings, apart from the look. Refreshing the look while a test is open
// must not reset it, so a marker value is set first and looked for afterwards.
TEST_F(AppearanceInForce, ReadingTheFileLeavesTheOpenTestsPasswordAlone)
{
    ASSERT_TRUE(WriteAppearance(dir, chosen()));
    Program p;
    p.programFolder = dir;
    p.settings.password = 4321;
    readAppearanceInForce(p, true);
    EXPECT_EQ(p.settings.password, 4321);
    EXPECT_EQ(p.appearanceSettings, chosen());
    // The stored name "В`їзд" is translated to the enum value DriveIn.
    EXPECT_EQ(p.appearance.effect, TransitionEffect::DriveIn);
    EXPECT_EQ(p.appearance.pointerSpeed, 3);
    EXPECT_TRUE(p.appearance.keyboardAccess);
    EXPECT_TRUE(p.appearance.sound);
}

TEST(AppearanceNames, AnUnknownEffectIsNone)
{
    Program p;
    AppearanceSettings s;
    // An unknown name, an empty one and a known one in the wrong case all give None. Effect names
    // are thus matched exactly, unlike the section and key names of the file.
    for (const char* name : {"Вихор", "", "поява"}) {
        SCOPED_TRACE(name);
        s.effect = cpText(name);
        takeAppearance(p, s);
        EXPECT_EQ(p.appearance.effect, TransitionEffect::None);
    }
    s.effect = cpText("Поява");
    takeAppearance(p, s);
    EXPECT_EQ(p.appearance.effect, TransitionEffect::Appear);
}

} // namespace

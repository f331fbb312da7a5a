/*
 * Reads result options from the appearance file and checks the subject codes and success
 * percentages that go into results. The option tests write an INI file into a temporary folder and
 * read it back, over default options or over values already set. The code and percentage tests
 * touch no files.
 */
#include "results/result_options.h"
#include "results/result_values.h"
#include "support/temp_folder.h"

#include "core/cp1251.h"

#include <gtest/gtest.h>

namespace {

TEST_F(TempFolder, ResultOptionsComeFromTheAppearanceFile)
{
    write("decor/DECORU.INI", cpText("[результати]\r\nComboBox3=Журнал 7-А\r\n[сервер]\r\nCheckBox6=1\r\n"
                                     "[Адрес1]\r\nEdit3.Text=192\r\n[Адрес2]\r\nEdit4.Text=168\r\n"
                                     "[Адрес3]\r\nEdit5.Text=0\r\n[Адрес4]\r\nEdit6.Text=17\r\n"
                                     "[фон програми]\r\nComboBox1=Накат\r\n"));
    const ResultOptions o = readResultOptions(dir);
    EXPECT_EQ(o.generalFileName, cpText("Журнал 7-А"));
    EXPECT_TRUE(o.sendToServer);
    EXPECT_EQ(o.journalHost(), "192.168.0.17");
}

TEST_F(TempFolder, MissingFileOrKeysLeaveTheValuesInForce)
{
    ResultOptions start;
    EXPECT_TRUE(readResultOptions(dir).generalFileName.empty());
    EXPECT_FALSE(readResultOptions(dir).sendToServer);

    start.generalFileName = "old";
    start.sendToServer = true;
    start.address = {"10", "0", "0", "1"};
    // The name differs in letter case from the one in the test above and must still be found. The
    // file gives only the last address part, so 10, 0 and 0 stay from start and the host becomes
    // 10.0.0.9.
    write("Decor/decorU.ini", cpText("[сервер]\r\nCheckBox6=0\r\n[Адрес4]\r\nEdit6.Text=9\r\n"));
    const ResultOptions o = readResultOptions(dir, start);
    EXPECT_EQ(o.generalFileName, "old");
    EXPECT_FALSE(o.sendToServer);
    EXPECT_EQ(o.journalHost(), "10.0.0.9");
}

TEST(SubjectCode, BaseCodeUntilASubjectIsChosen)
{
    InstallationSettings installation;
    EXPECT_EQ(subjectCode(installation), "S00");
    // A chosen subject's number is padded to two digits after the S.
    EXPECT_EQ(subjectCode(installation, 7), "S07");
    EXPECT_EQ(subjectCode(installation, 42), "S42");
    installation.baseCode = "M10";
    EXPECT_EQ(subjectCode(installation), "M10");
}

TEST(SuccessPercent, ErrorShareIsTruncated)
{
    // One error in 9 items is 11.1 percent, cut to 11 and taken from 100; cutting the success
    // share itself would give 88.
    EXPECT_EQ(successPercent(9, 1), 89);
    EXPECT_EQ(successPercent(3, 3), 0);
    EXPECT_EQ(successPercent(7, 0), 100);
    EXPECT_EQ(successPercent(0, 0), 0); // nothing counted, nothing to credit
}

} // namespace

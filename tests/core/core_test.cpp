/*
 * Checks the helpers on which the file formats rest: rounding, the CP1251 code page, line and
 * record reading, file access, name order and INI files. Text cases compare exact bytes, since the
 * formats are byte based. File cases work in a temporary folder and also look at what is left in
 * it.
 */
#include "core/byte_record.h"
#include "core/cp1251.h"
#include "core/files.h"
#include "core/ini_file.h"
#include "core/line_reader.h"
#include "core/rounding.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

TEST(Rounding, HalvesGoToTheEvenNeighbour)
{
    // Adding a half and cutting would turn 10.5 into 11; here it goes to the even 10, while 11.5
    // goes up to 12. A value that is no half, such as 10.8, goes to the nearest number.
    const std::pair<double, int> cases[] = {
        {10.5, 10}, {11.5, 12}, {10.8, 11}, {0.5, 0}, {1.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.49, 2}, {119.5, 120},
    };
    for (const auto& [x, r] : cases) EXPECT_EQ(R(x), r) << x;
}

TEST(Cp1251, EveryByteSurvivesARoundTripThroughUtf8)
{
    Text all;
    // The range includes 0x98, to which the code page assigns no character; it must survive too.
    for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
    bool lossless = false;
    EXPECT_EQ(cp1251::fromUtf8(cp1251::toUtf8(all), &lossless), all);
    EXPECT_TRUE(lossless);
}

TEST(Cp1251, UkrainianLettersAndTheirCase)
{
    EXPECT_EQ(cpText("ґєіїщ"), textOfBytes({0xB4, 0xBA, 0xB3, 0xBF, 0xF9}));
    // Щ and щ are 0x20 apart like the main alphabet, but Ґ, Є, І and Ї lie outside that run with
    // other distances, 0xB2 to 0xB3 for І, so one fixed offset would not lower them.
    EXPECT_EQ(cp1251::lower(cpText("ҐЄІЇЩ")), cpText("ґєіїщ"));
    EXPECT_TRUE(cp1251::equalsIgnoreCase(cpText("Пароль"), cpText("пАРОЛЬ")));
    bool lossless = true;
    // The character takes three bytes in UTF-8 but gives a single question mark, and the flag
    // reports the loss.
    EXPECT_EQ(cp1251::fromUtf8("日", &lossless), "?");
    EXPECT_FALSE(lossless);
}

TEST(LineReader, EndsLinesAtCrLfCrOrLfAndTheFileAtByte26)
{
    const auto lines = splitLines(Text("a\r\nb\rc\nd\r\n\x1A" "ignored\r\n"));
    EXPECT_EQ(lines, (std::vector<Text>{"a", "b", "c", "d"}));
    LineReader r(Text("x"));
    EXPECT_EQ(r.line(), "x");
    EXPECT_TRUE(r.atEnd());
    // Past the end a line reads as empty, so only atEnd tells the end from an empty line.
    EXPECT_EQ(r.line(), "");
}

TEST(ByteRecord, ShortStringsAreCutAndLengthBytesClamped)
{
    // The length byte is at offset 0, the five characters at 1 to 5, padding at 6 and 7 and the
    // number at 8 to 11. byteAt counts from 1, so its position 7 is offset 6.
    RecordWriter w(12);
    w.putShortString(0, 5, "abcdefgh");
    w.putInt32(8, -2);
    RecordReader r(w.bytes());
    EXPECT_EQ(byteAt(w.bytes(), 1), 5);
    EXPECT_EQ(r.shortString(0, 5), "abcde");
    EXPECT_EQ(r.int32(8), -2);
    EXPECT_EQ(byteAt(w.bytes(), 7), 0); // padding stays zero
    Text damaged = w.bytes();
    // A length of 200 in a field of five must be cut to 5, or reading would run into the bytes
    // behind the field.
    damaged[0] = static_cast<char>(200);
    EXPECT_EQ(RecordReader(damaged).shortString(0, 5).size(), 5u);
}

TEST_F(TempFolder, AtomicWriteReplacesWholeAndLeavesNoTemporary)
{
    const auto f = dir / "Config.ini";
    ASSERT_TRUE(files::writeAtomic(f, "old"));
    ASSERT_TRUE(files::writeAtomic(f, "new bytes"));
    EXPECT_EQ(files::read(f).value(), "new bytes");
    // One entry in the folder means that the temporary file is gone after the replacement.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
    EXPECT_FALSE(files::writeAtomic(dir / "missing" / "x", "y"));
    // In pieces, one after another, empty ones included.
    ASSERT_TRUE(files::writeAtomicPieces(f, {"pieces ", "", "in ", "order"}));
    EXPECT_EQ(files::read(f).value(), "pieces in order");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
    EXPECT_FALSE(files::writeAtomicPieces(dir / "missing" / "x", {"y"}));
}

TEST_F(TempFolder, AppendGroupAddsToTheEnd)
{
    const auto f = dir / "Monitor.dm";
    ASSERT_TRUE(files::appendGroup(f, "abc"));
    ASSERT_TRUE(files::appendGroup(f, "de"));
    EXPECT_EQ(files::read(f).value(), "abcde");
}

TEST_F(TempFolder, NameIsFreeWhateverTheExtension)
{
    std::ofstream(dir / "a123.txt") << "x";
    std::ofstream(dir / "b555") << "x";
    EXPECT_FALSE(files::nameIsFree(dir, "a123"));
    EXPECT_FALSE(files::nameIsFree(dir, "A123"));
    EXPECT_FALSE(files::nameIsFree(dir, "b555"));
    // The whole name before the extension is compared, so neither a shorter nor a longer name
    // collides with "a123".
    EXPECT_TRUE(files::nameIsFree(dir, "a12"));
    EXPECT_TRUE(files::nameIsFree(dir, "a1234"));
}

TEST_F(TempFolder, FindIgnoringCaseStaysInsideTheFolder)
{
    std::ofstream(dir / "CONFIG.INI") << "x";
    EXPECT_EQ(files::findIgnoringCase(dir, "config.ini").value().filename(), "CONFIG.INI");
    EXPECT_FALSE(files::findIgnoringCase(dir, "../CONFIG.INI"));
    EXPECT_FALSE(files::findIgnoringCase(dir, ".."));
    EXPECT_FALSE(files::findIgnoringCase(dir, "missing.ini"));
}

TEST(PlainFileName, RejectsEverythingThatLeavesTheFolder)
{
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "C:x.bmp", "/etc/passwd", "..\\x"})
        EXPECT_FALSE(files::isPlainFileName(bad)) << bad;
    // Two dots inside a name are harmless; only a name that is nothing but dots leads out of the
    // folder.
    for (const char* good : {"P7-1.bmp", "a..b.bmp", "Малюнок.bmp"})
        EXPECT_TRUE(files::isPlainFileName(good)) << good;
}

TEST(UkrainianOrder, ReadsAsTheAlphabetWithCaseIgnored)
{
    // Digits come first, then Latin, then the Ukrainian alphabet, with Ґ after Г, Є after Е and Ї
    // after І. Comparing code points would put Є and І before А.
    std::vector<std::string> names = {"Щоденник", "Ґанок", "їжак", "Генетика", "Історія", "Єва", "абетка", "10 клас", "Zoo", "Ель"};
    std::sort(names.begin(), names.end(), files::ukrainianLess);
    EXPECT_EQ(names, (std::vector<std::string>{"10 клас", "Zoo", "абетка", "Генетика", "Ґанок", "Ель", "Єва",
                                               "Історія", "їжак", "Щоденник"}));
}

TEST(IniFile, SectionsAndKeysIgnoreCaseAndWritingKeepsTheRest)
{
    IniFile ini = IniFile::parse(cpText("[Результати]\r\nComboBox3=Клас5\r\n[інше]\r\nx=1\r\n"));
    EXPECT_EQ(ini.readString(cpText("результати"), "combobox3", ""), cpText("Клас5"));
    EXPECT_EQ(ini.readInteger(cpText("ІНШЕ"), "X", 0), 1);
    EXPECT_EQ(ini.readInteger(cpText("інше"), "missing", 7), 7);
    ini.writeBool(cpText("інше"), "y", true);
    const IniFile again = IniFile::parse(ini.serialize());
    EXPECT_TRUE(again.readBool(cpText("інше"), "y", false));
    EXPECT_EQ(again.readString(cpText("Результати"), "ComboBox3", ""), cpText("Клас5"));
}

// A damaged file repeats its sections and keys thousands of times: each is
// one value, and the first place of a name is where it stays.
TEST(IniFile, RepeatedSectionsAndKeysKeepTheirFirstPlaceAndLastValue)
{
    Text bytes;
    for (int i = 0; i < 3000; ++i) {
        bytes += cpText(i % 2 ? "[ЗВУК]\r\n" : "[звук]\r\n");
        bytes += "CheckBox1=" + std::to_string(i) + "\r\ncheckbox1=" + std::to_string(i + 1) + "\r\n";
        bytes += "[s" + std::to_string(i) + "]\r\nk=" + std::to_string(i) + "\r\n";
    }
    IniFile ini = IniFile::parse(bytes);
    // The last round, i = 2999, writes 2999 and then 3000 under another spelling of the same key,
    // and the later value wins.
    EXPECT_EQ(ini.readInteger(cpText("Звук"), "CHECKBOX1", -1), 3000);
    EXPECT_EQ(ini.readInteger("S2999", "K", -1), 2999);
    ini.writeInteger(cpText("звук"), "CheckBox1", 7);
    const Text out = ini.serialize();
    // The spelling and place come from the first round, so [звук] with CheckBox1 still opens the
    // file, ahead of [s0].
    EXPECT_EQ(out.find(cpText("[звук]\r\nCheckBox1=7\r\n\r\n[s0]\r\n")), 0u);
    EXPECT_EQ(out.find(cpText("[ЗВУК]")), Text::npos);
}

} // namespace

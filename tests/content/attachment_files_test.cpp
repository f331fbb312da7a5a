/*
 * Checks which file of a folder is attached to a task and what plain text is drawn from an RTF
 * attachment. findAttachment looks for names made of D and the task number and prefers .bmp, then
 * .txt, then .rtf. Its tests put real files, links and folders into a temporary folder, while the
 * rtfPlainText tests work on strings alone.
 */
#include "content/attachment_files.h"
#include "core/cp1251.h"
#include "core/files.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// The folder is made before and removed after each test, so names left by one test cannot satisfy
// another.
class AttachmentFilesTest : public ::testing::Test {
protected:
    void SetUp() override { folder = makeTempFolder("attachments"); }
    void TearDown() override { fs::remove_all(folder); }
    // A failed ASSERT here leaves this helper only; the calling test records the failure but goes
    // on.
    void put(const std::string& name) { ASSERT_TRUE(files::writeAtomic(folder / name, "x")); }
    fs::path folder;
};

TEST_F(AttachmentFilesTest, ThePictureWinsThenThePageThenTheText)
{
    struct Case {
        const char* what;
        std::vector<std::string> present;
        AttachmentKind kind;
        const char* file;
    };
    // The number must match whole: for task 1, D11.bmp is not taken although its name begins with
    // D1. The path found keeps the spelling on disk, d1.BMP.
    const Case cases[] = {
        {"picture and page", {"D1.bmp", "D1.txt", "D1.rtf"}, AttachmentKind::Picture, "D1.bmp"},
        {"page and text", {"D1.txt", "D1.rtf"}, AttachmentKind::Page, "D1.txt"},
        {"text alone", {"D1.rtf"}, AttachmentKind::Text, "D1.rtf"},
        {"letter case ignored", {"d1.BMP"}, AttachmentKind::Picture, "d1.BMP"},
        {"another task's files", {"D11.bmp", "D2.txt"}, AttachmentKind::None, ""},
        {"nothing", {}, AttachmentKind::None, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row needs an empty folder, since a picture left from an earlier row would win over
        // the page or text of the next.
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const std::string& f : c.present)
            put(f);
        const AttachmentFile found = findAttachment(folder, 1);
        EXPECT_EQ(found.kind, c.kind);
        if (c.kind != AttachmentKind::None) {
            EXPECT_EQ(found.path.filename().string(), c.file);
        }
    }
}

TEST_F(AttachmentFilesTest, OnlyAPlainFileOfTheFolderNamedByTheNumber)
{
    // A link in the folder could lead the window outside it.
    fs::create_directories(folder / "outside");
    ASSERT_TRUE(files::writeAtomic(folder / "outside" / "secret.txt", "x"));
    // The link has a fitting name and a readable target, so being a link is the sole reason to
    // refuse it.
    fs::create_symlink(folder / "outside" / "secret.txt", folder / "D2.txt");
    EXPECT_EQ(findAttachment(folder, 2).kind, AttachmentKind::None);
    fs::create_directories(folder / "D3.bmp");
    EXPECT_EQ(findAttachment(folder, 3).kind, AttachmentKind::None) << "a folder is no picture";
    // Task numbers start at 1; zero and negative numbers find nothing.
    EXPECT_EQ(findAttachment(folder, 0).kind, AttachmentKind::None);
    EXPECT_EQ(findAttachment(folder, -1).kind, AttachmentKind::None);
}

// The result is cp1251 bytes with \par and \line turned into a newline.
TEST(RtfPlainText, KeepsTheTextAndItsBytes)
{
    struct Case {
        const char* what;
        const char* rtf;
        Text plain;
    };
    const Case cases[] = {
        {"a paragraph", "{\\rtf1\\ansi Hello\\par world}", "Hello\nworld"},
        {"tables and styles go", "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue0;}\\f0 Text}", "Text"},
        {"optional destinations go", "{\\rtf1{\\*\\generator Writer;}A\\line B}", "A\nB"},
        {"cp1251 escapes are bytes", "{\\rtf1\\ansicpg1251 \\'cf\\'f0\\'e8}", cpText("При")},
        {"a unicode character keeps its fallback", "{\\rtf1\\uc1 \\u1055\\'cf}", cpText("П")},
        {"escaped braces and backslash", "{\\rtf1 a\\{b\\}c\\\\d}", "a{b}c\\d"},
        {"line breaks of the file are no text", "{\\rtf1 one\r\ntwo}", "onetwo"},
        {"a torn file ends where it ends", "{\\rtf1 cut\\", "cut"},
        {"a word's number and delimiter", "{\\rtf1\\fs24 big\\b0  bold off}", "big bold off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rtfPlainText(c.rtf), c.plain);
    }
}

} // namespace

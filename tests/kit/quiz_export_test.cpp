// sot-kit export-test writes what a colleague's Moodle shows: the title as
// a plain category name, bold as <b>, scripts as <sub> and <sup>, signs as
// their characters, and never the bytes of our own mark-up.
#include "core/files.h"
#include "kit/quiz_steps.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace {

// Compiles one small test source and exports the result as GIFT and as Moodle XML, then searches
// each exported file as plain text. A table row gives the format and the pieces its file must
// hold. Both exports read the same compiled folder, so compiling has to succeed before the loop
// starts.
class QuizExportText : public TempFolder {};

struct ExportCase {
    const char* format;
    std::vector<std::string> holds;
};

TEST_F(QuizExportText, AColleaguesMoodleShowsTheTextNotOurMarkup)
{
    const auto source = write("t.src", "title: Звичайні ¤дроби\n[single]\n"
                                       "text: Вода H[2]O, площа x]2[, кут `a, знаки `~ і `#, масив a[[1]], a_>=_b\n+ так\n- ні\n"
                                       "[sequence]\ntext: Порядок\n* перший\n* другий\n");
    const auto folder = dir / "test";
    ASSERT_EQ(runVerb(kit::compileVerb, {source.string(), folder.string()}).status, 0);
    // Both rows carry the same text but escape it differently: GIFT puts a backslash before ~ and
    // #, and XML escapes the HTML itself. The first underscore of a_>=_b is therefore &nbsp; in
    // GIFT and &amp;nbsp; in XML.
    const ExportCase cases[] = {
        {"gift",
         {"$CATEGORY: $course$/top/Звичайні дроби\n", "Вода H<sub>2</sub>O, площа x<sup>2</sup>, кут α, знаки \\~ і \\#, масив a[1], "
          "a&nbsp;≥&nbsp;b", "{>2 ALL VERTICAL ABSOLUTE_POSITION\nперший\nдругий\n}"}},
        {"moodle-xml",
         {"<category><text>$course$/top/Звичайні дроби</text></category>", "<info format=\"html\"><text>Звичайні &lt;b&gt;дроби&lt;/b&gt;",
          "Вода H&lt;sub&gt;2&lt;/sub&gt;O, площа x&lt;sup&gt;2&lt;/sup&gt;, кут α, знаки ~ і #, масив a[1], a&amp;nbsp;≥&amp;nbsp;b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        const auto quiz = dir / (std::string("t.") + c.format);
        const VerbRun run = runVerb(kit::exportTestVerb, {folder.string(), quiz.string(), "--format", c.format});
        EXPECT_EQ(run.status, 0) << run.err;
        const auto text = files::read(quiz);
        ASSERT_TRUE(text);
        for (const auto& h : c.holds) EXPECT_NE(text->find(h), std::string::npos) << h << "\n" << *text;
        // The source above uses ¤ and the backtick, so a mark copied through unconverted would be
        // found here.
        for (const char* byte : {"¤", "џ", "ў", "¶", "`", "‹"}) EXPECT_EQ(text->find(byte), std::string::npos) << byte << "\n" << *text;
    }
}

} // namespace

/*
 * Checks how csvRow writes cells: which are quoted, which also get a leading apostrophe, and which
 * stay bare.
 */
#include "results/table_text.h"

#include <gtest/gtest.h>

namespace {

TEST(CsvRow, QuotesWhatWouldSplitACellAndWhatASpreadsheetWouldRun)
{
    struct Case {
        const char* field;
        const char* cell;
    };
    // A leading sign alone does not decide it: -5 and +7 are plain numbers and stay bare, while
    // +38 050 and -Петро get the apostrophe.
    const Case cases[] = {
        {"Петренко", "Петренко"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {" -", "\" -\""},
        {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
        {"=1+1", "\"'=1+1\""},
        {"+38 050", "\"'+38 050\""},
        {"-Петро", "\"'-Петро\""},
        {"@SUM(A1)", "\"'@SUM(A1)\""},
        {"\tx", "\"'\tx\""},
        {"-5", "-5"},
        {"+7", "+7"},
        {"12.5", "12.5"},
        {"S00-47302", "S00-47302"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(csvRow({c.field}), std::string(c.cell) + "\r\n");
    }
    // Each cell is judged by itself.
    EXPECT_EQ(csvRow({"=1", "2", "-"}), "\"'=1\",2,\"'-\"\r\n");
}

} // namespace

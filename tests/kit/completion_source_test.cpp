// The compiler refuses a completion task the screen could not offer whole,
// at the line that asks too much.
#include "kit/test_source.h"

#include <gtest/gtest.h>
#include <string>

namespace {

std::string blanks(int count, const std::string& choices)
{
    std::string s;
    for (int b = 1; b <= count; ++b) s += "blank: " + choices + "\n";
    return s;
}

// All marks go on one line, so the passage takes a single source line however many blanks it has.
std::string passageOf(int marks)
{
    std::string p = "passage:";
    for (int b = 1; b <= marks; ++b) p += " ‹";
    return p + "\n";
}

struct SourceCase {
    const char* what;
    std::string source;
    int line; // 0: compiled
    const char* words;
};

TEST(CompletionSource, BlanksAndChoicesBeyondTheScreenAreRefusedWhereWritten)
{
    const std::string head = "title: t\n[completion]\ntext: q\n"; // lines 1..3
    const std::string twelve = "+c1 | c2 | c3 | c4 | c5 | c6 | c7 | c8 | c9 | c10 | c11 | c12";
    const SourceCase cases[] = {
        {"ten blanks of twelve choices", head + passageOf(10) + blanks(10, twelve), 0, ""},
        {"an eleventh blank", head + passageOf(11) + blanks(11, "+a | b"), 15, "at most 10 blank"},
        {"thirteen choices", head + passageOf(2) + blanks(1, "+a | b") + blanks(1, twelve + " | c13"), 6,
         "at most 12 choices"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kit::TestSource out;
        kit::SourceError error;
        const bool compiled = kit::parseSource(c.source, &out, &error);
        EXPECT_EQ(compiled, c.line == 0) << error.message;
        // A compiled source has no error to compare; one accepted by mistake has already failed
        // the check above.
        if (compiled) continue;
        EXPECT_EQ(error.line, c.line);
        EXPECT_NE(error.message.find(c.words), std::string::npos) << error.message;
    }
}

} // namespace

/*
 * Checks the text rules behind typed answers without a run or a stage: which keys a line accepts,
 * how its spaces are normalised and when it matches an accepted answer. The tables are in UTF-8
 * and go through cpText first, so lengths count characters and not UTF-8 bytes.
 */
#include "core/cp1251.h"
#include "formats/entry/entry_text.h"
#include <gtest/gtest.h>

namespace {

struct KeyCase {
    const char* what;
    const char* line; // UTF-8
    unsigned char key;
    bool taken;
};

// A space depends on the whole line and not just its end: "р. Дніпро" refuses one because of the
// ". " near its start. Length stops letters at 26, but Backspace must still work in a full line.
TEST(EntryText, TheKeysALineTakes)
{
    // These strings must outlive the table, which keeps only pointers from c_str().
    const std::string full(26, 'a');
    const std::string almost(25, 'a');
    const KeyCase cases[] = {
        {"a letter into an empty line", "", 'a', true},
        {"no space at the start", "", ' ', false},
        {"a space after a word", "два", ' ', true},
        {"no space after a space", "два ", ' ', false},
        {"no space once a full stop is followed by a space", "р. Дніпро", ' ', false},
        {"no space once two full stops stand together", "і т..д", ' ', false},
        {"a space after a lone full stop", "т.д", ' ', true},
        {"the 26th character", almost.c_str(), 'a', true},
        {"the 27th character is refused", full.c_str(), 'a', false},
        {"Backspace in a full line", full.c_str(), kBackspace, true},
        {"Backspace in an empty line", "", kBackspace, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lineTakesKey(cpText(c.line), c.key), c.taken);
    }
}

TEST(EntryText, NormalisingALine)
{
    const std::pair<const char*, const char*> cases[] = {
        {"два   слова", "два слова"},
        {" два", "два"},
        {"два ", "два"},
        {"  два  слова  ", "два слова"},
        {"", ""},
        {"   ", ""},
    };
    for (const auto& [typed, judged] : cases) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(normalisedLine(cpText(typed)), cpText(judged));
    }
}

struct MatchCase {
    const char* what;
    const char* typed;
    const char* answer;
    bool matches;
};

// A twin letter may stand in the typed text or in the accepted answer. Apart from twins the
// comparison is strict: case, length and letters without a twin have to agree.
TEST(EntryText, LookAlikeLettersMatchEitherWay)
{
    const MatchCase cases[] = {
        {"the same text", "Київ", "Київ", true},
        {"a Latin capital K for the Cyrillic one", "Kиїв", "Київ", true},
        {"the Cyrillic К for a Latin one", "Kyiv", "Кyiv", true},
        {"a lower-case first letter is another text", "київ", "Київ", false},
        {"Latin y for Cyrillic у", "yтка", "утка", true},
        {"Cyrillic у for Latin y", "уes", "yes", true},
        {"every pair of the table at once", "aecykxipoETIOPAHKXCBM", "аесукхіроЕТІОРАНКХСВМ", true},
        {"a letter without a twin", "b", "в", false},
        {"another length", "Київ", "Київ.", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(matchesAnswer(cpText(c.typed), cpText(c.answer)), c.matches);
    }
}

} // namespace

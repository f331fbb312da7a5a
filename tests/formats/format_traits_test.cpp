// What the window may ask of a task without knowing its format.
#include "formats/format_modules.h"
#include <gtest/gtest.h>

namespace {

using K = AnswerStyleKeys;

TEST(FormatTraits, TheAnswerStyleKeysActWhereTheWindowsCanTakeThem)
{
    // MultipleChoiceN is the one row where the two style keys differ, and Matching the one row
    // where they act regardless of a selection. OK from the start and a skip do not exclude each
    // other: Sequence has both.
    struct Case {
        TTaskFormat format;
        K colour, bold;
        bool okFromStart, skip;
    } const cases[] = {
        {TTaskFormat::SingleChoice, K::WhileNothingSelected, K::WhileNothingSelected, false, true},
        {TTaskFormat::MultipleChoice, K::WhileNothingSelected, K::WhileNothingSelected, false, true},
        {TTaskFormat::MultipleChoiceN, K::Never, K::WhileNothingSelected, false, true},
        {TTaskFormat::DirectEntry, K::WhileNothingSelected, K::WhileNothingSelected, true, false},
        {TTaskFormat::Sequence, K::WhileNothingSelected, K::WhileNothingSelected, true, true},
        {TTaskFormat::Matching, K::Always, K::Always, false, true},
        {TTaskFormat::Restoration, K::Never, K::Never, false, true},
        {TTaskFormat::Completion, K::Never, K::Never, true, false},
    };
    FormatModules formats;
    for (const Case& c : cases) {
        // One loop covers all rows, so a failure names its row by the numeric format code.
        SCOPED_TRACE(static_cast<int>(c.format));
        // The traits come from the format code alone; no task is built and no run is started.
        const FormatTraits t = formats.forFormat(c.format).traits();
        EXPECT_EQ(t.colourKey, c.colour);
        EXPECT_EQ(t.boldKey, c.bold);
        EXPECT_EQ(t.okOnFromStart, c.okFromStart);
        EXPECT_EQ(t.hasSkip, c.skip);
    }
}

} // namespace

/*
 * Checks the layout of the table of counterparts for three window sizes: where the vertical rule
 * stands, how high the rows are, how large the letters are and where texts and letters go. Only
 * numbers are compared; nothing is drawn.
 */
#include "presentation/counterparts_picture.h"

#include <gtest/gtest.h>

namespace {

struct GeometryCase {
    // The window's size and row count go in; the last three fields are the expected results.
    const char* what;
    int width, height, rows;
    int ruleX, rowHeight, letterPoints;
};

TEST(CounterpartsPicture, RowsRulesAndLetters)
{
    const GeometryCase cases[] = {
        {"the opened window at 800 x 600: the letters follow the column's width", 346, 340, 4, 28, 85, 18},
        {"the window lowered over the question: the letters stay inside their rows", 443, 210, 5, 36, 42, 18},
        {"eight rows at 1920 x 1080", 831, 600, 8, 69, 75, 33},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CounterpartsGeometry g = counterpartsGeometry(c.width, c.height, c.rows);
        EXPECT_EQ(g.ruleX, c.ruleX);
        EXPECT_EQ(g.rowHeight, c.rowHeight);
        EXPECT_EQ(g.letterPoints, c.letterPoints);
        ASSERT_EQ(static_cast<int>(g.text.size()), c.rows);
        for (int j = 1; j <= c.rows; ++j) {
            const QRect& r = g.text[static_cast<std::size_t>(j - 1)];
            EXPECT_GT(r.left(), g.ruleX) << j;
            EXPECT_LE(r.right(), c.width) << j;
            // Rows are numbered from 1 but stored from 0. At a row height of 85 the second row
            // starts at 85.
            EXPECT_EQ(r.top(), (j - 1) * c.rowHeight) << j;
            // The 4-pixel rule below a row is never drawn over.
            if (j < c.rows) {
                // QRect::bottom() is the last row of pixels inside, hence the + 1. At a height of
                // 85 the first text ends at 81, which leaves 81 to 84 for the rule. The last row
                // has no rule below it.
                EXPECT_EQ(r.bottom() + 1, j * c.rowHeight - 4) << j;
            }
            EXPECT_EQ(g.letter[static_cast<std::size_t>(j - 1)].y(), r.top() + c.rowHeight / 5) << j;
        }
    }
}

} // namespace

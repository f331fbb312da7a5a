// What start-up takes from the appearance settings file before the window
// exists.
#include "core/cp1251.h"
#include "shell/startup_appearance.h"
#include "support/temp_folder.h"

namespace {

using StartupAppearanceTest = TempFolder;

// Each case is written to the same decorU.ini and read back. A speed outside 0 to 3 goes to the
// nearer end, not to the start-up value 1: 9 gives 3 and -2 gives 0.
TEST_F(StartupAppearanceTest, TheRunsWorkingConditionsComeFromTheFileWithinTheirRange)
{
    struct Case {
        const char* what;
        const char* lines; // of decorU.ini, UTF-8
        int speed;
        bool keyboard;
    } const cases[] = {
        {"no keys: the start-up values", "", 1, false},
        {"both given", "[вказівник]\r\nTrackBar1=3\r\n[клавіатура]\r\nCheckBox4=1\r\n", 3, true},
        {"a speed beyond the track bar is held to it", "[вказівник]\r\nTrackBar1=9\r\n", 3, false},
        {"a negative speed jumps", "[вказівник]\r\nTrackBar1=-2\r\n", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The table is UTF-8, so cpText turns the Cyrillic section names into the code page the
        // settings file is kept in.
        write("Decor/decorU.ini", cpText(c.lines));
        const StartupAppearance a = readStartupAppearance(dir);
        EXPECT_EQ(a.pointerSpeed, c.speed);
        EXPECT_EQ(a.keyboardAccess, c.keyboard);
    }
}

} // namespace

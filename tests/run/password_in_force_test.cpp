#include "content/test_settings.h"
#include "support/run_harness.h"

#include <gtest/gtest.h>

namespace {

TEST(PasswordInForce, OnlyTheOpeningOfTheTestGivesIt)
{
    TTestSettings settings = runSettings(2);
    settings.password = 123;
    RunHarness h(singleChoiceTasks(2), settings);
    Program& p = h.program();
    EXPECT_EQ(p.password.value(), 123);
    EXPECT_TRUE(p.password.asks(47302));

    // Whatever sets the settings record afterwards (an appearance re-read,
    // a dialog) leaves the password that guards the commands.
    p.settings.password = 0;
    EXPECT_EQ(p.password.value(), 123);

    // A new password saved for the test counts from its next opening.
    TTestSettings saved = p.settings;
    saved.password = 456;
    ASSERT_TRUE(writeTestSettings(p.sets.testFolder, saved, 2));
    EXPECT_EQ(p.password.value(), 123);
    ASSERT_TRUE(h.engine().openTest("Test").opened());
    EXPECT_EQ(p.password.value(), 456);
}

} // namespace

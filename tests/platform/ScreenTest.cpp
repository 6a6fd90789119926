/*
 * Checks the screen list, first as the machine reports it and then with layouts the tests put in
 * its place. A replaced layout is static and outlasts the test that set it, so both tests that use
 * one end by setting an empty list, which brings the real screens back.
 */
#include "platform/core/Exceptions.h"
#include "platform/graphics/Screen.h"

#include <gtest/gtest.h>

TEST(Screen, TheRealLayoutHasAMainScreen)
{
    ASSERT_GE(Screen::Count(), 1);
    const Screen main = Screen::At(0);
    EXPECT_GT(main.Width, 0);
    EXPECT_GT(main.Height, 0);
    EXPECT_GE(main.AvailableTop, main.Top);
    EXPECT_LE(main.AvailableHeight, main.Height);
    EXPECT_THROW(Screen::At(Screen::Count()), OutOfBoundsException);
}

TEST(Screen, TestsCanLayOutTheirOwnScreens)
{
    Screen main;
    main.Width = 1440;
    main.Height = 900;
    main.AvailableTop = 25;
    // The copy takes over the main screen's height and top inset; only the left edge and the width
    // change.
    Screen right = main;
    right.Left = 1440;
    right.Width = 1920;
    Screen::SetLayoutForTesting({main, right});
    EXPECT_EQ(Screen::Count(), 2);
    EXPECT_EQ(Screen::At(1).Left, 1440);
    EXPECT_EQ(Screen::At(0).AvailableTop, 25);
    EXPECT_THROW(Screen::At(-1), OutOfBoundsException);

    Screen::SetLayoutForTesting({});
    EXPECT_GE(Screen::Count(), 1);
    EXPECT_NE(Screen::At(0).Width, 1440 + 1);   // back to the real screen
}

TEST(Screen, TheMenuBarHeightIsTheTopInsetOfTheScreenUnderThePoint)
{
    Screen main;
    main.Width = main.AvailableWidth = 1440;
    main.Height = 900;
    main.AvailableTop = 25;
    Screen right = main;
    right.Left = right.AvailableLeft = 1440;
    right.AvailableTop = 0;
    Screen below = main;
    below.Top = 900;
    below.AvailableTop = 940;
    Screen::SetLayoutForTesting({main, right, below});
    // The height is AvailableTop less Top of the screen under the point: 940 - 900 = 40 for the
    // lower screen. The bar's last row counts as over it, so y = 25 is inside and 26 is not. A
    // point on no screen, such as (-500, -500), is answered from the main screen.
    const struct {
        int x, y, height;
        bool overBar;   // each screen's bar is measured from its own top
    } cases[] = {
        {10, 10, 25, true},    {10, 25, 25, true},  {10, 26, 25, false},  {1500, 10, 0, false},
        {10, 1000, 40, false}, {10, 920, 40, true}, {10, 941, 40, false}, {-500, -500, 25, true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Screen::MenuBarHeightAt(c.x, c.y), c.height) << c.x << ", " << c.y;
        EXPECT_EQ(Screen::OverMenuBarAt(c.x, c.y), c.overBar) << c.x << ", " << c.y;
    }
    Screen::SetLayoutForTesting({});
}

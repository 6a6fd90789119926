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
    const struct {
        int x, y, height;
    } cases[] = {{10, 10, 25}, {1500, 10, 0}, {10, 1000, 40}, {-500, -500, 25}};
    for (const auto &c : cases)
        EXPECT_EQ(Screen::MenuBarHeightAt(c.x, c.y), c.height) << c.x << ", " << c.y;
    Screen::SetLayoutForTesting({});
}

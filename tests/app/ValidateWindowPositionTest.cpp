#include "app/App.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

namespace {
Screen screen(int left, int top, int width, int height, int availableTop)
{
    Screen s;
    s.Left = s.AvailableLeft = left;
    s.Top = top;
    s.Width = s.AvailableWidth = width;
    s.Height = height;
    s.AvailableTop = availableTop;
    s.AvailableHeight = top + height - availableTop;
    return s;
}

// The main screen with a 25-pixel menu bar, alone or with a second screen.
const Screen kMain = screen(0, 0, 1440, 900, 25);
const std::vector<Screen> kOne = {kMain};
const std::vector<Screen> kRight = {kMain, screen(1440, 0, 1920, 1200, 0)};
const std::vector<Screen> kLeft = {kMain, screen(-1280, 0, 1280, 1024, 0)};
const std::vector<Screen> kAbove = {kMain, screen(0, -1080, 1920, 1080, -1080)};
const std::vector<Screen> kGap = {kMain, screen(2000, 0, 1000, 800, 0)};
const std::vector<Screen> kPanel = [] {
    Screen s = kMain;
    s.AvailableLeft = 60;
    s.AvailableWidth = 1380;
    return std::vector<Screen>{s};
}();

struct Case {
    const char *what;
    std::vector<Screen> screens;
    int left, top, width, height;   // wanted
    int expLeft, expTop, expWidth, expHeight;
    int expScreen;
};

const Case kCases[] = {
    {"remembered on a right screen that is gone: wholly on the main screen, at its right edge", kOne, 2000, 300, 600,
     400, 840, 300, 600, 400, 0},
    {"far left of all screens: at the left edge of the screen it reaches", kRight, -5000, 200, 600, 400, 0, 200, 600,
     400, 0},
    {"top 0 on the main screen comes below the menu bar", kOne, 100, 0, 600, 400, 100, 46, 600, 400, 0},
    {"top below the main screen's bottom: its bottom edge on the screen", kOne, 100, 2000, 600, 400, 100, 500, 600, 400,
     0},
    {"on a second screen to the right: its own bottom limits the frame", kRight, 2000, 1100, 600, 400, 2000, 800, 600,
     400, 1},
    {"on a second screen to the right: its own available top limits the top", kRight, 2000, -50, 600, 400, 2000, 21,
     600, 400, 1},
    {"on a second screen to the left, fitted to that screen", kLeft, -1000, 1020, 600, 400, -1000, 624, 600, 400, 1},
    {"left edge in a gap between screens: on the screen it overlaps", kGap, 1500, 850, 600, 400, 2000, 400, 600, 400,
     1},
    {"stacked screens: the first that overlaps horizontally is taken", kAbove, 100, -500, 600, 400, 100, 46, 600, 400,
     0},
    {"size below the minimum is raised", kOne, 100, 100, 100, 100, 100, 100, 515, 250, 0},
    {"size larger than the screen is fitted to its available area", kOne, 100, 100, 5000, 3000, 0, 46, 1440, 854, 0},
    {"a frame kept at another scale, wider and taller than the screen", kOne, 1298, 30, 1440, 1120, 0, 46, 1440, 854,
     0},
    {"a panel at the left of the screen keeps the frame beside it", kPanel, 0, 100, 600, 400, 60, 100, 600, 400, 0},
    {"all zero: the minimum size at the left edge below the menu bar", kOne, 0, 0, 0, 0, 0, 46, 515, 250, 0},
    {"one screen: a window hanging off the left comes onto it", kOne, -1000, 300, 600, 400, 0, 300, 600, 400, 0},
};
}

class ValidateWindowPosition : public ::testing::TestWithParam<Case> {
protected:
    void TearDown() override { Screen::SetLayoutForTesting({}); }
};

TEST_P(ValidateWindowPosition, FitsTheWindowToItsScreen)
{
    const Case &c = GetParam();
    Screen::SetLayoutForTesting(c.screens);
    App app;
    Window window;
    window.SetMinWidth(515);
    window.SetMinHeight(250);

    app.ValidateWindowPosition(window, c.left, c.top, c.width, c.height);
    EXPECT_EQ(window.Bounds(), QRect(c.expLeft, c.expTop, c.expWidth, c.expHeight)) << c.what;
    EXPECT_EQ(app.CurrentScreen(window), c.expScreen) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, ValidateWindowPosition, ::testing::ValuesIn(kCases));

TEST(CurrentScreen, IsZeroWhenNoScreenHoldsTheWindow)
{
    Screen::SetLayoutForTesting(kGap);
    App app;
    Window window;
    window.SetBounds(QRect(5000, 100, 300, 300));
    EXPECT_EQ(app.CurrentScreen(window), 0);
    window.SetBounds(QRect(2500, 100, 300, 300));
    EXPECT_EQ(app.CurrentScreen(window), 1);
    Screen::SetLayoutForTesting({});
}

/*
 * Tests how a wanted window frame is fitted to the screens, which are described by made-up layouts
 * instead of the real desktop. A table of cases covers the choice of screen, the edges, the
 * minimum size and integers at their limits, for windows without a told frame. A second fixture
 * gives windows the margins of a window manager and checks that title bar, menu bar and borders
 * land on the available area too. The layout and the told margins are set for the whole process,
 * so they must be set before placing a window and cleared after the test.
 */
#include "app/App.h"
#include "app/MainMenu.h"
#include "base/WindowPlacement.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/Window.h"

#include <QMargins>
#include <climits>
#include <cstdlib>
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
    // The bar takes its height from the top only, so the bottom edge stays that of the screen: for
    // the main screen 0 + 900 - 25 = 875.
    s.AvailableHeight = top + height - availableTop;
    return s;
}

// The main screen with a 25-pixel menu bar, alone or with a second screen.
const Screen kMain = screen(0, 0, 1440, 900, 25);
const std::vector<Screen> kOne = {kMain};
const std::vector<Screen> kRight = {kMain, screen(1440, 0, 1920, 1200, 0)};
const std::vector<Screen> kLeft = {kMain, screen(-1280, 0, 1280, 1024, 0)};
const std::vector<Screen> kAbove = {kMain, screen(0, -1080, 1920, 1080, -1080)};
// The main screen ends at 1440 and the next begins at 2000, so a left edge between the two lies on
// neither.
const std::vector<Screen> kGap = {kMain, screen(2000, 0, 1000, 800, 0)};
const std::vector<Screen> kPanel = [] {
    Screen s = kMain;
    // The 60 pixels come off the left side alone: 60 + 1380 still ends at 1440.
    s.AvailableLeft = 60;
    s.AvailableWidth = 1380;
    return std::vector<Screen>{s};
}();

// The screen expected is an index into the case's own list, where 0 is the main screen.
struct Case {
    const char *what;
    std::vector<Screen> screens;
    int left, top, width, height;   // wanted
    int expLeft, expTop, expWidth, expHeight;
    int expScreen;
};

// The expected tops include 21 pixels kept above the content for a title bar: on the main screen
// 25 + 21 = 46, which leaves 900 - 46 = 854 for the height. A frame past the right or bottom edge
// is moved back by its size: 1440 - 600 = 840 and 900 - 400 = 500. In the gap case the frame spans
// 1500 to 2100 and so reaches the screen at 2000, where its top becomes 800 - 400 = 400. Sizes are
// raised to 515 by 250, the minimum that the test sets on its window.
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
    // A frame of a damaged file: taken at the bounds of any screen, then fitted.
    {"a size at the int limit is fitted to the available area", kOne, 100, 100, INT_MAX, INT_MAX, 0, 46, 1440, 854, 0},
    {"a place at the int limit: at the right and bottom edges", kLeft, INT_MAX, INT_MAX, 600, 400, 840, 500, 600, 400,
     0},
    {"everything at the int's lowest: the minimum size at the left edge", kLeft, INT_MIN, INT_MIN, INT_MIN, INT_MIN,
     -1280, 21, 515, 250, 1},
    {"a place and a size that overflow when added", kRight, INT_MAX - 10, 100, INT_MAX - 10, 400, 1440, 100, 1920, 400,
     1},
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
    // Asked of the window as it now stands, so the screen chosen for fitting and the screen found
    // afterwards must agree.
    EXPECT_EQ(app.CurrentScreen(window), c.expScreen) << c.what;
}

// The cases get only numbers as names, so the text in each case is what tells a failing one.
INSTANTIATE_TEST_SUITE_P(Cases, ValidateWindowPosition, ::testing::ValuesIn(kCases));

TEST(CurrentScreen, IsZeroWhenNoScreenHoldsTheWindow)
{
    Screen::SetLayoutForTesting(kGap);
    App app;
    Window window;
    // The last screen ends at 2000 + 1000 = 3000, so 5000 lies past them all and the answer falls
    // back to the main screen; 2500 lies on the second.
    window.SetBounds(QRect(5000, 100, 300, 300));
    EXPECT_EQ(app.CurrentScreen(window), 0);
    window.SetBounds(QRect(2500, 100, 300, 300));
    EXPECT_EQ(app.CurrentScreen(window), 1);
    Screen::SetLayoutForTesting({});
}

namespace {
// The frame that openbox gives: a title bar of 20 pixels, a bottom handle of 5
// and borders of 1.
const QMargins kOpenboxFrame(1, 20, 1, 5);

class FramedPlacement : public ::testing::Test {
protected:
    FramedPlacement()
    {
        app.SetMenuBar(MainMenu::Instance(), QStringLiteral("Shadebox"));
        Window::SetToldFrameMarginsForTesting(kOpenboxFrame);
    }
    // Runs after the test's body, when its local windows are already gone, so none of them sees
    // the margins change.
    ~FramedPlacement() override
    {
        Window::SetToldFrameMarginsForTesting(std::nullopt);
        Screen::SetLayoutForTesting({});
    }
    // The window's frame as the user sees it: the content with what the window
    // manager and the menu bar put around it.
    static QRect outer(const Window &w) { return w.Bounds() + w.FrameMargins(); }
    static QRect area(const Screen &s)
    {
        return {s.AvailableLeft, s.AvailableTop, s.AvailableWidth, s.AvailableHeight};
    }

    App app;
};
}

TEST_F(FramedPlacement, TheTitleBarTheMenuBarAndTheBordersLieOnTheAvailableArea)
{
    Screen::SetLayoutForTesting(kOne);
    Window window;
    window.SetMinWidth(515);
    window.SetMinHeight(250);
    window.ShowMenuBar(true);
    // The height of the menu bar is measured, not assumed; the expected frames below are built
    // from it.
    const int bar = window.FrameMargins().top() - kOpenboxFrame.top();
    ASSERT_GT(bar, 0) << "the menu bar lies between the title bar and the content";
    // The wanted and expected frames are of the content, without its margins. The left edge of 1
    // leaves room for the border, and a content 400 high that touches the bottom starts at 900 - 5
    // - 400 = 495.
    const struct {
        const char *what;
        QRect wanted;
        QRect expected;
    } cases[] = {
        {"at the top left: the title bar and the menu bar below the desktop's bar", QRect(0, 0, 600, 400),
         QRect(1, 25 + 20 + bar, 600, 400)},
        {"below the bottom: the bottom border on the screen", QRect(100, 2000, 600, 400),
         QRect(100, 900 - 5 - 400, 600, 400)},
        {"larger than the screen: the whole frame fills the area", QRect(100, 100, 5000, 3000),
         QRect(1, 25 + 20 + bar, 1440 - 2, 900 - 25 - 20 - bar - 5)},
        {"where it fits, as it was", QRect(300, 200, 600, 400), QRect(300, 200, 600, 400)},
    };
    for (const auto &c : cases) {
        app.ValidateWindowPosition(window, c.wanted.x(), c.wanted.y(), c.wanted.width(), c.wanted.height());
        EXPECT_EQ(window.Bounds(), c.expected) << c.what;
        EXPECT_TRUE(area(kMain).contains(outer(window))) << c.what;
    }
}

TEST_F(FramedPlacement, AFrameFittedToASmallerScreenIsRememberedAsItWasWanted)
{
    // The same screen at twice the scale, and then at its own.
    const std::vector<Screen> halved = {screen(0, 0, 640, 512, 0)};
    const std::vector<Screen> whole = {screen(0, 0, 1280, 1024, 0)};
    // Too wide for the halved screen, where the borders leave 640 - 2 = 638, but it fits the whole
    // one: 500 + 700 + 1 = 1201 of 1280 across.
    const QRect wanted(500, 100, 700, 500);
    Window window;
    window.SetMinWidth(515);
    window.SetMinHeight(250);
    window.ShowMenuBar(true);

    Screen::SetLayoutForTesting(halved);
    app.ValidateWindowPosition(window, wanted.x(), wanted.y(), wanted.width(), wanted.height());
    EXPECT_TRUE(area(halved[0]).contains(outer(window))) << "title bar and all on the smaller screen";
    EXPECT_NE(window.Bounds(), wanted);
    EXPECT_EQ(window.RememberedBounds(), wanted) << "the user chose nothing at this scale";

    Screen::SetLayoutForTesting(whole);
    app.ValidateWindowPosition(window, wanted.x(), wanted.y(), wanted.width(), wanted.height());
    EXPECT_EQ(window.Bounds(), wanted) << "back at its own scale, exactly where it was";
    EXPECT_EQ(window.RememberedBounds(), wanted);

    // Moved or resized by the user, it is remembered where it stands.
    Screen::SetLayoutForTesting(halved);
    app.ValidateWindowPosition(window, wanted.x(), wanted.y(), wanted.width(), wanted.height());
    const QRect moved = window.Bounds().translated(0, 10);
    // Bounds set from outside the fitting count as the user's choice and replace the remembered
    // frame; the fitting alone must not, or each change of scale would shrink the window for good.
    window.SetBounds(moved);
    EXPECT_EQ(window.RememberedBounds(), moved);
}

TEST_F(FramedPlacement, ACentredWindowStandsWithItsFrameInTheMiddleOfTheArea)
{
    Screen::SetLayoutForTesting({screen(0, 0, 640, 400, 30)});
    Window window;
    window.SetBounds(QRect(0, 0, 444, 144));
    WindowPlacement::CentreOnScreen(window, 0);
    const QRect frame = outer(window);
    // QRect's right and bottom are the last pixel inside, hence the - 1. Across, 444 + 2 leaves
    // 194 of 640, 97 on each side; down, an odd remainder may leave one side a pixel larger.
    EXPECT_EQ(frame.left() - 0, 640 - frame.right() - 1);
    EXPECT_LE(std::abs((frame.top() - 30) - (400 - frame.bottom() - 1)), 1);
    EXPECT_EQ(window.Bounds().size(), QSize(444, 144));

    // Larger than the area: made to fit it, title bar on the screen.
    window.SetBounds(QRect(0, 0, 700, 500));
    WindowPlacement::CentreOnScreen(window, 0);
    EXPECT_EQ(outer(window), QRect(0, 30, 640, 370));
}

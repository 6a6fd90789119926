// The information window through the application object and its main window:
// the main window's toggle opens and closes it, its close box keeps its frame,
// and a window open at quit comes back at the next launch where it stood.
#include "LaunchSupport.h"

#include "storage/QuordaPrefs.h"
#include "windows/info/InfoWindow.h"

#include <QRect>
#include <QWidget>

using namespace LaunchSupport;

namespace {
using InfoWindowFlowTest = PlacedWindowsLaunchTest;

QuordaPrefs prefs()
{
    return QuordaPrefs(FolderItem::FromPath(PrefsPath()), QStringLiteral("101"));
}
}

TEST_F(InfoWindowFlowTest, TheMainWindowsToggleOpensAndClosesTheWindowOfTheApplication)
{
    const QRect moved(321, 234, 300, 280);
    LaunchedApp first;
    first.WhenOpen = [&](LaunchedApp &a) {
        MainWindow &w = *a.mWin();
        w.MenuFileShowInfo_Action();
        ASSERT_TRUE(a.mInfoWin);
        EXPECT_TRUE(a.mInfoWin->Visible());
        const auto opened = a.mInfoWin;
        w.MenuFileShowInfo_Action();
        EXPECT_FALSE(a.mInfoWin);
        EXPECT_FALSE(opened->IsOpen());

        w.MenuFileShowInfo_Action();
        ASSERT_TRUE(a.mInfoWin);
        a.mInfoWin->SetBounds(moved);
    };
    first.Run();
    EXPECT_FALSE(first.mInfoWin);
    {
        const QuordaPrefs p = prefs();
        EXPECT_TRUE(p.getBoolValue("KeyInfoWinOpen"));
        EXPECT_EQ(QRect(p.getIntValue("KeyInfoWinLeft"), p.getIntValue("KeyInfoWinTop"),
                        p.getIntValue("KeyInfoWinWidth"), p.getIntValue("KeyInfoWinHeight")),
                  moved);
    }

    LaunchedApp second;
    second.WhenOpen = [&](LaunchedApp &a) {
        // Open at the last quit: the main window opens it where it stood.
        ASSERT_TRUE(a.mInfoWin);
        EXPECT_TRUE(a.mInfoWin->Visible());
        EXPECT_EQ(FrameOf(*a.mInfoWin), moved);

        // Its close box, then the toggle: a new window at the same frame.
        const auto closed = a.mInfoWin;
        closed->Widget()->close();
        EXPECT_FALSE(a.mInfoWin);
        EXPECT_FALSE(closed->IsOpen());
        a.mWin()->MenuFileShowInfo_Action();
        ASSERT_TRUE(a.mInfoWin);
        EXPECT_NE(a.mInfoWin, closed);
        EXPECT_EQ(FrameOf(*a.mInfoWin), moved);
        a.mWin()->MenuFileShowInfo_Action();
        EXPECT_FALSE(a.mInfoWin);
    };
    second.Run();
    // Closed before the quit, it does not open at the next launch.
    EXPECT_FALSE(prefs().getBoolValue("KeyInfoWinOpen"));
}

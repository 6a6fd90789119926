// What a Linux desktop expects of the program's windows, on the real windows of
// a launched application: Escape closes the floating windows, Preferences and
// About (never the main window); the information window and the view-options
// palette first open beside the main window and apart from each other; the
// toolbar's and the palette's controls explain themselves in tooltips.
#include "LaunchSupport.h"

#include "controls/DoubleButtonClass.h"
#include "controls/MetalButton.h"
#include "controls/MetalMenu.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/RectControl.h"
#include "windows/viewoptions/ColorButton.h"
#include "windows/viewoptions/GridTicksSlider.h"
#include "windows/about/TessaryAbout.h"
#include "windows/info/InfoWindow.h"
#include "windows/main/MainWindow.h"
#include "windows/prefs/PrefsWindow.h"
#include "windows/viewoptions/CanvasViewOptions.h"
#include "windows/viewoptions/ListViewOptions.h"
#include "windows/viewoptions/ViewOptionsWindow.h"

#include <QRect>
#include <QSet>
#include <QTest>
#include <QWidget>

using namespace LaunchSupport;

namespace {
using DesktopConventionsTest = PlacedWindowsLaunchTest;

// Escape as the user presses it: to the control with the focus, else the window.
void pressEscape(Window &w)
{
    // focusWidget() is null when no child of the window has taken the focus, so the key then goes
    // to the window itself. With a focused child, the key starts there and closes the window only
    // if that child lets it through.
    QWidget *target = w.Widget()->focusWidget() ? w.Widget()->focusWidget() : w.Widget();
    QTest::keyClick(target, Qt::Key_Escape);
}
}

// Each floating window is opened the way the program opens it, gets one Escape and must be closed
// before the next is opened. The main window gets its Escape last, when the other windows are
// gone, and must stay open and visible.
TEST_F(DesktopConventionsTest, EscapeClosesTheFloatingWindowsPreferencesAndAboutButNotTheMainWindow)
{
    LaunchedApp app;
    app.WhenOpen = [](LaunchedApp &a) {
        MainWindow &main = *a.mWin();
        const struct {
            const char *name;
            // The functions capture main and a by reference, so they may be called only inside
            // this callback. Each returns a shared pointer of the common base type, so one loop
            // can treat the four window classes alike.
            std::function<std::shared_ptr<Window>()> open;
        } windows[] = {
            {"Info",
             [&] {
                 main.MenuFileShowInfo_Action();
                 return std::shared_ptr<Window>(a.mInfoWin);
             }},
            {"View Options",
             [&] {
                 main.MenuViewShowViewOptions_Action();
                 return std::shared_ptr<Window>(a.mOptionsWin);
             }},
            {"Preferences",
             [&] {
                 a.ShowPrefs(0);
                 return std::shared_ptr<Window>(a.mPrefsWin);
             }},
            {"About",
             [&] {
                 a.AppAboutAction();
                 return std::shared_ptr<Window>(TessaryAbout::Instance(a.Links()));
             }},
        };
        for (const auto &w : windows) {
            SCOPED_TRACE(w.name);
            // This copy keeps the window object alive while Escape closes it, so IsOpen() can
            // still be asked once the application has let go of its own pointer.
            const std::shared_ptr<Window> window = w.open();
            // A failed ASSERT returns from this lambda only: the remaining windows and the main
            // window go unchecked, but Run() below still carries on.
            ASSERT_TRUE(window);
            ASSERT_TRUE(window->Visible());
            pressEscape(*window);
            EXPECT_FALSE(window->IsOpen());
        }
        // Closing must also empty the application's own pointers, not just hide the windows. About
        // has no check here because it is reached through Instance() and not through a member of
        // the application.
        EXPECT_FALSE(a.mInfoWin);
        EXPECT_FALSE(a.mOptionsWin);
        EXPECT_FALSE(a.mPrefsWin);

        pressEscape(main);
        EXPECT_TRUE(main.IsOpen());
        EXPECT_TRUE(main.Visible());
    };
    app.Run();
}

// Both windows are opened beside a main window with room on either side, then closed and opened
// again after the main window has moved. The first half checks the places worked out from the main
// window, the second that the remembered ones win over them.
TEST_F(DesktopConventionsTest, TheFloatingWindowsFirstOpenBesideTheMainWindowApartFromEachOther)
{
    // On a screen 1440 wide this frame covers columns 420 to 1019, which leaves 420 free columns
    // on each side, 0 to 419 and 1020 to 1439.
    const QRect mainFrame(420, 120, 600, 420);
    LaunchedApp first;
    first.WhenOpen = [&](LaunchedApp &a) {
        MainWindow &main = *a.mWin();
        main.SetBounds(mainFrame);
        main.MenuFileShowInfo_Action();
        main.MenuViewShowViewOptions_Action();
        ASSERT_TRUE(a.mInfoWin);
        ASSERT_TRUE(a.mOptionsWin);
        // Both frames are kept as values, because they are compared again after these windows have
        // been closed and new ones opened.
        const QRect info = FrameOf(*a.mInfoWin);
        const QRect options = FrameOf(*a.mOptionsWin);
        // Level with the main window, the information on its right and the
        // palette on its left, none over another.
        EXPECT_EQ(info.top(), mainFrame.top());
        EXPECT_EQ(options.top(), mainFrame.top());
        // QRect::right() is the last column inside the rectangle, here 420 + 600 - 1 = 1019, so a
        // window starting at 1020 touches the main window without covering it and passes.
        EXPECT_GT(info.left(), mainFrame.right());
        EXPECT_LT(options.right(), mainFrame.left());
        EXPECT_FALSE(info.intersects(options));
        EXPECT_FALSE(info.intersects(mainFrame));
        EXPECT_FALSE(options.intersects(mainFrame));
        // Both within the screen.
        EXPECT_LE(info.right(), 1440);
        EXPECT_GE(options.left(), 0);

        // Where they were closed they open again, wherever the main window is.
        a.mInfoWin->Close();
        a.mOptionsWin->Close();
        // The main window now starts at (620, 220). A place worked out afresh would have its top
        // at 220, while the remembered one keeps 120, so the checks below can tell the two apart.
        main.SetBounds(mainFrame.translated(200, 100));
        main.MenuFileShowInfo_Action();
        main.MenuViewShowViewOptions_Action();
        EXPECT_EQ(FrameOf(*a.mInfoWin).topLeft(), info.topLeft());
        EXPECT_EQ(FrameOf(*a.mOptionsWin).topLeft(), options.topLeft());
    };
    first.Run();
}

// The screen as the program sees it at a scale: the same 1440 x 900 pixels
// hold half as many of the program's at 2x.
Screen ScreenAtScale(int scale)
{
    Screen s;
    s.Width = s.AvailableWidth = 1440 / scale;
    s.Height = 900 / scale;
    // The division is between integers: at 2x the top is 25 / 2 = 12 and the height 900 / 2 = 450,
    // leaving 438 available. Height and AvailableTop must be set before AvailableHeight, which is
    // computed from both.
    s.AvailableTop = 25 / scale;
    s.AvailableHeight = s.Height - s.AvailableTop;
    return s;
}

// Grows the bounds by the frame margins on all four sides, so that the overlap and screen checks
// count the frame as well as the content.
QRect WholeFrameOf(const Window &w)
{
    return w.Bounds().marginsAdded(w.FrameMargins());
}

// Every main window position is tried with Info opened first and with View Options opened first,
// since the window opened second has to find a place clear of the first. A second part then takes
// places remembered at 1x to a 2x screen.
TEST_F(DesktopConventionsTest, TheFloatingWindowsOpenApartAndOnTheScreenAtEveryScaleInEitherOrder)
{
    // The positions are in the program's pixels at the given scale. The right edge cases end
    // exactly at the screen's width: 925 + 515 = 1440 at 1x and 205 + 515 = 720 at 2x.
    const struct {
        const char *where;
        int scale;
        QRect main;
    } cases[] = {
        {"1x, the main window at the left edge", 1, QRect(0, 60, 515, 400)},
        {"1x, in the middle", 1, QRect(460, 200, 515, 400)},
        {"1x, at the right edge", 1, QRect(925, 60, 515, 400)},
        {"1x, filling the screen", 1, QRect(0, 60, 1440, 800)},
        {"2x, at the left edge", 2, QRect(0, 40, 515, 380)},
        {"2x, in the middle", 2, QRect(100, 40, 515, 380)},
        {"2x, at the right edge", 2, QRect(205, 40, 515, 380)},
    };
    LaunchedApp app;
    app.WhenOpen = [&](LaunchedApp &a) {
        MainWindow &main = *a.mWin();
        for (const auto &c : cases) {
            for (const bool infoFirst : {true, false}) {
                SCOPED_TRACE(std::string(c.where) + (infoFirst ? ", Info first" : ", View Options first"));
                Screen::SetLayoutForTesting({ScreenAtScale(c.scale)});
                // Never placed before: each takes its first place.
                a.InfoWinLeft = a.InfoWinTop = a.OptionsWinLeft = a.OptionsWinTop = 0;
                // The main window has to stand in its place before the menu actions run, because
                // the first places of the other two are taken relative to it.
                main.SetBounds(c.main);
                if (infoFirst) {
                    main.MenuFileShowInfo_Action();
                    main.MenuViewShowViewOptions_Action();
                } else {
                    main.MenuViewShowViewOptions_Action();
                    main.MenuFileShowInfo_Action();
                }
                ASSERT_TRUE(a.mInfoWin);
                ASSERT_TRUE(a.mOptionsWin);
                const QRect info = WholeFrameOf(*a.mInfoWin);
                const QRect options = WholeFrameOf(*a.mOptionsWin);
                const Screen s = ScreenAtScale(c.scale);
                // At 2x this area starts at y 12 and is 720 by 438. contains() accepts a window
                // that lies flush with an edge.
                const QRect area(s.AvailableLeft, s.AvailableTop, s.AvailableWidth, s.AvailableHeight);
                EXPECT_FALSE(info.intersects(options))
                    << "Info " << info.x() << "," << info.y() << " View Options " << options.x() << "," << options.y();
                EXPECT_TRUE(area.contains(info)) << info.x() << "," << info.y();
                EXPECT_TRUE(area.contains(options)) << options.x() << "," << options.y();
                // Beside the main window wherever the screen has the room.
                if (c.scale == 1 && c.main.width() < 1000) {
                    // Only the three narrow 1x cases get here. The 1440 wide main window leaves no
                    // room beside it, and at 2x a 515 wide one leaves at most 720 - 515 = 205
                    // columns, so there the windows may cover it.
                    EXPECT_FALSE(info.intersects(WholeFrameOf(main)));
                    EXPECT_FALSE(options.intersects(WholeFrameOf(main)));
                }
                // Both are closed so that the next pass opens them anew instead of finding them
                // already on screen.
                a.mInfoWin->Close();
                a.mOptionsWin->Close();
            }
        }

        // Closed beside the main window at 1x, they open again there at 1x; at
        // 2x, where the screen no longer holds those places, apart as well.
        Screen::SetLayoutForTesting({ScreenAtScale(1)});
        // The passes above ended at 2x, so the places are zeroed again to get first places for the
        // 1x screen.
        a.InfoWinLeft = a.InfoWinTop = a.OptionsWinLeft = a.OptionsWinTop = 0;
        main.SetBounds(QRect(925, 60, 515, 400));
        main.MenuFileShowInfo_Action();
        main.MenuViewShowViewOptions_Action();
        const QRect info = FrameOf(*a.mInfoWin);
        const QRect options = FrameOf(*a.mOptionsWin);
        a.mInfoWin->Close();
        a.mOptionsWin->Close();
        // They are reopened in the opposite order, so a remembered place must not depend on which
        // window comes first. The whole frames are compared, size included.
        main.MenuViewShowViewOptions_Action();
        main.MenuFileShowInfo_Action();
        EXPECT_EQ(FrameOf(*a.mInfoWin), info);
        EXPECT_EQ(FrameOf(*a.mOptionsWin), options);
        a.mInfoWin->Close();
        a.mOptionsWin->Close();
        for (const bool infoFirst : {true, false}) {
            SCOPED_TRACE(infoFirst ? "remembered, 2x, Info first" : "remembered, 2x, View Options first");
            Screen::SetLayoutForTesting({ScreenAtScale(2)});
            main.SetBounds(QRect(100, 40, 515, 380));
            if (infoFirst) {
                main.MenuFileShowInfo_Action();
                main.MenuViewShowViewOptions_Action();
            } else {
                main.MenuViewShowViewOptions_Action();
                main.MenuFileShowInfo_Action();
            }
            const Screen s = ScreenAtScale(2);
            const QRect area(s.AvailableLeft, s.AvailableTop, s.AvailableWidth, s.AvailableHeight);
            EXPECT_FALSE(WholeFrameOf(*a.mInfoWin).intersects(WholeFrameOf(*a.mOptionsWin)));
            EXPECT_TRUE(area.contains(WholeFrameOf(*a.mInfoWin)));
            EXPECT_TRUE(area.contains(WholeFrameOf(*a.mOptionsWin)));
            // Closing here can change the remembered places, so the 1x values are put back below
            // and the second pass starts from the same state as the first.
            a.mInfoWin->Close();
            a.mOptionsWin->Close();
            // What the run at 2x keeps is what the user left at 1x.
            a.InfoWinLeft = info.left();
            a.InfoWinTop = info.top();
            a.OptionsWinLeft = options.left();
            a.OptionsWinTop = options.top();
        }
    };
    app.Run();
}

// Collects the controls of the toolbar and of both palette pages in one table and checks each for
// a tooltip that is not blank and that its widget really carries.
TEST_F(DesktopConventionsTest, TheToolbarAndThePaletteControlsHaveTooltips)
{
    LaunchedApp app;
    app.WhenOpen = [](LaunchedApp &a) {
        MainWindow &main = *a.mWin();
        main.MenuViewShowViewOptions_Action();
        ASSERT_TRUE(a.mOptionsWin);
        const CanvasViewOptions &icons = *a.mOptionsWin->CanvasOptions;
        const ListViewOptions &list = *a.mOptionsWin->ListOptions;
        const struct {
            const char *name;
            // The shared base type lets buttons, sliders, checkboxes and menus stand in one table.
            std::shared_ptr<RectControl> control;
        } controls[] = {
            {"gear", main.ActionMenu()},
            {"view switch", main.ViewButton()},
            {"Hide", main.HideButton()},
            {"Show", main.ShowButton()},
            {"Require password", main.PasswordCheckBox()},
            {"icon size", icons.IconSizeSlider},
            {"icon text size", icons.TextSizePopup},
            {"snap", icons.SnapCheck},
            {"keep arranged", icons.KeepArrangedCheck},
            {"arrange order", icons.ArrangePopup},
            {"white", icons.WhiteRadio},
            {"colour", icons.ColorRadio},
            {"colour button", icons.BackColorButton},
            {"picture", icons.PictureRadio},
            {"choose picture", icons.ChooseImageButton},
            {"scroll picture", icons.ScrollImageCheck},
            {"small list icons", list.SmallIconRadio},
            {"big list icons", list.BigIconRadio},
            {"list text size", list.TextSizePopup},
        };
        // Filled in table order, so the first five entries are the toolbar's. A new toolbar row
        // must join those five and raise the count below. Two equal tips among them would shrink
        // the set to 4 and fail, while palette controls may share a text.
        QStringList seen;
        for (const auto &c : controls) {
            // A missing control ends the callback here, before the lines below would go through a
            // null pointer.
            ASSERT_TRUE(c.control) << c.name;
            const QString tip = c.control->HelpTag();
            EXPECT_FALSE(tip.trimmed().isEmpty()) << c.name;
            EXPECT_EQ(c.control->Widget().toolTip(), tip) << c.name;
            seen << tip;
        }
        // Each toolbar control says what it is for, in words of its own.
        EXPECT_EQ(QSet<QString>(seen.begin(), seen.begin() + 5).size(), 5);
        EXPECT_EQ(main.HideButton()->HelpTag(), QStringLiteral("Hide the selected items"));
    };
    app.Run();
}

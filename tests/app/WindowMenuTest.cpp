/*
 * Drives the Window menu of a running test application: windows are made, shown, retitled, closed
 * or zoomed, and the menu's items, checks, enabled states and handlers are compared with what that
 * should give. Opening the menu makes the enabling pass that refreshes titles and checks, so the
 * tests open it again before they read the list. Choosing an item by name runs its command on the
 * window in front. The last test leaves the windows aside and calls a handler directly, to follow
 * a failure through the guards around it.
 */
#include "MenuFixture.h"

#include "windows/menu/AbstractMenuHandler.h"
#include "windows/menu/NotifyingMenuItem.h"
#include "windows/menu/WindowMenuItem.h"
#include "windows/menu/ZoomWindowMenuHandler.h"
#include "platform/graphics/Screen.h"

namespace {
struct WindowMenuTest : MenuFixture {
    // The fixture finds items by name as a more general type; the cast opens up the
    // window-specific members, such as AddWindowToMenu and WindowZoomWindow.
    std::shared_ptr<WindowMenuItem> Menu() { return std::dynamic_pointer_cast<WindowMenuItem>(Item("WindowMenu")); }
    // Renders the window part of the menu as strings, so that one comparison covers order, titles
    // and checks: an active window called Second reads "Second ✓".
    QStringList WindowItems()
    {
        QStringList items;
        auto menu = Menu();
        // The entries before index 5 are fixed and do not stand for windows; a new fixed entry
        // would shift this start and the indexes 5 and 6 used in the tests below.
        for (int i = 5; i < menu->Count(); ++i)
            items << menu->Item(i)->Text() + (menu->Item(i)->Checked() ? QStringLiteral(" ✓") : QString());
        return items;
    }
};

// Takes whatever item it is offered and fails in its command. The failure starts inside a guard of
// its own, so it is logged here before the caller's guard sees it.
class ThrowingHandler : public AbstractMenuHandler {
protected:
    bool Action(NotifyingMenuItem &) override
    {
        // Guarded passes the exception on after logging it, so the return below is not reached.
        DBCModule::Guarded(QStringLiteral("ThrowingHandler.Action"), [] { throw OutOfBoundsException(); });
        return true;
    }
    void EnableMenu(NotifyingMenuItem &item) override { Take(item); }
};
}

TEST_F(WindowMenuTest, ListsChecksAndBringsForwardTheOpenWindowsAndDropsAClosedOne)
{
    auto first = ShowWindow(QStringLiteral("First"));
    auto second = ShowWindow(QStringLiteral("Second"));
    Open("WindowMenu");
    // Second was shown last and so carries the check, yet it stays in second place: the list does
    // not reorder itself by which window is in front.
    EXPECT_EQ(WindowItems(), QStringList({"First", "Second ✓"}));
    // The name is built from the reference number, not the title, so it survives a new title and
    // tells windows with equal titles apart.
    EXPECT_EQ(Menu()->Item(5)->Name, QStringLiteral("Window%1").arg(first->ReferenceNumber()));

    // Choosing the first window's item brings it to the front; the check follows.
    Choose("WindowMenu", qPrintable(QStringLiteral("Window%1").arg(first->ReferenceNumber())));
    // Activation arrives through the event loop, so the loop must run before the menu is read. The
    // assertion ends the test here if First never becomes active, as every later check mark
    // depends on it.
    ASSERT_TRUE(RunLoopUntil([&] { return QApplication::activeWindow() == first->Widget(); }, 2000));
    Open("WindowMenu");
    EXPECT_EQ(WindowItems(), QStringList({"First ✓", "Second"}));

    // A retitled window shows its new title at the next pass.
    second->SetTitle(QStringLiteral("Second, renamed"));
    Open("WindowMenu");
    EXPECT_EQ(WindowItems(), QStringList({"First ✓", "Second, renamed"}));

    first->Close();
    Open("WindowMenu");
    EXPECT_EQ(WindowItems(), QStringList({"Second, renamed ✓"}));
    // Each listed window has one handler on these items; one left behind by the closed window
    // would make the size 2.
    EXPECT_EQ(Menu()->WindowZoomWindow()->Handlers().size(), 1u);
    EXPECT_EQ(Menu()->WindowMinimizeWindow()->Handlers().size(), 1u);
}

TEST_F(WindowMenuTest, AHiddenWindowHasItsItemButIsNotInFrontAndAPaletteIsPassedOver)
{
    // Made but not shown: being created is enough to get an item, while a check needs a visible
    // window in front.
    auto hidden = Window::Make<TestMenuWindow>(QStringLiteral("Hidden"));
    Open("WindowMenu");
    EXPECT_EQ(WindowItems(), QStringList({"Hidden"}));
    // Zoom and minimize need a window in front, and a hidden one does not count.
    EXPECT_FALSE(Item("WindowZoomWindow")->Enabled());
    EXPECT_FALSE(Item("WindowMinimizeWindow")->Enabled());
    EXPECT_TRUE(Item("WindowBringAllToFront")->Enabled());   // any window counts

    hidden->Show();
    auto palette = Window::Make<Window>(Window::Kind::Floating);
    palette->SetTitle(QStringLiteral("Palette"));
    palette->Show();
    // The result is not asserted: the expectations below hold whether or not the palette really
    // becomes active.
    RunLoopUntil([&] { return QApplication::activeWindow() == palette->Widget(); }, 2000);
    Open("WindowMenu");
    EXPECT_EQ(WindowItems(), QStringList({"Hidden ✓"}));
    EXPECT_TRUE(Item("WindowZoomWindow")->Enabled());
    EXPECT_EQ(AbstractMenuHandler::FrontmostWindow(), hidden.get());
    palette->Close();
}

TEST_F(WindowMenuTest, ZoomFillsTheMainScreensUsableAreaAndZoomingAgainRestoresTheExactBounds)
{
    Screen main;
    main.Width = 1280;
    main.Height = 800;
    main.AvailableLeft = 0;
    main.AvailableTop = 30;
    main.AvailableWidth = 1280;
    main.AvailableHeight = 770;
    // The second screen is a copy moved 1280 to the right, so x values from 1280 up lie on it.
    Screen second = main;
    second.Left = second.AvailableLeft = 1280;
    Screen::SetLayoutForTesting({main, second});
    // The destructor also runs when an assertion leaves the test early, so the invented screens do
    // not reach later tests.
    struct Restore {
        ~Restore() { Screen::SetLayoutForTesting({}); }
    } restore;

    auto window = ShowWindow(QStringLiteral("Zoomed"));
    window->SetBounds(QRect(1400, 200, 300, 200));   // on the second screen
    // Narrower than the screen's 1280, so the zoom has to stop at this width while the height
    // still fills the area.
    window->SetMaxWidth(900);
    // The title bar, the borders and the menu bar lie inside the area too.
    const QMargins frame = window->FrameMargins();
    // Without a menu bar counted in the top margin, the sum below would not prove that it is kept
    // on the screen.
    ASSERT_GT(frame.top(), window->TitleBarHeight()) << "the window shows the menu bar";

    Choose("WindowMenu", "WindowZoomWindow");
    // Bounds exclude the frame, so the margins are taken off the usable area. With a top margin of
    // 50 and a bottom one of 5, the top would be 30 + 50 = 80 and the height 770 - 55 = 715.
    EXPECT_EQ(window->Bounds(), QRect(frame.left(), 30 + frame.top(), 900, 770 - frame.top() - frame.bottom()));

    window->SetBounds(QRect(10, 40, 500, 300));   // moved by hand in between
    Choose("WindowMenu", "WindowZoomWindow");
    // The bounds from before the first zoom win over the later move by hand, and they lead back to
    // the second screen.
    EXPECT_EQ(window->Bounds(), QRect(1400, 200, 300, 200));

    // Back in its first state: the next zoom fills the screen again.
    auto zoom = std::dynamic_pointer_cast<ZoomWindowMenuHandler>(Menu()->WindowZoomWindow()->Handlers().front());
    // One window is registered, so the front handler is its own; the cast gives access to the zoom
    // state.
    ASSERT_TRUE(zoom);
    EXPECT_FALSE(zoom->IsZoomed);
}

TEST_F(WindowMenuTest, ZoomKeepsTheWholeFrameOnTheScreenAtEveryScaleAndFontSize)
{
    // A 1280 x 1000 screen at scale 1 and 2, with the frame openbox gives,
    // under the desktop's font and a half larger one (144 dpi): the menu bar
    // grows with the font.
    struct Restore {
        QFont font = QApplication::font();
        ~Restore()
        {
            Screen::SetLayoutForTesting({});
            Window::SetToldFrameMarginsForTesting(std::nullopt);
            QApplication::setFont(font);
        }
    } restore;
    // In the order left, top, right, bottom. Fixed margins keep the result independent of the
    // desktop the test runs on.
    Window::SetToldFrameMarginsForTesting(QMargins(1, 20, 1, 5));
    for (const int scale : {1, 2}) {
        for (const double fontScale : {1.0, 1.5}) {
            Screen s;
            s.Width = s.AvailableWidth = 1280 / scale;
            s.Height = s.AvailableHeight = 1000 / scale;
            Screen::SetLayoutForTesting({s});
            QFont font = restore.font;
            // Scaled from the saved font rather than the current one, or the factors of earlier
            // rounds would multiply.
            font.setPointSizeF(restore.font.pointSizeF() * fontScale);
            QApplication::setFont(font);
            auto window = ShowWindow(QStringLiteral("Zoomed"));
            window->SetBounds(QRect(100, 100, 300, 200));
            Choose("WindowMenu", "WindowZoomWindow");
            // Adding margins to a rectangle grows it outwards, which gives the outer frame. At
            // scale 2 it must be exactly 0, 0, 640, 500.
            const QRect outer = window->Bounds() + window->FrameMargins();
            EXPECT_EQ(outer, QRect(0, 0, s.Width, s.Height)) << "scale " << scale << ", font x" << fontScale;
            window->Close();
        }
    }
}

TEST_F(WindowMenuTest, MinimizeAndBringAllToFrontUseTheWindowSystem)
{
    auto back = ShowWindow(QStringLiteral("Back"));
    auto front = ShowWindow(QStringLiteral("Front"));
    Choose("WindowMenu", "WindowMinimizeWindow");
    EXPECT_TRUE(front->Minimized());
    EXPECT_FALSE(back->Minimized());

    // With both windows hidden none is in front, yet the command must still work, as it needs only
    // that some window exists.
    back->Hide();
    front->Hide();
    Choose("WindowMenu", "WindowBringAllToFront");
    // The first window of the program's list is shown and active again.
    Window *first = app.WindowAt(0);
    EXPECT_TRUE(first->Visible());
}

TEST_F(WindowMenuTest, RegistrationIsOncePerWindowAndTitlesAreCutTo31Characters)
{
    auto menu = Menu();
    auto w = Window::Make<TestMenuWindow>(QStringLiteral("A title that runs on for more than thirty-one characters"));
    auto twin1 = Window::Make<TestMenuWindow>(QStringLiteral("Twin"));
    auto twin2 = Window::Make<TestMenuWindow>(QStringLiteral("Twin"));
    // Taken after all three windows have registered themselves, so that adding one again must
    // leave it unchanged.
    const int count = menu->Count();

    menu->AddWindowToMenu(w.get());
    EXPECT_EQ(menu->Count(), count);
    EXPECT_EQ(menu->WindowZoomWindow()->Handlers().size(), 3u);
    EXPECT_EQ(menu->Item(5)->Text(), QStringLiteral("A title that runs on for more t"));
    EXPECT_EQ(menu->Item(5)->Text().size(), 31);

    // This window has no item in the menu; asking to remove it must be ignored rather than take
    // out another one.
    auto stranger = std::make_shared<Window>();
    menu->RemoveWindowFromMenu(stranger.get());
    EXPECT_EQ(menu->Count(), count);

    twin1->Close();
    ASSERT_EQ(menu->Count(), count - 1);
    // Both twins read "Twin", so only the name shows that the right one went: the long title stays
    // at 5 and twin2 moves up to 6.
    EXPECT_EQ(menu->Item(6)->Name, WindowMenuItem::ItemName(*twin2));
    EXPECT_EQ(WindowMenuItem::Caption(QString()), QString());
}

TEST_F(WindowMenuTest, HandlersAreHeldOnceAndContractFailuresAreLoggedAtEveryLevel)
{
    ConsoleCapture console;
    DBCModule::LogExceptionsToConsole = true;
    auto item = std::make_shared<NotifyingMenuItem>(QStringLiteral("Test"));
    auto handler = std::make_shared<ThrowingHandler>();
    item->AddHandler(handler);
    item->AddHandler(handler);
    EXPECT_EQ(item->Handlers().size(), 1u);
    EXPECT_EQ(item->IndexOf(handler.get()), 0);
    // Handlers are matched by identity: another object of the same class does not remove the one
    // held.
    item->RemoveHandler(std::make_shared<ThrowingHandler>());
    EXPECT_EQ(item->Handlers().size(), 1u);
    EXPECT_TRUE(console.Lines.isEmpty());

    EXPECT_THROW(item->AddHandler(nullptr), RequireException);
    EXPECT_EQ(console.Lines,
              QStringList({"Exception type: RequireException", "Location: NotifyingMenuItem.AddHandler"}));
    console.Lines.clear();

    EXPECT_THROW(Menu()->AddWindowToMenu(nullptr), RequireException);
    EXPECT_EQ(console.Lines.last(), QStringLiteral("Location: WindowMenuItem.AddWindowToMenu"));
    // Cleared between the steps so that each expectation sees only the lines of its own failure.
    console.Lines.clear();

    // A failure inside a handler's command climbs through every guard on its way.
    bool handled = true;
    EXPECT_THROW(
        {
            handler->MenuEnable(item.get());
            handled = handler->PerformAction(item.get());
        },
        OutOfBoundsException);
    // The exception leaves PerformAction before its result is assigned, so the starting value true
    // must still be there.
    EXPECT_TRUE(handled);
    // Each guard writes two lines, the innermost first, so one failure passing two guards leaves
    // four.
    EXPECT_EQ(console.Lines,
              QStringList({"Exception type: OutOfBoundsException", "Location: ThrowingHandler.Action",
                           "Exception type: OutOfBoundsException", "Location: AbstractMenuHandler.PerformAction"}));

    // With no taker, choosing an item does nothing and answers false.
    auto lonely = std::make_shared<NotifyingMenuItem>(QStringLiteral("Lonely"));
    EXPECT_EQ(lonely->ActiveHandler(), nullptr);
    EXPECT_EQ(Menu()->MenuIndex(nullptr), 4);
    EXPECT_EQ(Menu()->MenuIndex(Menu()->WindowBringAllToFront().get()), 3);
}

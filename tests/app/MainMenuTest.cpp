/*
 * Drives the menu bar through a fixture that shows windows, opens menus, chooses items and records
 * the results, and checks what the user sees and what each command does. The first tests compare
 * the whole bar with tables of captions, shortcuts and enabling; the later ones follow a command
 * on its way from focused control to front window to application. Page commands end in a recorded
 * address or an error dialog. Enabling is worked out anew in a pass before a menu shows or a
 * shortcut runs, so tests set up the front window and focus first.
 */
#include "MenuFixture.h"

#include "windows/menu/NotifyingMenuItem.h"
#include "platform/files/Finder.h"
#include "platform/ui/Canvas.h"
#include "support/EventWaiting.h"
#include "support/FakeOpener.h"

#include <QKeySequence>
#include <QMainWindow>
#include <QScopeGuard>
#include <QTest>

namespace {
// One row of a menu's table, matched with the item at the same position. An empty name leaves the
// item's name unchecked, and an empty shortcut means that the item must have none.
struct Expected {
    const char *name;
    const char *caption;
    const char *shortcut;
    // Not compared for separators, whose rows say true only to fill the field.
    bool enabled;   // with a plain document window in front
};

// Compares the menu's first items with the rows, in order. Further items at the end pass
// unnoticed, so a caller that wants the menu to hold nothing more checks its count as well. A
// failed ASSERT in here leaves this function only, and the calling test goes on to its next menu.
void ExpectMenu(MenuFixture &f, const char *menuName, const char *caption, const std::vector<Expected> &items)
{
    // The checks below are shared by all the menus, so a failure needs the menu's name to be
    // traced.
    SCOPED_TRACE(menuName);
    MenuItemRef menu = f.Item(menuName);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->Text(), QString::fromUtf8(caption));
    // Must stop here when the menu is too short, since the loop asks for an item for every row.
    ASSERT_GE(menu->Count(), int(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Expected &e = items[i];
        MenuItemRef item = menu->Item(int(i));
        SCOPED_TRACE(e.name);
        if (*e.name) {
            EXPECT_EQ(item->Name, QLatin1String(e.name));
        }
        EXPECT_EQ(item->Text(), QString::fromUtf8(e.caption));
        EXPECT_EQ(item->KeyboardShortcut(), QLatin1String(e.shortcut));
        // The program's text says Cmd where Qt's portable text says Ctrl: "Cmd+Shift+O" must be
        // held by the action as "Ctrl+Shift+O". An item without a shortcut is checked by its own
        // text alone.
        if (*e.shortcut) {
            QString qt = QLatin1String(e.shortcut);
            qt.replace(QLatin1String("Cmd"), QLatin1String("Ctrl"));
            EXPECT_EQ(item->QtAction().shortcut(), QKeySequence::fromString(qt, QKeySequence::PortableText));
        }
        // A separator is known by its caption "-", and whether it is enabled means nothing to the
        // user.
        if (item->Text() != QLatin1String("-")) {
            EXPECT_EQ(item->Enabled(), e.enabled);
        }
    }
}
}

TEST_F(MenuFixture, TheBarHoldsEveryMenuAndItemWithItsCaptionShortcutAndEnabling)
{
    // The window must be in front before the menus open, because the enabling column of the tables
    // holds for that state.
    auto window = ShowWindow();
    for (const char *menu : {"ApplicationMenu", "FileMenu", "EditMenu", "ViewMenu", "WindowMenu", "HelpMenu"})
        Open(menu);

    QStringList menus;
    for (int i = 0; i < Bar().Count(); ++i)
        menus << Bar().Item(i)->Name;
    // Compares names and order at once; a missing, added or moved menu fails here.
    EXPECT_EQ(menus, QStringList({"ApplicationMenu", "FileMenu", "EditMenu", "ViewMenu", "WindowMenu", "HelpMenu"}));

    ExpectMenu(*this, "ApplicationMenu", "Shadebox",
               {{"AppleAbout", "About Shadebox", "", true},
                {"UntitledItem", "-", "", true},
                {"AppVisit", "Visit Tessary Online", "", true},
                {"AppCheckUpdates", "Check for Updates", "", true},
                {"AppSeparator2", "-", "", true},
                {"AppPreferences", "Preferences…", "Cmd+,", true},
                {"", "-", "", true},
                {"FileQuit", "Quit", "Cmd+Q", true}});
    // The table check allows extra items at the end; the count rules them out.
    EXPECT_EQ(Item("ApplicationMenu")->Count(), 8);
    ExpectMenu(*this, "FileMenu", "File",
               {{"MenuFileOpenFolder", "Open Selected Item||s", "Cmd+Shift+O", false},
                {"MenuFileRevealFolder", "Reveal Selected Item||s", "Cmd+R", false},
                {"FileSeparator1", "-", "", true},
                {"MenuFileShowInfo", "Show Info", "Cmd+I", true},
                {"FileSeparator2", "-", "", true},
                {"MenuFileRequirePassword", "Require Password", "", false},   // the main window's
                {"FileSeparator3", "-", "", true},
                {"FileClose", "Close", "Cmd+W", true}});
    EXPECT_EQ(Item("FileMenu")->Count(), 8);   // Quit stands in the application menu
    ExpectMenu(*this, "EditMenu", "Edit",
               {{"EditUndo", "Undo", "Cmd+Z", false},   // no command of the program handles it
                {"EditSeparator1", "-", "", true},
                {"EditCut", "Cut", "Cmd+X", false},
                {"EditCopy", "Copy", "Cmd+C", false},
                {"EditPaste", "Paste", "Cmd+V", false},
                {"EditClear", "Clear", "", false},
                {"EditSeparator2", "-", "", true},
                {"EditSelectAll", "Select All", "Cmd+A", true},
                {"EditSeparator3", "-", "", true},
                {"MenuEditAddFolder", "Add Items…", "Cmd+Shift+N", true},
                {"UntitledItem", "-", "", true},
                {"MenuHideItem", "Hide Selected Item||s", "Cmd+Shift+H", false},
                {"MenuShowFolder", "Show Selected Item||s", "Cmd+Shift+S", false}});
    ExpectMenu(*this, "ViewMenu", "View",
               {{"ViewAsIcons", "As Icons", "Cmd+1", true},
                {"ViewAsList", "As List", "Cmd+2", true},
                {"UntitledItem", "-", "", true},
                {"ViewCleanup", "Clean Up", "", true},
                {"ViewArrange", "Arrange By", "", true},
                {"ViewSeparator1", "-", "", true},
                {"MenuViewShowViewOptions", "Show View Options", "Cmd+J", true}});
    EXPECT_TRUE(Item("ViewArrange")->QtAction().menu());   // a submenu, filled by the views
    ExpectMenu(*this, "WindowMenu", "Window",
               {{"WindowZoomWindow", "Zoom Window", "", true},
                {"WindowMinimizeWindow", "Minimize Window", "Cmd+M", true},
                {"WindowSeparator1", "-", "", true},
                {"WindowBringAllToFront", "Bring All To Front", "", true},
                {"WindowSeparator3", "-", "", true},
                {"", "Test window", "", true}});
    EXPECT_EQ(Item("WindowMenu")->Count(), 6);   // About and the others moved out
    ExpectMenu(*this, "HelpMenu", "Help",
               {{"MenuHelpManual", "Shadebox Help", "", true},
                {"MenuHelpSupport", "Shadebox Support", "", true},
                {"UntitledSeparator", "-", "", true},
                {"MenuHelpHomePage", "Tessary Site", "", true}});

    // The accessors find the named items in the current bar.
    EXPECT_EQ(MenuFileOpenFolder(), Item("MenuFileOpenFolder"));
    EXPECT_EQ(MenuViewShowViewOptions(), Item("MenuViewShowViewOptions"));
    EXPECT_EQ(ViewArrange()->Text(), QStringLiteral("Arrange By"));
}

// The front window decides the window commands, and both open windows are listed with a check mark
// on the front one only.
TEST_F(MenuFixture, WithTheAboutWindowInFrontZoomIsNotOfferedAndTheWindowItemIsChecked)
{
    auto main = ShowWindow();
    Choose("ApplicationMenu", "AppleAbout");
    // Activation arrives through the event loop. Opening the menu before it would enable and check
    // the items for the first window.
    RunLoopUntil([] { return QApplication::activeWindow() && QApplication::activeWindow()->windowTitle() == "About"; },
                 2000);
    Open("WindowMenu");
    EXPECT_FALSE(Item("WindowZoomWindow")->Enabled());      // no zoom button
    EXPECT_TRUE(Item("WindowMinimizeWindow")->Enabled());   // offered, though it does nothing
    MenuItemRef windows = Item("WindowMenu");
    // Five fixed items, at indexes 0 to 4, and then the two windows at 5 and 6.
    ASSERT_EQ(windows->Count(), 7);
    EXPECT_EQ(windows->Item(5)->Text(), QStringLiteral("Test window"));
    EXPECT_FALSE(windows->Item(5)->Checked());
    EXPECT_EQ(windows->Item(6)->Text(), QStringLiteral("About"));
    EXPECT_TRUE(windows->Item(6)->Checked());
}

// Without a window a command has only the application to go to, which is enough for the web pages.
TEST_F(MenuFixture, WithNoWindowTheWindowCommandsAreOffAndTheHelpPagesStillOpen)
{
    Open("WindowMenu");
    EXPECT_FALSE(Item("WindowZoomWindow")->Enabled());
    EXPECT_FALSE(Item("WindowMinimizeWindow")->Enabled());
    EXPECT_FALSE(Item("WindowBringAllToFront")->Enabled());

    Choose("HelpMenu", "MenuHelpManual");
    Choose("HelpMenu", "MenuHelpSupport");
    Choose("HelpMenu", "MenuHelpHomePage");
    Choose("ApplicationMenu", "AppVisit");
    // The addresses stand in the order of the choices; the last two commands lead to the same
    // page, so it is listed twice.
    EXPECT_EQ(urls,
              QStringList({"https://www.tessary.com/shadebox/help/", "https://www.tessary.com/shadebox/support/",
                           "https://www.tessary.com/", "https://www.tessary.com/"}));
}

// Every command that opens a page of the web site says so when no browser
// could be started, naming the page, as a failed open of an item does.
TEST_F(MenuFixture, APageNoBrowserCouldShowIsToldWithItsAddress)
{
    // The fixture's browser now refuses to start, but the address asked for is still recorded in
    // urls.
    browserStarts = false;
    const struct {
        const char *menu;
        const char *item;
        const char *page;
    } cases[] = {
        {"HelpMenu", "MenuHelpManual", "https://www.tessary.com/shadebox/help/"},
        {"HelpMenu", "MenuHelpSupport", "https://www.tessary.com/shadebox/support/"},
        {"HelpMenu", "MenuHelpHomePage", "https://www.tessary.com/"},
        {"ApplicationMenu", "AppVisit", "https://www.tessary.com/"},
    };
    for (const auto &c : cases) {
        // Both records are emptied for each case, so that one address and one dialog can be
        // expected every time.
        dialogs.Shown.clear();
        urls.clear();
        Choose(c.menu, c.item);
        EXPECT_EQ(urls, QStringList{QString::fromLatin1(c.page)}) << c.item;
        // Stops before the first dialog is read when there is none.
        ASSERT_EQ(dialogs.Shown.size(), 1u) << c.item;
        EXPECT_EQ(dialogs.Shown[0].Message,
                  QStringLiteral("Sorry, the page \u201C%1\u201D could not be opened.").arg(QLatin1String(c.page)))
            << c.item;
        EXPECT_TRUE(dialogs.Shown[0].Explanation.contains(QStringLiteral("web browser"))) << c.item;
    }

    // A page that opens says nothing.
    browserStarts = true;
    // The last case left its dialog in the record.
    dialogs.Shown.clear();
    Choose("HelpMenu", "MenuHelpManual");
    EXPECT_TRUE(dialogs.Shown.empty());
}

// A browser that fails only after the answer was due (an opener trying one
// program after another) is told when it fails, by the message a failure at
// once gives; one that opens the page late says nothing.
TEST_F(MenuFixture, APageABrowserFailsToShowLateIsToldWhenItFails)
{
    using namespace std::chrono_literals;
    // With no handler in the way, the pages go to the fake opener, which can answer late.
    System::SetShowURLHandlerForTesting({});
    // The answer is awaited for 300 ms while the opener takes 900 ms, so the command returns with
    // the outcome still open and the failure comes about 600 ms later.
    Finder::SetAnswerTimeForTesting(300ms);
    // Puts the usual time back even when an ASSERT leaves the test early.
    const auto restore = qScopeGuard([] { Finder::SetAnswerTimeForTesting(std::nullopt); });
    FakeOpener opener;
    const struct {
        const char *menu;
        const char *item;
        const char *page;
        // The opener's exit status: 0 for a page that opened, anything else for a failure.
        int status;
    } cases[] = {
        {"HelpMenu", "MenuHelpManual", "https://www.tessary.com/shadebox/help/", 4},
        {"HelpMenu", "MenuHelpSupport", "https://www.tessary.com/shadebox/support/", 3},
        {"HelpMenu", "MenuHelpHomePage", "https://www.tessary.com/", 1},
        {"ApplicationMenu", "AppVisit", "https://www.tessary.com/", 4},
        {"HelpMenu", "MenuHelpManual", "https://www.tessary.com/shadebox/help/", 0},
    };
    for (const auto &c : cases) {
        // The index names the case in a failure, since the manual's item stands in the table
        // twice.
        const int at = int(&c - cases);
        dialogs.Shown.clear();
        opener.SetStatus(c.status, 900ms);
        Choose(c.menu, c.item);
        EXPECT_TRUE(dialogs.Shown.empty()) << at << " nothing is known yet";
        // A failing case ends the wait as soon as its dialog appears. With status 0 the wait has
        // to run its full 2500 ms without one, well past the opener's 900 ms.
        EXPECT_EQ(WaitFor([this] { return !dialogs.Shown.empty(); }, 2500), c.status != 0) << at;
        if (c.status == 0)
            continue;
        ASSERT_EQ(dialogs.Shown.size(), 1u) << at;
        EXPECT_EQ(dialogs.Shown[0].Message,
                  QStringLiteral("Sorry, the page \u201C%1\u201D could not be opened.").arg(QLatin1String(c.page)))
            << at;
        EXPECT_TRUE(dialogs.Shown[0].Explanation.contains(QStringLiteral("web browser"))) << at;
    }
    // One start of the opener for each case: a late failure is told, not tried again.
    EXPECT_EQ(opener.Arguments().size(), int(std::size(cases)));
}

TEST_F(MenuFixture, ApplicationCommandsReachTheirHandlers)
{
    auto window = ShowWindow();
    Choose("ApplicationMenu", "AppPreferences");
    Choose("ApplicationMenu", "AppCheckUpdates");
    // The application object of the fixture writes down each call with its arguments instead of
    // acting on it.
    EXPECT_EQ(app.Calls, QStringList({"ShowPrefs -1", "CheckVersion nil false"}));

    // The preferences command by its shortcut, as the user types it.
    QTest::keyClick(window->Widget(), Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(app.Calls.size(), 3);
    EXPECT_EQ(app.Calls.last(), QStringLiteral("ShowPrefs -1"));
}

// A handler alone does not make a command run; the item must also be enabled by the pass that the
// key press itself sets off.
TEST_F(MenuFixture, ADisabledCommandsShortcutDoesNotRunIt)
{
    auto window = ShowWindow();
    int opened = 0;
    window->AddMenuHandler(QStringLiteral("MenuFileOpenFolder"), [&] {
        ++opened;
        return true;
    });

    QTest::keyClick(window->Widget(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(opened, 0);

    // The window enables it in the pass that runs before the shortcut is looked up.
    window->Enabling = [] { MenuFileOpenFolder()->SetEnabled(true); };
    QTest::keyClick(window->Widget(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(opened, 1);

    // And disabled again at the next pass: an item left enabled earlier does not run.
    window->Enabling = nullptr;
    // Nothing enables the item in this pass, so the count stays at 1 although the item was enabled
    // a moment ago.
    QTest::keyClick(window->Widget(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(opened, 1);
}

namespace {
// Adds nothing to the canvas but a type of its own; it serves as the control that holds the focus.
class FocusCanvas : public Canvas {
public:
    using Canvas::Canvas;
};
}

// A handler that returns true ends the command's way; false passes it on to the next in line.
TEST_F(MenuFixture, ACommandGoesToTheFocusedControlThenTheFrontWindowThenTheApplication)
{
    auto window = ShowWindow();
    auto canvas = RectControl::Make<FocusCanvas>(window.get());
    canvas->SetBounds(0, 0, 50, 50);
    // Comes before SetFocus, which needs a control that accepts the focus.
    canvas->SetAcceptFocus(true);
    canvas->SetFocus();
    // The focus moves through the event loop, and a command chosen too early would miss the
    // control.
    ASSERT_TRUE(RunLoopUntil([&] { return QApplication::focusWidget() == &canvas->Widget(); }, 2000));

    QStringList order;
    // The handlers read these two by reference, so changing them later changes the answers without
    // adding the handlers again.
    bool controlTakes = true;
    bool windowTakes = true;
    ControlMenuHandlers::Add(*canvas, QStringLiteral("MenuHelpManual"), [&] {
        order << "control";
        return controlTakes;
    });
    window->AddMenuHandler(QStringLiteral("MenuHelpManual"), [&] {
        order << "window";
        return windowTakes;
    });

    Choose("HelpMenu", "MenuHelpManual");
    EXPECT_EQ(order, QStringList({"control"}));
    EXPECT_TRUE(urls.isEmpty());

    controlTakes = false;
    Choose("HelpMenu", "MenuHelpManual");
    // The record is not emptied between the choices: one entry from the first, two from this one.
    EXPECT_EQ(order, QStringList({"control", "control", "window"}));
    EXPECT_TRUE(urls.isEmpty());

    windowTakes = false;
    Choose("HelpMenu", "MenuHelpManual");
    // Three entries so far and again control and window make five; only now does the application
    // open the page.
    EXPECT_EQ(order.size(), 5);
    EXPECT_EQ(urls, QStringList({"https://www.tessary.com/shadebox/help/"}));

    // The control's enabling has the last word, after the window's.
    window->Enabling = [] { EditCopy()->SetEnabled(false); };
    ControlMenuHandlers::SetEnableMenuItems(*canvas, [] { EditCopy()->SetEnabled(true); });
    Open("EditMenu");
    EXPECT_TRUE(Item("EditCopy")->Enabled());
}

TEST_F(MenuFixture, CloseCommandClosesTheFrontWindowAndItLeavesTheWindowMenu)
{
    auto first = ShowWindow(QStringLiteral("First"));
    auto second = ShowWindow(QStringLiteral("Second"));
    // Five fixed items and the two windows.
    EXPECT_EQ(Item("WindowMenu")->Count(), 7);

    // The window shown last is in front, so the shortcut closes that one.
    QTest::keyClick(second->Widget(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(second->IsOpen());
    EXPECT_EQ(second->Closes, QStringList({"closed"}));
    EXPECT_TRUE(first->IsOpen());
    ASSERT_EQ(Item("WindowMenu")->Count(), 6);
    EXPECT_EQ(Item("WindowMenu")->Item(5)->Text(), QStringLiteral("First"));
}

// A window's position and size mean its content; the menu bar is added above without moving or
// shrinking it.
TEST_F(MenuFixture, TheMenuBarKeepsTheWindowsFrameTheContentArea)
{
    auto window = ShowWindow();
    EXPECT_TRUE(window->MenuBarShown());
    EXPECT_EQ(window->Bounds(), QRect(100, 100, 300, 200));
    const QRect outer = window->Widget()->geometry();
    // The outer widget is taller than the 200 of the content by the menu bar, while both end at
    // the same bottom, 100 + 200 - 1 = 299 in QRect's terms.
    EXPECT_GT(outer.height(), 200);
    EXPECT_EQ(outer.bottom(), window->Bounds().bottom());
    auto *content = static_cast<QMainWindow *>(window->Widget())->centralWidget();
    EXPECT_EQ(content->mapToGlobal(QPoint(0, 0)).y() - outer.top() + outer.top(), window->Top());

    // The new height goes to the content as well, and the top stays at 100 rather than shifting by
    // the bar.
    window->SetHeight(250);
    EXPECT_EQ(window->Height(), 250);
    EXPECT_EQ(window->Top(), 100);
}

TEST_F(MenuFixture, EachMenuOpensByAltAndItsLetterAndF10OpensTheFirst)
{
    // The "&" in the title is there for the check of the window's menu item at the end.
    auto window = ShowWindow(QStringLiteral("Salt & Pepper"));
    QWidget *bar = static_cast<QMainWindow *>(window->Widget())->menuWidget();
    ASSERT_TRUE(bar);
    const struct {
        const char *menu;
        const char *title;
        Qt::KeyboardModifiers modifiers;
        Qt::Key key;
    } keys[] = {
        {"ApplicationMenu", "Shadebox", Qt::AltModifier, Qt::Key_S},
        {"FileMenu", "File", Qt::AltModifier, Qt::Key_F},
        {"EditMenu", "Edit", Qt::AltModifier, Qt::Key_E},
        {"ViewMenu", "View", Qt::AltModifier, Qt::Key_V},
        {"WindowMenu", "Window", Qt::AltModifier, Qt::Key_W},
        {"HelpMenu", "Help", Qt::AltModifier, Qt::Key_H},
        {"ApplicationMenu", "Shadebox", Qt::NoModifier, Qt::Key_F10},
    };
    for (const auto &k : keys) {
        SCOPED_TRACE(QKeySequence(k.modifiers | k.key).toString().toStdString());
        const MenuItemRef menu = Item(k.menu);
        // The title reads as it always has; only Qt's text carries the mark.
        EXPECT_EQ(menu->Text(), QLatin1String(k.title));
        // Qt marks the letter for Alt with an "&" in the action's text; without it the text must
        // equal the title.
        EXPECT_EQ(QString(menu->QtAction().text()).remove(QLatin1Char('&')), QLatin1String(k.title));
        QTest::keyClick(window->Widget(), k.key, k.modifiers);
        // Compares with this very menu, so a key that opens a neighbouring one fails.
        EXPECT_TRUE(RunLoopUntil([&] { return QApplication::activePopupWidget() == &menu->QtMenu(); }, 2000));
        // It went through the enabling pass, as a click on the title does.
        if (menu->Name == QLatin1String("FileMenu")) {
            EXPECT_TRUE(Item("MenuFileShowInfo")->Enabled());
        }
        // The first Escape closes the menu and the second takes the keyboard from the bar, which
        // may keep it after the menu has gone. Otherwise the next key of the table would act on
        // the bar's leftover state.
        if (QWidget *open = QApplication::activePopupWidget())
            QTest::keyClick(open, Qt::Key_Escape);
        QTest::keyClick(bar, Qt::Key_Escape);
        EXPECT_TRUE(RunLoopUntil([] { return !QApplication::activePopupWidget(); }, 2000));
    }

    // An "&" of a caption is shown as itself and marks no letter.
    MenuItemRef windows = Item("WindowMenu");
    ASSERT_EQ(windows->Count(), 6);
    EXPECT_EQ(windows->Item(5)->Text(), QStringLiteral("Salt & Pepper"));
    // Qt shows a doubled "&" as a single one; left single, it would be taken as the mark for a
    // letter.
    EXPECT_EQ(windows->Item(5)->QtAction().text(), QStringLiteral("Salt && Pepper"));
}

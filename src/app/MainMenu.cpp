/*
 * Builds the menu bar and answers lookups of its items by name. The constructor runs five builders
 * in turn, and their order is the order in which the menus are appended. Each builder appends a
 * named top-level item, finds it again by that name and fills it, so a menu must be in the bar
 * before it is looked up. The free functions at the end search the bar that the running
 * application holds, not the one remembered here, so they need an application that has been given
 * its menu bar.
 */
#include "app/MainMenu.h"

#include "base/MenuItemNames.h"
#include "base/MenuLocales.h"
#include "windows/menu/WindowMenuItem.h"
#include "platform/ui/ApplicationMenuItem.h"
#include "platform/ui/Application.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/PrefsMenuItem.h"
#include "platform/ui/QuitMenuItem.h"

namespace {
// Weak, so that this variable does not keep the bar alive: once the last owner lets go, the lock
// in Instance fails and the next call builds a new bar.
std::weak_ptr<MainMenu> gInstance;

// Makes an item of the given class, named, captioned and with its shortcut.
template <class Item = MenuItem>
std::shared_ptr<Item> item(const QString &name, const QString &caption, const QString &shortcut, bool autoEnable)
{
    auto made = std::make_shared<Item>();
    made->Name = name;
    made->AutoEnable = autoEnable;
    made->SetText(caption);
    // An item without a shortcut passes an empty string, and the setter is then not called at all.
    if (!shortcut.isEmpty())
        made->SetKeyboardShortcut(shortcut);
    return made;
}

template <class Item = MenuItem>
std::shared_ptr<Item> separator(const QString &name)
{
    // A separator is an ordinary item whose caption is a single hyphen. It is made in the class
    // asked for, so that one among application items can be an ApplicationMenuItem too.
    return item<Item>(name, QStringLiteral("-"), {}, true);
}
}

MainMenu::MainMenu()
{
    BuildFileMenu();
    BuildEditMenu();
    BuildViewMenu();
    BuildWindowMenu();
    BuildHelpMenu();
}

std::shared_ptr<MainMenu> MainMenu::Instance()
{
    // The caller must keep the result: this local pointer holds the bar only until the return.
    std::shared_ptr<MainMenu> bar = gInstance.lock();
    if (!bar) {
        bar = std::make_shared<MainMenu>();
        gInstance = bar;
    }
    return bar;
}

void MainMenu::BuildFileMenu()
{
    Append(item(MenuItemNames::FileMenu, MenuLocales::kMenuFile(), {}, true));
    const MenuItemRef menu = FindItem(MenuItemNames::FileMenu);
    menu->Append(
        item(MenuItemNames::MenuFileOpenFolder, MenuLocales::kMenuOpenFolder(), QStringLiteral("Cmd+Shift+O"), false));
    menu->Append(
        item(MenuItemNames::MenuFileRevealFolder, MenuLocales::kMenuRevealFolder(), QStringLiteral("Cmd+R"), false));
    menu->Append(separator(MenuItemNames::FileSeparator1));
    menu->Append(item(MenuItemNames::MenuFileShowInfo, MenuLocales::kMenuShowInfo(), QStringLiteral("Cmd+I"), true));
    menu->Append(separator(MenuItemNames::FileSeparator2));
    // The main window's "Require password" box from the keyboard: the window
    // enables the item and checks it as the box is.
    menu->Append(item(MenuItemNames::MenuFileRequirePassword, MenuLocales::kMenuRequirePassword(), {}, false));
    menu->Append(separator(MenuItemNames::FileSeparator3));
    menu->Append(item(MenuItemNames::FileClose, MenuLocales::kMenuFileClose(), QStringLiteral("Cmd+W"), true));
    // Only the class differs from the other items: Quit is still appended last in File, with its
    // name, caption and shortcut set in the same way.
    menu->Append(item<QuitMenuItem>(MenuItemNames::FileQuit, MenuLocales::kMenuQuit(), QStringLiteral("Cmd+Q"), true));
}

void MainMenu::BuildEditMenu()
{
    Append(item(MenuItemNames::EditMenu, MenuLocales::kMenuEdit(), {}, true));
    const MenuItemRef menu = FindItem(MenuItemNames::EditMenu);
    // Nothing in the program can be undone: the item is there for the shortcut's
    // place in the menu and stays disabled, as a command without a handler is.
    menu->Append(item(MenuItemNames::EditUndo, MenuLocales::kMenuEditUndo(), QStringLiteral("Cmd+Z"), false));
    menu->Append(separator(MenuItemNames::EditSeparator1));
    menu->Append(item(MenuItemNames::EditCut, MenuLocales::kMenuEditCut(), QStringLiteral("Cmd+X"), false));
    menu->Append(item(MenuItemNames::EditCopy, MenuLocales::kMenuEditCopy(), QStringLiteral("Cmd+C"), false));
    menu->Append(item(MenuItemNames::EditPaste, MenuLocales::kMenuEditPaste(), QStringLiteral("Cmd+V"), false));
    menu->Append(item(MenuItemNames::EditClear, MenuLocales::kMenuEditClear(), {}, false));
    menu->Append(separator(MenuItemNames::EditSeparator2));
    menu->Append(item(MenuItemNames::EditSelectAll, MenuLocales::kMenuEditSelectAll(), QStringLiteral("Cmd+A"), true));
    menu->Append(separator(MenuItemNames::EditSeparator3));
    menu->Append(
        item(MenuItemNames::MenuEditAddFolder, MenuLocales::kMenuAddFolder(), QStringLiteral("Cmd+Shift+N"), true));
    // The name UntitledItem is shared with separators in the View and Window menus, so it does not
    // identify one item; no accessor below uses it.
    menu->Append(separator(MenuItemNames::UntitledItem));
    menu->Append(item(MenuItemNames::MenuHideItem, MenuLocales::kMenuHideItem(), QStringLiteral("Cmd+Shift+H"), false));
    menu->Append(
        item(MenuItemNames::MenuShowFolder, MenuLocales::kMenuShowFolder(), QStringLiteral("Cmd+Shift+S"), false));
}

void MainMenu::BuildViewMenu()
{
    Append(item(MenuItemNames::ViewMenu, MenuLocales::kMenuView(), {}, true));
    const MenuItemRef menu = FindItem(MenuItemNames::ViewMenu);
    menu->Append(item(MenuItemNames::ViewAsIcons, MenuLocales::kMenuViewAsIcons(), QStringLiteral("Cmd+1"), true));
    menu->Append(item(MenuItemNames::ViewAsList, MenuLocales::kMenuViewAsList(), QStringLiteral("Cmd+2"), true));
    menu->Append(separator(MenuItemNames::UntitledItem));
    menu->Append(item(MenuItemNames::ViewCleanup, MenuLocales::kMenuViewCleanup(), {}, true));
    // Held in a variable, unlike its neighbours, because it is turned into a submenu before it is
    // appended.
    auto arrange = item(MenuItemNames::ViewArrange, MenuLocales::kMenuViewArrange(), {}, true);
    // Its items come when the main window's views open.
    MenuBar::MakeSubmenu(*arrange);
    menu->Append(arrange);
    menu->Append(separator(MenuItemNames::ViewSeparator1));
    menu->Append(item(MenuItemNames::MenuViewShowViewOptions, MenuLocales::kMenuShowViewOptions(),
                      QStringLiteral("Cmd+J"), true));
}

void MainMenu::BuildWindowMenu()
{
    // Sets by hand what `item` would set, without a shortcut. The class is what distinguishes this
    // menu from the other four top-level ones.
    auto window = std::make_shared<WindowMenuItem>();
    window->Name = MenuItemNames::WindowMenu;
    window->AutoEnable = true;
    window->SetText(MenuLocales::kMenuWindow());
    Append(window);
    const MenuItemRef menu = FindItem(MenuItemNames::WindowMenu);
    // The entries from here on are appended to Window but made as ApplicationMenuItem or
    // PrefsMenuItem, which sets them apart from ordinary entries of this menu.
    menu->Append(item<ApplicationMenuItem>(MenuItemNames::AppleAbout, MenuLocales::kMenuAppAbout(), {}, true));
    menu->Append(separator<ApplicationMenuItem>(MenuItemNames::UntitledItem));
    menu->Append(item<ApplicationMenuItem>(MenuItemNames::AppVisit, MenuLocales::kMenuVisitTessary(), {}, true));
    menu->Append(
        item<ApplicationMenuItem>(MenuItemNames::AppCheckUpdates, MenuLocales::kMenuCheckForUpdates(), {}, true));
    menu->Append(separator<ApplicationMenuItem>(MenuItemNames::AppSeparator2));
    menu->Append(item<PrefsMenuItem>(MenuItemNames::AppPreferences, MenuLocales::kMenuPreferences(),
                                     QStringLiteral("Cmd+,"), true));
}

void MainMenu::BuildHelpMenu()
{
    Append(item(MenuItemNames::HelpMenu, MenuLocales::kMenuHelp(), {}, true));
    const MenuItemRef menu = FindItem(MenuItemNames::HelpMenu);
    // AddApplicationMenuHandlers binds the three commands of this menu by these same names; an
    // item dropped here would leave its binding there without an item.
    menu->Append(item(MenuItemNames::MenuHelpManual, MenuLocales::kMenuHelpManual(), {}, true));
    menu->Append(item(MenuItemNames::MenuHelpSupport, MenuLocales::kMenuHelpSupport(), {}, true));
    menu->Append(separator(MenuItemNames::UntitledSeparator));
    menu->Append(item(MenuItemNames::MenuHelpHomePage, MenuLocales::kMenuHelpHomePage(), {}, true));
}

namespace {
MenuItemRef named(QLatin1String name)
{
    // Nothing is cached: each call searches the current bar afresh, so a bar set since the last
    // call is the one used.
    Application *app = Application::Current();
    // The application is tested first because MenuBar() is called through it.
    if (!app || !app->MenuBar())
        throw NilObjectException(QStringLiteral("There is no menu bar"));
    return app->MenuBar()->FindItem(name);
}
}

// This and the accessors below only pass a fixed name to `named`. MainRoutine creates the
// application before it sets the bar, so a call between those two steps would raise the exception.
MenuItemRef MenuFileOpenFolder()
{
    return named(MenuItemNames::MenuFileOpenFolder);
}
MenuItemRef MenuFileRevealFolder()
{
    return named(MenuItemNames::MenuFileRevealFolder);
}
MenuItemRef MenuFileShowInfo()
{
    return named(MenuItemNames::MenuFileShowInfo);
}
MenuItemRef EditCopy()
{
    return named(MenuItemNames::EditCopy);
}
MenuItemRef EditClear()
{
    return named(MenuItemNames::EditClear);
}
MenuItemRef MenuHideItem()
{
    return named(MenuItemNames::MenuHideItem);
}
MenuItemRef MenuShowFolder()
{
    return named(MenuItemNames::MenuShowFolder);
}
MenuItemRef ViewAsIcons()
{
    return named(MenuItemNames::ViewAsIcons);
}
MenuItemRef ViewAsList()
{
    return named(MenuItemNames::ViewAsList);
}
MenuItemRef ViewCleanup()
{
    return named(MenuItemNames::ViewCleanup);
}
// Gives the item that BuildViewMenu turned into a submenu, not one of the entries inside it.
MenuItemRef ViewArrange()
{
    return named(MenuItemNames::ViewArrange);
}
MenuItemRef MenuViewShowViewOptions()
{
    return named(MenuItemNames::MenuViewShowViewOptions);
}

#include "app/MainMenu.h"

#include "base/MenuLocales.h"
#include "windows/menu/WindowMenuItem.h"
#include "platform/ui/ApplicationMenuItem.h"
#include "platform/ui/Application.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/PrefsMenuItem.h"
#include "platform/ui/QuitMenuItem.h"

namespace {
std::weak_ptr<MainMenu> gInstance;

// Makes an item of the given class, named, captioned and with its shortcut.
template <class Item = MenuItem>
std::shared_ptr<Item> item(const QString &name, const QString &caption, const QString &shortcut, bool autoEnable)
{
    auto made = std::make_shared<Item>();
    made->Name = name;
    made->AutoEnable = autoEnable;
    made->SetText(caption);
    if (!shortcut.isEmpty())
        made->SetKeyboardShortcut(shortcut);
    return made;
}

template <class Item = MenuItem>
std::shared_ptr<Item> separator(const QString &name)
{
    return item<Item>(name, QStringLiteral("-"), {}, true);
}
}

MainMenu::MainMenu()
{
    Untitled0();
    Untitled1();
    Untitled2();
    Untitled3();
    Untitled4();
}

std::shared_ptr<MainMenu> MainMenu::Instance()
{
    std::shared_ptr<MainMenu> bar = gInstance.lock();
    if (!bar) {
        bar = std::make_shared<MainMenu>();
        gInstance = bar;
    }
    return bar;
}

void MainMenu::Untitled0()
{
    Append(item(QStringLiteral("FileMenu"), MenuLocales::kMenuFile(), {}, true));
    const MenuItemRef menu = FindItem(QStringLiteral("FileMenu"));
    menu->Append(item(QStringLiteral("MenuFileOpenFolder"), MenuLocales::kMenuOpenFolder(), QStringLiteral("Cmd+Shift+O"), false));
    menu->Append(item(QStringLiteral("MenuFileRevealFolder"), MenuLocales::kMenuRevealFolder(), QStringLiteral("Cmd+R"), false));
    menu->Append(separator(QStringLiteral("FileSeparator1")));
    menu->Append(item(QStringLiteral("MenuFileShowInfo"), MenuLocales::kMenuShowInfo(), QStringLiteral("Cmd+I"), true));
    menu->Append(separator(QStringLiteral("FileSeparator2")));
    menu->Append(item(QStringLiteral("FileClose"), MenuLocales::kMenuFileClose(), QStringLiteral("Cmd+W"), true));
    menu->Append(item<QuitMenuItem>(QStringLiteral("FileQuit"), MenuLocales::kMenuQuit(), QStringLiteral("Cmd+Q"), true));
}

void MainMenu::Untitled1()
{
    Append(item(QStringLiteral("EditMenu"), MenuLocales::kMenuEdit(), {}, true));
    const MenuItemRef menu = FindItem(QStringLiteral("EditMenu"));
    menu->Append(item(QStringLiteral("EditUndo"), MenuLocales::kMenuEditUndo(), QStringLiteral("Cmd+Z"), true));
    menu->Append(separator(QStringLiteral("EditSeparator1")));
    menu->Append(item(QStringLiteral("EditCut"), MenuLocales::kMenuEditCut(), QStringLiteral("Cmd+X"), false));
    menu->Append(item(QStringLiteral("EditCopy"), MenuLocales::kMenuEditCopy(), QStringLiteral("Cmd+C"), false));
    menu->Append(item(QStringLiteral("EditPaste"), MenuLocales::kMenuEditPaste(), QStringLiteral("Cmd+V"), false));
    menu->Append(item(QStringLiteral("EditClear"), MenuLocales::kMenuEditClear(), {}, false));
    menu->Append(separator(QStringLiteral("EditSeparator2")));
    menu->Append(item(QStringLiteral("EditSelectAll"), MenuLocales::kMenuEditSelectAll(), QStringLiteral("Cmd+A"), true));
    menu->Append(separator(QStringLiteral("EditSeparator3")));
    menu->Append(item(QStringLiteral("MenuEditAddFolder"), MenuLocales::kMenuAddFolder(), QStringLiteral("Cmd+Shift+N"), true));
    menu->Append(separator(QStringLiteral("UntitledItem")));
    menu->Append(item(QStringLiteral("MenuHideItem"), MenuLocales::kMenuHideItem(), QStringLiteral("Cmd+Shift+H"), false));
    menu->Append(item(QStringLiteral("MenuShowFolder"), MenuLocales::kMenuShowFolder(), QStringLiteral("Cmd+Shift+S"), false));
}

void MainMenu::Untitled2()
{
    Append(item(QStringLiteral("ViewMenu"), MenuLocales::kMenuView(), {}, true));
    const MenuItemRef menu = FindItem(QStringLiteral("ViewMenu"));
    menu->Append(item(QStringLiteral("ViewAsIcons"), MenuLocales::kMenuViewAsIcons(), QStringLiteral("Cmd+1"), true));
    menu->Append(item(QStringLiteral("ViewAsList"), MenuLocales::kMenuViewAsList(), QStringLiteral("Cmd+2"), true));
    menu->Append(separator(QStringLiteral("UntitledItem")));
    menu->Append(item(QStringLiteral("ViewCleanup"), MenuLocales::kMenuViewCleanup(), {}, true));
    auto arrange = item(QStringLiteral("ViewArrange"), MenuLocales::kMenuViewArrange(), {}, true);
    // Its items come when the main window's views open.
    MenuBar::MakeSubmenu(*arrange);
    menu->Append(arrange);
    menu->Append(separator(QStringLiteral("ViewSeparator1")));
    menu->Append(item(QStringLiteral("MenuViewShowViewOptions"), MenuLocales::kMenuShowViewOptions(), QStringLiteral("Cmd+J"), true));
}

void MainMenu::Untitled3()
{
    auto window = std::make_shared<WindowMenuItem>();
    window->Name = QStringLiteral("WindowMenu");
    window->AutoEnable = true;
    window->SetText(MenuLocales::kMenuWindow());
    Append(window);
    const MenuItemRef menu = FindItem(QStringLiteral("WindowMenu"));
    menu->Append(item<ApplicationMenuItem>(QStringLiteral("AppleAbout"), MenuLocales::kMenuAppAbout(), {}, true));
    menu->Append(separator<ApplicationMenuItem>(QStringLiteral("UntitledItem")));
    menu->Append(item<ApplicationMenuItem>(QStringLiteral("AppVisit"), MenuLocales::kMenuVisitTessary(), {}, true));
    menu->Append(item<ApplicationMenuItem>(QStringLiteral("AppCheckUpdates"), MenuLocales::kMenuCheckForUpdates(), {}, true));
    menu->Append(separator<ApplicationMenuItem>(QStringLiteral("AppSeparator2")));
    menu->Append(item<PrefsMenuItem>(QStringLiteral("AppPreferences"), MenuLocales::kMenuPreferences(), QStringLiteral("Cmd+,"), true));
}

void MainMenu::Untitled4()
{
    Append(item(QStringLiteral("HelpMenu"), MenuLocales::kMenuHelp(), {}, true));
    const MenuItemRef menu = FindItem(QStringLiteral("HelpMenu"));
    menu->Append(item(QStringLiteral("MenuHelpManual"), MenuLocales::kMenuHelpManual(), {}, true));
    menu->Append(item(QStringLiteral("MenuHelpSupport"), MenuLocales::kMenuHelpSupport(), {}, true));
    menu->Append(separator(QStringLiteral("UntitledSeparator")));
    menu->Append(item(QStringLiteral("MenuHelpHomePage"), MenuLocales::kMenuHelpHomePage(), {}, true));
}

namespace {
MenuItemRef named(const char *name)
{
    Application *app = Application::Current();
    if (!app || !app->MenuBar())
        throw NilObjectException(QStringLiteral("There is no menu bar"));
    return app->MenuBar()->FindItem(QLatin1String(name));
}
}

MenuItemRef MenuFileOpenFolder() { return named("MenuFileOpenFolder"); }
MenuItemRef MenuFileRevealFolder() { return named("MenuFileRevealFolder"); }
MenuItemRef MenuFileShowInfo() { return named("MenuFileShowInfo"); }
MenuItemRef EditCopy() { return named("EditCopy"); }
MenuItemRef EditClear() { return named("EditClear"); }
MenuItemRef MenuHideItem() { return named("MenuHideItem"); }
MenuItemRef MenuShowFolder() { return named("MenuShowFolder"); }
MenuItemRef ViewAsIcons() { return named("ViewAsIcons"); }
MenuItemRef ViewAsList() { return named("ViewAsList"); }
MenuItemRef ViewCleanup() { return named("ViewCleanup"); }
MenuItemRef ViewArrange() { return named("ViewArrange"); }
MenuItemRef MenuViewShowViewOptions() { return named("MenuViewShowViewOptions"); }

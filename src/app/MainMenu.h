#pragma once

#include "platform/ui/MenuBar.h"

#include <memory>

// The program's menu bar: File, Edit, View, Window and Help. Every item has a
// name, by which commands are bound to their handlers and by which the code that
// enables items or changes their captions finds them. The application's items
// (About, Visit, Check for Updates, Preferences, Quit) are appended where the
// program has always kept them and stand in the application menu.
class MainMenu : public MenuBar {
public:
    MainMenu();

    // The one menu bar: made by the first call; later calls give the same bar
    // for as long as the application object holds it.
    static std::shared_ptr<MainMenu> Instance();

    // Each appends its menu, with the items named in MenuItemNames.
    void BuildFileMenu();
    void BuildEditMenu();
    void BuildViewMenu();
    void BuildWindowMenu();
    void BuildHelpMenu();
};

// The items that windows, views and controls enable or recaption, looked up by
// name in the application's current menu bar: nil when the bar has no such item,
// NilObjectException when there is no application object or no menu bar.
MenuItemRef MenuFileOpenFolder();
MenuItemRef MenuFileRevealFolder();
MenuItemRef MenuFileShowInfo();
MenuItemRef EditCopy();
MenuItemRef EditClear();
MenuItemRef MenuHideItem();
MenuItemRef MenuShowFolder();
MenuItemRef ViewAsIcons();
MenuItemRef ViewAsList();
MenuItemRef ViewCleanup();
MenuItemRef ViewArrange();
MenuItemRef MenuViewShowViewOptions();

#pragma once

#include "platform/ui/MenuItem.h"

#include <QString>
#include <functional>
#include <memory>

class QMenuBar;
class QWidget;
class RectControl;
class Window;

// The application's menu bar: its items are the menus, theirs the commands. One
// bar serves every window: each window that shows it (Window::ShowMenuBar) holds
// the same Qt actions, so captions, enabling and shortcuts are shared.
//
// Enabling pass, run before a menu opens and before a shortcut of the bar is
// looked up, so that a disabled command never runs: every item is enabled when
// its AutoEnable is on and disabled when it is off; then each item's own
// EnableMenu event; then the EnableMenuItems handlers of the application, of the
// front window and of the focused control and the controls that hold it (the
// innermost last, so it has the last word).
//
// A chosen item is offered first to its own Action; when that answers false,
// to the handlers bound to the item's name: those of the focused control and of
// the controls that hold it, then the front window's, then the application's.
// The first handler that answers true ends the search.
//
// Each menu of the bar opens from the keyboard with Alt and its mnemonic: the
// first letter of its title that no menu before it took, given as windows take
// the bar, so a translated title finds its own letter.
class MenuBar : public MenuItem {
public:
    MenuBar();
    ~MenuBar() override;

    // The item of that name in any menu of the bar (depth first), nil when none.
    MenuItemRef FindItem(const QString &name) const;

    void EnableMenuItems();
    // Offers the command of the named item to the handlers bound to its name.
    bool HandleCommand(const QString &itemName);

    // Gathers the application's items (ApplicationMenuItem, PrefsMenuItem, QuitMenuItem)
    // from the menus they were added to into an application menu, put first on
    // the bar and captioned with the application's name: the ApplicationMenuItems in
    // their order, the Preferences item, a separator and Quit. The application
    // object does this when it takes the bar; a bar is arranged once.
    void PlaceApplicationItems(const QString &applicationName);
    MenuItemRef ApplicationMenu() const { return mApplicationMenu; }

    // Makes the item show as a submenu, also while it holds no items yet.
    static void MakeSubmenu(MenuItem &item);

    // For the platform: puts the menus into a window's Qt menu bar, or only their
    // shortcuts into a window.
    void AddMenusTo(QMenuBar &bar);
    void AddShortcutsTo(QWidget &window);

protected:
    bool Route(MenuItem &item) override;

private:
    class ShortcutWatch;
    void watchMenus();
    void giveMnemonics();
    bool holdsShortcut(int keyCombination) const;

    std::unique_ptr<ShortcutWatch> mWatch;
    MenuItemRef mApplicationMenu;
};

// Handlers of the menu commands and of the enabling pass bound to a control:
// they take part while the control, or one it holds, has the keyboard focus,
// or while it is its window's target or holds the target.
namespace ControlMenuHandlers {
void Add(RectControl &control, const QString &itemName, std::function<bool()> handler);
void SetEnableMenuItems(RectControl &control, std::function<void()> handler);
// The control whose commands are the window's wherever the window's focus
// lies (the view a window shows): asked at every pass and command, nil for
// none. It is forgotten with the window.
void SetWindowTarget(Window &window, std::function<RectControl *()> target);
}

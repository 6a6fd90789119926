#pragma once

#include "platform/core/LocalizedStrings.h"
#include "platform/ui/MenuItem.h"

#include <memory>
#include <utility>
#include <vector>

class MenuHandler;
class NotifyingMenuItem;
class Window;

// The Window menu: zoom, minimise and bring all to front, then one item for each
// open menu-registering window, in the order the windows opened. A registered
// window brings a handler to the zoom item, one to the minimise item and one to
// its own item; they leave with it.
class WindowMenuItem : public MenuItem {
public:
    WindowMenuItem();

    SHADEBOX_LOCALIZED(WindowMenuItem, kZoomWindow, "Zoom Window")
    SHADEBOX_LOCALIZED(WindowMenuItem, kMinimizeWindow, "Minimize Window")
    SHADEBOX_LOCALIZED(WindowMenuItem, kBringAllToFront, "Bring All To Front")

    std::shared_ptr<NotifyingMenuItem> WindowZoomWindow() const;
    std::shared_ptr<NotifyingMenuItem> WindowMinimizeWindow() const;
    std::shared_ptr<NotifyingMenuItem> WindowBringAllToFront() const;

    // A window is registered once; unregistering one that is not registered
    // changes nothing. A nil window fails the precondition.
    void AddWindowToMenu(Window *w);
    void RemoveWindowFromMenu(Window *w);
    bool IsRegistered(const Window *w) const;

    // Position of the item among this menu's items, or of this menu on the menu
    // bar for nil; -1 when it is not there.
    int MenuIndex(const NotifyingMenuItem *item) const;

    // The name of a window's own item: "Window" and its reference number.
    static QString ItemName(const Window &w);
    // What a window item shows of a title: its first 31 characters.
    static QString Caption(const QString &title);

private:
    using HandlerEntries = std::vector<std::pair<std::shared_ptr<NotifyingMenuItem>, std::shared_ptr<MenuHandler>>>;
    std::shared_ptr<NotifyingMenuItem> child(const QString &name, const QString &location) const;
    HandlerEntries *entriesOf(const Window *w);

    // Key: a registered window; value: the handlers it added, with their items.
    std::vector<std::pair<const Window *, HandlerEntries>> WindowHandlerMap;
};

#pragma once

#include "platform/ui/MenuItem.h"

#include <memory>
#include <vector>

class MenuHandler;
class WindowMenuItem;

// An item of the Window menu. It has no behaviour of its own: at every enabling
// pass it asks its handlers, in the order they were added, whether they take it;
// the last one that does becomes its active handler, and a chosen item passes
// the command to that handler. An item that no handler takes keeps the state the
// bar's pass gave it: AutoEnable is off, so it stays disabled.
class NotifyingMenuItem : public MenuItem {
public:
    // A fixed item of the menu.
    explicit NotifyingMenuItem(const QString &text = {});
    // An item that the Window menu made for a window.
    explicit NotifyingMenuItem(WindowMenuItem *parent);

    std::shared_ptr<MenuHandler> ActiveHandler() const;
    void SetActiveHandler(const std::shared_ptr<MenuHandler> &handler);

    // Each handler is held once: adding it again, or removing one the item does
    // not hold, changes nothing. A nil handler fails the precondition.
    void AddHandler(const std::shared_ptr<MenuHandler> &handler);
    void RemoveHandler(const std::shared_ptr<MenuHandler> &handler);
    // Position of the object among the handlers (from 0), or -1.
    int IndexOf(const MenuHandler *handler) const;

    const std::vector<std::shared_ptr<MenuHandler>> &Handlers() const { return mHandlers; }
    WindowMenuItem *ParentMenu = nullptr;

protected:
    void EnableMenu() override;
    bool Action() override;

private:
    std::shared_ptr<MenuHandler> pActiveHandler;
    std::vector<std::shared_ptr<MenuHandler>> mHandlers;
};

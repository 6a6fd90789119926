#pragma once

#include "windows/menu/MenuHandler.h"

#include <memory>

class Window;

// The base of the Window menu's handlers: it checks the item and passes the two
// calls on to Action and EnableMenu, and it knows which window is in front.
class AbstractMenuHandler : public MenuHandler, public std::enable_shared_from_this<AbstractMenuHandler> {
public:
    bool PerformAction(NotifyingMenuItem *item) override;
    void MenuEnable(NotifyingMenuItem *item) override;

    // The frontmost visible menu-registering window, nil when none: palettes,
    // prompts, alerts and hidden windows are passed over.
    static Window *FrontmostWindow();

protected:
    virtual bool Action(NotifyingMenuItem &item)
    {
        (void)item;
        return false;
    }
    virtual void EnableMenu(NotifyingMenuItem &item) { (void)item; }

    // Makes this handler the item's active handler and enables the item.
    void Take(NotifyingMenuItem &item);
};

#pragma once

#include "windows/menu/AbstractMenuHandler.h"

// Minimize Window for one window: offered while that window is in front;
// minimises it when the window system lets it.
class MinimizeWindowMenuHandler : public AbstractMenuHandler {
public:
    explicit MinimizeWindowMenuHandler(Window *window);
    Window *window = nullptr;

protected:
    bool Action(NotifyingMenuItem &item) override;
    void EnableMenu(NotifyingMenuItem &item) override;
};

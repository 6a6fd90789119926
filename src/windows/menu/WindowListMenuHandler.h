#pragma once

#include "windows/menu/AbstractMenuHandler.h"

// A window's own item: always offered, captioned with the window's title and
// checked while the window is in front; choosing it brings the window forward.
class WindowListMenuHandler : public AbstractMenuHandler {
public:
    explicit WindowListMenuHandler(Window *window);
    Window *window = nullptr;

protected:
    bool Action(NotifyingMenuItem &item) override;
    void EnableMenu(NotifyingMenuItem &item) override;
};

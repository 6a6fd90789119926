#pragma once

#include "platform/ui/MenuItem.h"

// The Quit item: the menu bar moves it to the end of the application menu, and
// choosing it quits the application.
class QuitMenuItem : public MenuItem {
public:
    using MenuItem::MenuItem;

protected:
    bool Action() override;
};

#pragma once

#include "platform/ui/MenuItem.h"

// An item of the application menu: wherever the program appends it, the menu bar
// moves it to the top of the application menu, in the order the items were added.
class ApplicationMenuItem : public MenuItem {
public:
    using MenuItem::MenuItem;
};

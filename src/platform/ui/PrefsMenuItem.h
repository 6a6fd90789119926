#pragma once

#include "platform/ui/MenuItem.h"

// The Preferences item: the menu bar moves it into the application menu, after
// the application's own items.
class PrefsMenuItem : public MenuItem {
public:
    using MenuItem::MenuItem;
};

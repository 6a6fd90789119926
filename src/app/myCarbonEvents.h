#pragma once

#include "platform/ui/MenuOpeningListener.h"

#include <vector>

// The application's listener for the desktop's application events. The program
// needs none of them: filling a menu is left to the menu bar's own enabling pass.
class myCarbonEvents : public MenuOpeningListener {
public:
    std::vector<int> DiamondItems;
    void ResetDiamonds() { DiamondItems.clear(); }

protected:
    void MenuPopulate(int menu) override { (void)menu; }
};

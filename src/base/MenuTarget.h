#pragma once

class IndexedMenu;

// An object that handles the items of a menu it built while the program runs:
// it is told when one of them is chosen and when one is about to be shown.
class MenuTarget {
public:
    virtual ~MenuTarget() = default;

    // The item has been chosen.
    virtual void MenuHit(IndexedMenu &item) = 0;
    // The item is about to be shown: the target may enable or disable it, check
    // it or change its caption.
    virtual void EnableMenu(IndexedMenu &item) = 0;
};

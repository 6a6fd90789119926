#pragma once

class NotifyingMenuItem;

// What an item of the Window menu asks its handlers: whether they take the item
// in this enabling pass (MenuEnable), and to carry the command out when the user
// chooses it (PerformAction; true: handled).
class MenuHandler {
public:
    virtual ~MenuHandler() = default;
    virtual bool PerformAction(NotifyingMenuItem *item) = 0;
    virtual void MenuEnable(NotifyingMenuItem *item) = 0;
};

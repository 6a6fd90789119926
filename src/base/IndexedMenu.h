#pragma once

#include "base/MenuTarget.h"
#include "platform/ui/MenuItem.h"

#include <memory>

class IndexedMenu;
using IndexedMenuRef = std::shared_ptr<IndexedMenu>;

// A menu item that carries an index and passes its choosing and its enabling to
// its target. What the index means is the target's: a position in a pop-up
// button's menu, or the sort column of an Arrange By item.
//
// The item does not keep its target alive: the targets own the menus that hold
// their items, and a counted reference back would keep both forever. An item
// whose target is gone fails like one without a target.
class IndexedMenu : public MenuItem {
public:
    IndexedMenu(const std::shared_ptr<MenuTarget> &target, int index);

    static IndexedMenuRef Create(const std::shared_ptr<MenuTarget> &target, int index);

    // Given at construction; rewritten only by the owner of the menu.
    int idx = 0;
    std::weak_ptr<MenuTarget> mTarget;

protected:
    // Tells the target and answers false, so that the command may still go to
    // handlers bound to the item's name. NilObjectException without a target.
    bool Action() override;
    // Tells the target; NilObjectException without a target.
    void EnableMenu() override;

private:
    std::shared_ptr<MenuTarget> target() const;
};

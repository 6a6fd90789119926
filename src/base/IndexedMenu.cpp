/*
 * Passes a menu item's choosing and enabling on to its target, which is looked up afresh each
 * time.
 */
#include "base/IndexedMenu.h"

#include "platform/core/Exceptions.h"

IndexedMenu::IndexedMenu(const std::shared_ptr<MenuTarget> &target, int index) : idx(index), mTarget(target) {}

IndexedMenuRef IndexedMenu::Create(const std::shared_ptr<MenuTarget> &target, int index)
{
    return std::make_shared<IndexedMenu>(target, index);
}

std::shared_ptr<MenuTarget> IndexedMenu::target() const
{
    // The locked pointer keeps the target alive until the call on it returns, even if its owner
    // lets go meanwhile.
    std::shared_ptr<MenuTarget> target = mTarget.lock();
    if (!target)
        throw NilObjectException(QStringLiteral("The menu item has no target"));
    return target;
}

bool IndexedMenu::Action()
{
    target()->MenuHit(*this);
    return false;
}

void IndexedMenu::EnableMenu()
{
    target()->EnableMenu(*this);
}

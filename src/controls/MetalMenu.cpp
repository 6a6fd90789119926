/*
 * Keeps a pop-up menu's items, each item's own idx and the remembered choice in step for a skinned
 * button. A press pops the menu up; a choice made there and one made through SetMenuIndex both end
 * in MenuHit, which moves the check mark and the caption. Insertion and removal renumber the items
 * behind the changed place. Item access goes through menu(), which throws until RaiseOpen has
 * created the menu.
 */
#include "controls/MetalMenu.h"

#include "controls/RectControlExtensions.h"
#include "platform/threads/CooperativeYield.h"
#include "platform/core/Exceptions.h"

MetalMenu::MetalMenu(ControlHolder holder) : MetalButton(holder)
{
    SetAccessibleRole(AccessibleRole::MenuButton);
}

namespace {
constexpr int kMenuGap = 6;
}

void MetalMenu::RaiseOpen()
{
    DrawMenuArrow = true;
    Menu = MenuItem::Create();
    Event_Open();
}

MenuItem &MetalMenu::menu() const
{
    if (!Menu)
        throw NilObjectException(QStringLiteral("The menu button has not opened yet"));
    return *Menu;
}

IndexedMenuRef MetalMenu::itemAt(int index) const
{
    // The cast gives nil for an item of another class too, so callers test the result once for
    // both cases.
    return std::dynamic_pointer_cast<IndexedMenu>(menu().Item(index));
}

IndexedMenuRef MetalMenu::newItem(int index, const QString &text, const Variant &tag)
{
    // The item's target is the button's MenuTarget side; shared_from_this needs the button to be
    // held by a shared pointer already.
    auto self = std::dynamic_pointer_cast<MenuTarget>(shared_from_this());
    auto item = IndexedMenu::Create(self, index);
    item->SetText(text);
    item->Tag = tag;
    return item;
}

void MetalMenu::renumberFrom(int index)
{
    for (int i = std::max(0, index); i < ItemsCount(); ++i) {
        if (IndexedMenuRef item = itemAt(i))
            item->idx = i;
        YieldToOtherThreads();
    }
}

void MetalMenu::AddItem(const QString &text, const Variant &tag)
{
    menu().Append(newItem(ItemsCount(), text, tag));
}

void MetalMenu::AddSeparator()
{
    menu().Append(newItem(ItemsCount(), QStringLiteral("-"), Variant()));
}

void MetalMenu::InsertItem(int index, const QString &text, const Variant &tag)
{
    if (index < 0 || index > ItemsCount())
        return;
    // Inserting at 1 among three items numbers the new one 1, then the old 1 and 2 become 2 and 3.
    menu().Insert(index, newItem(index, text, tag));
    renumberFrom(index + 1);
}

void MetalMenu::RemoveItem(int index)
{
    if (index < 0 || index > ItemsCount() - 1)
        return;
    // Without this, the item that moves up into the place would pass for the chosen one.
    if (index == mMenuIndex)
        mMenuIndex = -1;
    // Closing an item takes it out of its menu.
    menu().Item(index)->Close();
    // The item that followed now sits at index itself, so renumbering starts there, not one later.
    renumberFrom(index);
}

void MetalMenu::DeleteAllItems()
{
    // Going from the end, each closing leaves the positions still to visit unchanged.
    for (int i = ItemsCount() - 1; i >= 0; --i) {
        menu().Item(i)->Close();
        YieldToOtherThreads();
    }
    mMenuIndex = -1;
}

QString MetalMenu::ItemText(int index) const
{
    const MenuItemRef item = menu().Item(index);
    return item ? item->Text() : QString();
}

void MetalMenu::SetItemText(int index, const QString &text)
{
    if (const MenuItemRef item = menu().Item(index))
        item->SetText(text);
}

Variant MetalMenu::ItemTag(int index) const
{
    const MenuItemRef item = menu().Item(index);
    return item ? item->Tag : Variant();
}

void MetalMenu::SetItemTag(int index, const Variant &tag)
{
    if (const MenuItemRef item = menu().Item(index))
        item->Tag = tag;
}

int MetalMenu::ItemsCount() const
{
    return menu().Count();
}

int MetalMenu::TagScan(const Variant &tag) const
{
    for (int i = 0; i < ItemsCount(); ++i) {
        if (menu().Item(i)->Tag == tag)
            return i;
        YieldToOtherThreads();
    }
    return -1;
}

QString MetalMenu::Text() const
{
    return ItemText(MenuIndex());
}

void MetalMenu::SetMenuIndex(int index)
{
    if (const IndexedMenuRef item = itemAt(index))
        MenuHit(*item);
}

void MetalMenu::MenuHit(IndexedMenu &item)
{
    // The old check goes first: choosing the same item again would otherwise end with it
    // unchecked. The index is then set before Event_Hit, so the owner's handler already reads the
    // new choice.
    if (const MenuItemRef previous = menu().Item(mMenuIndex))
        previous->SetChecked(false);
    mMenuIndex = item.idx;
    if (!Event_Hit(item)) {
        SetCaption(item.Text());
        item.SetChecked(true);
    }
}

void MetalMenu::EnableMenu(IndexedMenu &item)
{
    Event_EnableMenu(item);
}

void MetalMenu::Event_MouseDown()
{
    // A disabled button refuses the press once this returns; its menu stays shut.
    if (!Enabled())
        return;
    // The choice arrives through the chosen item, which calls MenuHit.
    menu().PopUp(RectControlExtensions::AbsoluteLeft(*this),
                 RectControlExtensions::AbsoluteTop(*this) + Height() + kMenuGap);
}

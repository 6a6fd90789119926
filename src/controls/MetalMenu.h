#pragma once

#include "base/IndexedMenu.h"
#include "base/MenuTarget.h"
#include "controls/MetalButton.h"
#include "platform/ui/MenuItem.h"
#include "platform/core/Variant.h"

// A skinned push button that pops up its menu when pressed, 6 pixels below
// itself. Its items are IndexedMenu items whose index is their position and
// whose target is the button. The button remembers the item chosen last; when
// its owner does not handle the choice (Event_Hit answers false), it shows the
// item's text as its caption and checks the item, so that it can serve as a
// skinned pop-up selector.
//
// Indices that name no item are ignored by every item operation (a read gives
// the empty text, nil or -1); so are negative ones, an insertion past the end
// and a MenuIndex that names no item. The menu exists from the button's opening
// on; an item operation before then raises NilObjectException.
class MetalMenu : public MetalButton, public MenuTarget {
public:
    // Read as a button with a menu.
    explicit MetalMenu(ControlHolder holder = nullptr);

    // The pop-up menu: its items in display order, each numbered by position.
    MenuItemRef Menu;
    // The chosen item's index; -1 for none.
    int mMenuIndex = 0;
    int MenuIndex() const { return mMenuIndex; }
    // Chooses the item at index, exactly as the user would.
    void SetMenuIndex(int index);

    void AddItem(const QString &text, const Variant &tag);
    // A separator: an item with the text "-", numbered like any other.
    void AddSeparator();
    void DeleteAllItems();
    void InsertItem(int index, const QString &text, const Variant &tag);
    void RemoveItem(int index);
    QString ItemText(int index) const;
    void SetItemText(int index, const QString &text);
    Variant ItemTag(int index) const;
    void SetItemTag(int index, const Variant &tag);
    int ItemsCount() const;
    // The index of the first item with this tag, or -1.
    int TagScan(const Variant &tag) const;
    // The chosen item's text; empty when MenuIndex names no item.
    QString Text() const;

    void MenuHit(IndexedMenu &item) override;
    void EnableMenu(IndexedMenu &item) override;

protected:
    // The press pops the menu up; the owner does not see it.
    void Event_MouseDown() final;

    // The menu button's events, beside the button's Event_Action. Event_Open
    // comes while the button opens, after the menu exists and before the
    // pictures are built: the owner fills the menu there (and may turn
    // DrawMenuArrow off). Event_Hit: true when the owner handled the choice.
    virtual bool Event_Hit(IndexedMenu &item)
    {
        (void)item;
        return false;
    }
    virtual void Event_EnableMenu(IndexedMenu &item) { (void)item; }

private:
    void RaiseOpen() override;
    MenuItem &menu() const;
    IndexedMenuRef itemAt(int index) const;
    IndexedMenuRef newItem(int index, const QString &text, const Variant &tag);
    void renumberFrom(int index);
};

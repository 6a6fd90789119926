#pragma once

#include "platform/core/Object.h"
#include "platform/core/Variant.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class MenuItem;
using MenuItemRef = std::shared_ptr<MenuItem>;

// An item of a menu, and a menu itself when it holds items. Its caption, tag,
// name, shortcut, enabling and check mark are its own; Qt's action and menu
// behind it follow every change at once.
//
// Events are virtual functions of subclasses: Action is raised when the user
// chooses the item (true: the command is handled); EnableMenu when the menu
// that holds the item is about to show. Both run inside the platform's guard.
//
// A caption of "-" makes the item a separator. Shortcuts are written as
// "Cmd+Shift+O": Cmd is Ctrl, Option is Alt, Control is Meta (the Super key).
//
// Items are made with MenuItem::Create (or std::make_shared of a subclass): an
// item keeps itself alive while Qt delivers its action.
class MenuItem : public Object {
public:
    explicit MenuItem(const QString &text = {});
    ~MenuItem() override;
    MenuItem(const MenuItem &) = delete;
    MenuItem &operator=(const MenuItem &) = delete;

    static MenuItemRef Create(const QString &text = {});

    QString Text() const { return mText; }
    void SetText(const QString &text);
    // The letter that opens the item from the keyboard (Alt+letter for a menu of
    // the bar), underlined in its caption: the caption's first occurrence of it,
    // in either case. None (a null QChar) by default, and none shows while the
    // caption lacks the letter. An "&" in a caption is always shown as itself.
    QChar Mnemonic() const { return mMnemonic; }
    void SetMnemonic(QChar letter);
    Variant Tag;
    QString Name;
    bool Enabled() const { return mEnabled; }
    void SetEnabled(bool value);
    bool Checked() const { return mChecked; }
    void SetChecked(bool value);
    QString KeyboardShortcut() const { return mShortcut; }
    void SetKeyboardShortcut(const QString &shortcut);
    // In a menu bar: the bar's enabling pass enables the item by itself when on
    // and disables it when off, before the program's code may change that.
    bool AutoEnable = true;

    // The items it holds, from 0.
    int Count() const { return int(mChildren.size()); }
    // The item at index; nil past either end.
    MenuItemRef Item(int index) const;
    // The menu that holds this item; nil when none does.
    MenuItem *Parent() const { return mParent; }
    void Append(const MenuItemRef &item);
    // Inserts at index (0 to Count); an item that another menu holds leaves it.
    void Insert(int index, const MenuItemRef &item);
    // Takes the item at index out; nothing past either end.
    void Remove(int index);
    // Takes this item out of the menu that holds it.
    void Close();

    // Shows the items as a pop-up menu with its top-left corner at the screen
    // position (x, y), after asking each item to enable itself, and returns when
    // the menu closes. The chosen item has received its Action; it is returned,
    // or nil when the menu closed without a choice.
    MenuItemRef PopUp(int x, int y);

    // Tests choose from a pop-up menu without showing it: the responder gets the
    // menu and the position and returns the item to choose (nil: none). An empty
    // responder restores the real pop-up.
    using PopUpResponder = std::function<MenuItemRef(MenuItem &menu, int x, int y)>;
    static void SetPopUpResponderForTesting(PopUpResponder responder);

    // For the platform: the action that stands for the item in a Qt menu, and
    // the Qt menu of its items (made on first use).
    QAction &QtAction() const { return *mAction; }
    QMenu &QtMenu();
    // Raises EnableMenu for each item held, as Qt is about to show the menu; a
    // failure of one item is reported and the others still go on.
    void EnableItems();

protected:
    virtual bool Action() { return false; }
    virtual void EnableMenu() {}
    // Offers a chosen item whose own Action answered false to the handlers bound
    // to its name; a menu passes it up to the menu that holds it, and a menu bar
    // answers (MenuBar). True: handled.
    virtual bool Route(MenuItem &chosen);

private:
    void chosen();
    void attach(int index, const MenuItemRef &item);
    void syncAction();
    void syncText();

    QString mText;
    QChar mMnemonic;
    QString mShortcut;
    bool mEnabled = true;
    bool mChecked = false;
    MenuItem *mParent = nullptr;
    std::vector<MenuItemRef> mChildren;
    QAction *mAction;
    QMenu *mMenu = nullptr;
};

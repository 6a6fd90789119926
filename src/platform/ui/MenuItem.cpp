#include "platform/ui/MenuItem.h"

#include "platform/core/Guard.h"
#include "platform/core/QuitRequest.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QStringList>

namespace {
MenuItem::PopUpResponder &responder()
{
    static MenuItem::PopUpResponder installed;
    return installed;
}

// "Cmd+Shift+O" in Qt's words: the program writes its shortcuts with the
// names of the keys on the keyboards it was designed for.
QKeySequence sequenceOf(const QString &shortcut)
{
    QStringList keys = shortcut.split(QLatin1Char('+'));
    // A shortcut on the plus key itself ends in an empty part.
    if (shortcut.endsWith(QLatin1Char('+')) && keys.size() >= 2) {
        keys.removeLast();
        keys.last() = QStringLiteral("+");
    }
    for (QString &key : keys) {
        if (key.compare(QLatin1String("Cmd"), Qt::CaseInsensitive) == 0)
            key = QStringLiteral("Ctrl");
        else if (key.compare(QLatin1String("Option"), Qt::CaseInsensitive) == 0)
            key = QStringLiteral("Alt");
        else if (key.compare(QLatin1String("Control"), Qt::CaseInsensitive) == 0)
            key = QStringLiteral("Meta");
    }
    return QKeySequence::fromString(keys.join(QLatin1Char('+')), QKeySequence::PortableText);
}

// Qt reads an "&" in an action's text as the mark of its mnemonic: the
// caption's own ones are doubled, and one marks the mnemonic's letter.
QString captionWithMnemonic(const QString &caption, QChar letter)
{
    QString shown = caption;
    shown.replace(QLatin1Char('&'), QLatin1String("&&"));
    if (letter.isNull())
        return shown;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (shown[i] == QLatin1Char('&')) {
            ++i;   // a doubled "&"
            continue;
        }
        if (shown[i].toCaseFolded() == letter.toCaseFolded()) {
            shown.insert(i, QLatin1Char('&'));
            break;
        }
    }
    return shown;
}

MenuItem *holderOf(MenuItem &menu, const QAction *action)
{
    for (int i = 0; i < menu.Count(); ++i) {
        MenuItemRef item = menu.Item(i);
        if (&item->QtAction() == action)
            return item.get();
        if (MenuItem *inner = holderOf(*item, action))
            return inner;
    }
    return nullptr;
}
}

MenuItem::MenuItem(const QString &text) : mAction(new QAction)
{
    QObject::connect(mAction, &QAction::triggered, mAction, [this] { chosen(); });
    SetText(text);
}

MenuItem::~MenuItem()
{
    for (const MenuItemRef &child : mChildren)
        child->mParent = nullptr;
    // The action may be delivering this very choice; Qt lets go of it later.
    mAction->disconnect();
    mAction->deleteLater();
    if (mMenu) {
        mMenu->disconnect();
        mMenu->deleteLater();
    }
}

MenuItemRef MenuItem::Create(const QString &text)
{
    return std::make_shared<MenuItem>(text);
}

void MenuItem::SetText(const QString &text)
{
    mText = text;
    syncText();
}

void MenuItem::SetMnemonic(QChar letter)
{
    mMnemonic = letter;
    syncText();
}

void MenuItem::syncText()
{
    const bool separator = mText == QLatin1String("-");
    mAction->setSeparator(separator);
    // Qt draws the text of a separator beside its line, as a section title.
    mAction->setText(separator ? QString() : captionWithMnemonic(mText, mMnemonic));
}

void MenuItem::SetEnabled(bool value)
{
    mEnabled = value;
    mAction->setEnabled(value);
}

void MenuItem::SetChecked(bool value)
{
    mChecked = value;
    syncAction();
}

void MenuItem::syncAction()
{
    mAction->setCheckable(mChecked);
    mAction->setChecked(mChecked);
}

void MenuItem::SetKeyboardShortcut(const QString &shortcut)
{
    mShortcut = shortcut;
    mAction->setShortcut(sequenceOf(shortcut));
}

MenuItemRef MenuItem::Item(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return mChildren[std::size_t(index)];
}

void MenuItem::Append(const MenuItemRef &item)
{
    Insert(Count(), item);
}

void MenuItem::Insert(int index, const MenuItemRef &item)
{
    if (!item || item.get() == this || index < 0 || index > Count())
        return;
    MenuItemRef keep = item;
    item->Close();
    attach(std::min(index, Count()), item);
}

void MenuItem::attach(int index, const MenuItemRef &item)
{
    mChildren.insert(mChildren.begin() + index, item);
    item->mParent = this;
    if (mMenu) {
        MenuItemRef next = Item(index + 1);
        mMenu->insertAction(next ? next->mAction : nullptr, item->mAction);
    }
}

void MenuItem::Remove(int index)
{
    if (index < 0 || index >= Count())
        return;
    MenuItemRef item = mChildren[std::size_t(index)];
    mChildren.erase(mChildren.begin() + index);
    item->mParent = nullptr;
    if (mMenu)
        mMenu->removeAction(item->mAction);
}

void MenuItem::Close()
{
    if (!mParent)
        return;
    const auto &siblings = mParent->mChildren;
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) {
            mParent->Remove(int(i));
            return;
        }
    }
}

QMenu &MenuItem::QtMenu()
{
    if (!mMenu) {
        mMenu = new QMenu;
        for (const MenuItemRef &child : mChildren)
            mMenu->addAction(child->mAction);
        QObject::connect(mMenu, &QMenu::aboutToShow, mMenu, [this] { EnableItems(); });
        mAction->setMenu(mMenu);
    }
    return *mMenu;
}

void MenuItem::EnableItems()
{
    // An item's handler may change the menu; walk a copy of it.
    const std::vector<MenuItemRef> items = mChildren;
    for (const MenuItemRef &item : items)
        Guard::Run([&item] { item->EnableMenu(); });
}

void MenuItem::chosen()
{
    // Qt flips a checkable action by itself; the check mark is the program's.
    syncAction();
    const std::shared_ptr<Object> keep = weak_from_this().lock();
    Guard::Run([this] {
        if (!Action() && mParent)
            mParent->Route(*this);
    });
}

bool MenuItem::Route(MenuItem &chosen)
{
    return mParent ? mParent->Route(chosen) : false;
}

MenuItemRef MenuItem::PopUp(int x, int y)
{
    if (responder()) {
        EnableItems();
        MenuItemRef choice = responder()(*this, x, y);
        if (!choice || !choice->Enabled())
            return nullptr;
        choice->mAction->trigger();
        return choice;
    }
    if (QuitRequest::Asked())
        return nullptr;
    QMenu &menu = QtMenu();
    QAction *picked = nullptr;
    {
        // A menu closed without a choice answers nil.
        const QuitRequest::NestedLoop open([&menu] { menu.close(); });
        picked = menu.exec(QPoint(x, y));
    }
    if (!picked)
        return nullptr;
    MenuItem *item = holderOf(*this, picked);
    return item ? std::dynamic_pointer_cast<MenuItem>(item->weak_from_this().lock()) : nullptr;
}

void MenuItem::SetPopUpResponderForTesting(PopUpResponder responder_)
{
    responder() = std::move(responder_);
}

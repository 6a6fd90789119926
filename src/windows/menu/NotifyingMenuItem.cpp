/*
 * Routes a menu command to the handler that claimed the item. EnableMenu clears the active handler
 * and asks each handler in turn; Action later passes the command to the one that was made active.
 * While none is active, Action reports the command as not handled.
 */
#include "windows/menu/NotifyingMenuItem.h"

#include "base/DBCModule.h"
#include "windows/menu/MenuHandler.h"

NotifyingMenuItem::NotifyingMenuItem(const QString &text) : MenuItem(text)
{
    AutoEnable = false;
}

// Delegates to the other constructor so that AutoEnable is off here too; the text stays empty
// until the caller sets it.
NotifyingMenuItem::NotifyingMenuItem(WindowMenuItem *parent) : NotifyingMenuItem()
{
    ParentMenu = parent;
}

std::shared_ptr<MenuHandler> NotifyingMenuItem::ActiveHandler() const
{
    std::shared_ptr<MenuHandler> handler;
    DBCModule::Guarded(QStringLiteral("NotifyingMenuItem.GetActiveHandler"), [&] { handler = pActiveHandler; });
    return handler;
}

void NotifyingMenuItem::SetActiveHandler(const std::shared_ptr<MenuHandler> &handler)
{
    DBCModule::Guarded(QStringLiteral("NotifyingMenuItem.SetActiveHandler"), [&] {
        pActiveHandler = handler;
        DBCModule::Ensure(ActiveHandler() == handler);
    });
}

void NotifyingMenuItem::AddHandler(const std::shared_ptr<MenuHandler> &handler)
{
    DBCModule::Guarded(QStringLiteral("NotifyingMenuItem.AddHandler"), [&] {
        DBCModule::Require(handler != nullptr);
        // Handlers are told apart by address, so two separate objects made for the same window
        // would both be held.
        if (IndexOf(handler.get()) < 0)
            mHandlers.push_back(handler);
        DBCModule::Ensure(IndexOf(handler.get()) >= 0);
    });
}

void NotifyingMenuItem::RemoveHandler(const std::shared_ptr<MenuHandler> &handler)
{
    DBCModule::Guarded(QStringLiteral("NotifyingMenuItem.RemoveHandler"), [&] {
        DBCModule::Require(handler != nullptr);
        const int index = IndexOf(handler.get());
        // An index of -1 must not reach erase, which would then be given a position before the
        // first element.
        if (index >= 0)
            mHandlers.erase(mHandlers.begin() + index);
        DBCModule::Ensure(IndexOf(handler.get()) < 0);
    });
}

int NotifyingMenuItem::IndexOf(const MenuHandler *handler) const
{
    int index = -1;
    DBCModule::Guarded(QStringLiteral("NotifyingMenuItem.IndexOf"), [&] {
        for (std::size_t i = 0; i < mHandlers.size(); ++i) {
            if (mHandlers[i].get() == handler) {
                index = int(i);
                // Leaves only the guarded block, not IndexOf, which is why the position is carried
                // out through index.
                return;
            }
        }
    });
    return index;
}

void NotifyingMenuItem::EnableMenu()
{
    DBCModule::Guarded(QStringLiteral("NotifyingMenuItem.EnableMenu"), [&] {
        // Cleared before anyone is asked, so that an item nobody takes in this pass does not keep
        // the handler of an earlier one.
        SetActiveHandler(nullptr);
        // A handler may add or drop handlers while it decides; ask a copy.
        const auto handlers = mHandlers;
        for (const auto &handler : handlers)
            handler->MenuEnable(this);
    });
}

bool NotifyingMenuItem::Action()
{
    bool handled = false;
    DBCModule::Guarded(QStringLiteral("NotifyingMenuItem.Action"), [&] {
        // The local shared pointer keeps the handler alive during the call, even if the command
        // leads to its removal from this item.
        if (const std::shared_ptr<MenuHandler> handler = ActiveHandler())
            handled = handler->PerformAction(this);
    });
    return handled;
}

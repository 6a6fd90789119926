/*
 * Passes a menu's calls on to the handler's own Action and EnableMenu, inside a guard that first
 * requires an item; an EnableMenu claims its item through Take.
 */
#include "windows/menu/AbstractMenuHandler.h"

#include "base/DBCModule.h"
#include "windows/menu/MenuWindow.h"
#include "windows/menu/NotifyingMenuItem.h"
#include "platform/ui/Application.h"

bool AbstractMenuHandler::PerformAction(NotifyingMenuItem *item)
{
    // Set only once Action has returned: a block cut short leaves it false, not handled.
    bool handled = false;
    DBCModule::Guarded(QStringLiteral("AbstractMenuHandler.PerformAction"), [&] {
        DBCModule::Require(item != nullptr);
        handled = Action(*item);
    });
    return handled;
}

void AbstractMenuHandler::MenuEnable(NotifyingMenuItem *item)
{
    DBCModule::Guarded(QStringLiteral("AbstractMenuHandler.MenuEnable"), [&] {
        DBCModule::Require(item != nullptr);
        EnableMenu(*item);
    });
}

Window *AbstractMenuHandler::FrontmostWindow()
{
    Application *app = Application::Current();
    if (!app)
        return nullptr;
    for (int i = 0; i < app->WindowCount(); ++i) {
        Window *w = app->WindowAt(i);
        if (dynamic_cast<MenuWindow *>(w) && w->Visible())
            return w;
    }
    return nullptr;
}

void AbstractMenuHandler::Take(NotifyingMenuItem &item)
{
    // The handler must already be owned by a shared_ptr, or shared_from_this throws.
    item.SetActiveHandler(shared_from_this());
    item.SetEnabled(true);
}

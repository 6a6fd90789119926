/*
 * Offers and carries out minimising for one window. Each registered window adds such a handler to
 * the same menu item, so the test for the front window lets at most one of them take it.
 */
#include "windows/menu/MinimizeWindowMenuHandler.h"

#include "base/DBCModule.h"
#include "windows/menu/NotifyingMenuItem.h"
#include "platform/ui/Window.h"

MinimizeWindowMenuHandler::MinimizeWindowMenuHandler(Window *w)
{
    DBCModule::Guarded(QStringLiteral("MinimizeWindowMenuHandler.Constructor"), [&] {
        DBCModule::Require(w != nullptr);
        window = w;
        DBCModule::Ensure(window != nullptr);
    });
}

bool MinimizeWindowMenuHandler::Action(NotifyingMenuItem &)
{
    DBCModule::Guarded(QStringLiteral("MinimizeWindowMenuHandler.Action"), [&] {
        // Asked again when the command runs; a window that cannot be minimised stays as it is, and
        // the command still counts as handled.
        if (window->Minimizable())
            window->Minimize();
    });
    return true;
}

void MinimizeWindowMenuHandler::EnableMenu(NotifyingMenuItem &item)
{
    DBCModule::Guarded(QStringLiteral("MinimizeWindowMenuHandler.EnableMenu"), [&] {
        if (window == FrontmostWindow())
            Take(item);
    });
}

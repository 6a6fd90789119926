/*
 * Keeps one window's own menu item current and shows the window when the item is chosen. Text and
 * tick are set anew in each enabling pass, so a change of title or of front window appears at the
 * next one.
 */
#include "windows/menu/WindowListMenuHandler.h"

#include "base/DBCModule.h"
#include "windows/menu/NotifyingMenuItem.h"
#include "windows/menu/WindowMenuItem.h"
#include "platform/ui/Window.h"

WindowListMenuHandler::WindowListMenuHandler(Window *w)
{
    DBCModule::Guarded(QStringLiteral("WindowListMenuHandler.Constructor"), [&] {
        DBCModule::Require(w != nullptr);
        window = w;
        DBCModule::Ensure(window != nullptr);
    });
}

bool WindowListMenuHandler::Action(NotifyingMenuItem &)
{
    DBCModule::Guarded(QStringLiteral("WindowListMenuHandler.Action"), [&] { window->Show(); });
    return true;
}

void WindowListMenuHandler::EnableMenu(NotifyingMenuItem &item)
{
    DBCModule::Guarded(QStringLiteral("WindowListMenuHandler.EnableMenu"), [&] {
        item.SetText(WindowMenuItem::Caption(window->Title()));
        // Set both ways, so that the tick also goes when another window has come to the front.
        item.SetChecked(window == FrontmostWindow());
        Take(item);
    });
}

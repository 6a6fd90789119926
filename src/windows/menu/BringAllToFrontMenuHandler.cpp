#include "windows/menu/BringAllToFrontMenuHandler.h"

#include "base/DBCModule.h"
#include "windows/menu/NotifyingMenuItem.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

bool BringAllToFrontMenuHandler::Action(NotifyingMenuItem &)
{
    DBCModule::Guarded(QStringLiteral("BringAllToFrontMenuHandler.Action"), [] {
        Application *app = Application::Current();
        if (!app || app->WindowCount() == 0)
            return;
        // Each window goes directly behind the one before it: raising them from
        // the back, then showing the first, leaves them stacked in list order
        // above every other program's windows.
        Window *first = app->WindowAt(0);
        for (int i = app->WindowCount() - 1; i >= 1; --i)
            app->WindowAt(i)->Raise();
        first->Show();
    });
    return true;
}

void BringAllToFrontMenuHandler::EnableMenu(NotifyingMenuItem &item)
{
    DBCModule::Guarded(QStringLiteral("BringAllToFrontMenuHandler.EnableMenu"), [&] {
        Application *app = Application::Current();
        if (app && app->WindowCount() > 0)
            Take(item);
    });
}

/*
 * Asks the current application to quit; returns false without one.
 */
#include "platform/ui/QuitMenuItem.h"

#include "platform/ui/Application.h"

bool QuitMenuItem::Action()
{
    if (Application *app = Application::Current()) {
        app->Quit();
        return true;
    }
    return false;
}

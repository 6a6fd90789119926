/*
 * Passes a quit on to the current application; false without one.
 */
#include "platform/QuitMenuItem.h"

#include "platform/Application.h"

bool QuitMenuItem::Action()
{
    if (Application *app = Application::Current()) {
        app->Quit();
        return true;
    }
    return false;
}

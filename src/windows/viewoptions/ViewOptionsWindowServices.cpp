/*
 * Finds the running application object through its palette services interface.
 */
#include "windows/viewoptions/ViewOptionsWindowServices.h"

#include "platform/ui/Application.h"

ViewOptionsWindowServices *ViewOptionsWindowServices::Current()
{
    return Application::CurrentAs<ViewOptionsWindowServices>();
}

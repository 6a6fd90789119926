/*
 * Reaches the application object through its InfoWindowServices interface.
 */
#include "windows/info/InfoWindowServices.h"

#include "platform/ui/Application.h"

InfoWindowServices *InfoWindowServices::Current()
{
    return Application::CurrentAs<InfoWindowServices>();
}

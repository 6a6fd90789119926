#include "windows/viewoptions/ViewOptionsWindowServices.h"

#include "platform/ui/Application.h"

ViewOptionsWindowServices *ViewOptionsWindowServices::Current()
{
    return dynamic_cast<ViewOptionsWindowServices *>(Application::Current());
}

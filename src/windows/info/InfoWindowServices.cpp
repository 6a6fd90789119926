#include "windows/info/InfoWindowServices.h"

#include "platform/ui/Application.h"

InfoWindowServices *InfoWindowServices::Current()
{
    return dynamic_cast<InfoWindowServices *>(Application::Current());
}

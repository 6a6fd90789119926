#include "windows/ApplicationServices.h"

#include "platform/core/Exceptions.h"
#include "platform/ui/Application.h"

ApplicationServices *ApplicationServices::Current()
{
    return dynamic_cast<ApplicationServices *>(Application::Current());
}

ApplicationServices &ApplicationServices::Get()
{
    ApplicationServices *services = Current();
    if (!services)
        throw NilObjectException();
    return *services;
}

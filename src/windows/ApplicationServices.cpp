/*
 * Looks up the running application as its services; Current passes on a null result, while Get
 * throws NilObjectException instead.
 */
#include "windows/ApplicationServices.h"

#include "platform/core/Exceptions.h"
#include "platform/ui/Application.h"

ApplicationServices *ApplicationServices::Current()
{
    return Application::CurrentAs<ApplicationServices>();
}

ApplicationServices &ApplicationServices::Get()
{
    ApplicationServices *services = Current();
    if (!services)
        throw NilObjectException();
    return *services;
}

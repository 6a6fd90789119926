/*
 * Finds the running application as the preferences window's services, and throws if it does not
 * provide them.
 */
#include "windows/prefs/PrefsWindowServices.h"

#include "platform/core/Exceptions.h"
#include "platform/ui/Application.h"

PrefsWindowServices &PrefsWindowServices::Get()
{
    auto *services = Application::CurrentAs<PrefsWindowServices>();
    if (!services)
        throw NilObjectException();
    return *services;
}

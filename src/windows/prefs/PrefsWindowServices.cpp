#include "windows/prefs/PrefsWindowServices.h"

#include "platform/core/Exceptions.h"
#include "platform/ui/Application.h"

PrefsWindowServices &PrefsWindowServices::Get()
{
    auto *services = dynamic_cast<PrefsWindowServices *>(Application::Current());
    if (!services)
        throw NilObjectException();
    return *services;
}

/*
 * Looks up the services by a run-time cast; a failed cast or no application gives null.
 */
#include "windows/password/PasswordServices.h"

#include "platform/ui/Application.h"

PasswordServices *PasswordServices::Current()
{
    return dynamic_cast<PasswordServices *>(Application::Current());
}

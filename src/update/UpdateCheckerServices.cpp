/*
 * Keeps one process-wide plain pointer, null until set; SetCurrent neither owns nor deletes it.
 */
#include "update/UpdateCheckerServices.h"

namespace {
UpdateCheckerServices *gCurrent = nullptr;
}

UpdateCheckerServices *UpdateCheckerServices::Current()
{
    return gCurrent;
}

void UpdateCheckerServices::SetCurrent(UpdateCheckerServices *services)
{
    gCurrent = services;
}

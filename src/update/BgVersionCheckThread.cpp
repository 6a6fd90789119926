#include "update/BgVersionCheckThread.h"

#include "update/UpdateCheckerServices.h"

void BgVersionCheckThread::Event_Run()
{
    if (UpdateCheckerServices *services = UpdateCheckerServices::Current())
        services->CheckVersion(nullptr, true);
}

/*
 * Asks the checker for a version check unless it is already gone.
 */
#include "update/BgVersionCheckThread.h"

#include "update/UpdateCheckerServices.h"

void BgVersionCheckThread::Event_Run()
{
    if (const auto services = mChecker.lock())
        services->CheckVersion(nullptr, true);
}

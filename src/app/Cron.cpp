/*
 * At each firing the timer borrows the application, puts its state to the weekly rule and, when
 * that agrees, starts the background check.
 */
#include "app/Cron.h"

#include "app/App.h"
#include "platform/core/Date.h"
#include "update/BgVersionCheckThread.h"

#include <memory>

bool Cron::CheckIsDue(double now, double lastCheck, bool automaticChecks, bool checkUnderWay)
{
    if (!automaticChecks || checkUnderWay)
        return false;
    // The day's margin leaves a stamp 3600 seconds ahead as it is; its age is then negative, so
    // not due.
    if (lastCheck > now + kDaySeconds)
        lastCheck = 0;
    return now - lastCheck > kWeekSeconds;
}

void Cron::Event_Action()
{
    const std::shared_ptr<App> app = mApp.lock();
    if (!app
        || !CheckIsDue(Date().TotalSeconds, app->lastupdatecheck.TotalSeconds, app->autocheckforupdates,
                       app->updateCheckinProgress))
        return;
    // Nothing keeps the thread: it ends as soon as the check has started.
    std::make_shared<BgVersionCheckThread>(app->CheckerLinks().Checker)->Run();
}

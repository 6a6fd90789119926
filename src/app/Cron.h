#pragma once

#include "platform/threads/Timer.h"

#include <memory>

class App;

// The application's periodic update-check timer (every five minutes while
// automatic checks are on). At each firing it starts a background check on a
// BgVersionCheckThread when the weekly rule says one is due.
class Cron : public Timer {
public:
    // The application object owns the timer; a firing after it has gone does
    // nothing.
    explicit Cron(std::weak_ptr<App> app) : mApp(std::move(app)) {}

    static constexpr double kWeekSeconds = 604800;
    static constexpr double kDaySeconds = 86400;

    // The weekly rule: automatic checks are on, no check is under way, and more
    // than a week has passed since the last finished check (0: none yet). A last
    // check more than a day in the future (a clock set back) counts as none.
    static bool CheckIsDue(double now, double lastCheck, bool automaticChecks, bool checkUnderWay);

protected:
    void Event_Action() override;

private:
    std::weak_ptr<App> mApp;
};

#pragma once

// Stand-in application services for the update checker.

#include "base/VersionCheckEventNotificator.h"
#include "support/ScriptedServer.h"
#include "support/WindowWaiting.h"
#include "update/UpdateCheckerLinks.h"
#include "update/UpdateCheckerServices.h"
#include "update/VersionCheckClass.h"
#include "update/myVersionCheck.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace UpdateTestSupport {

// The application's side of the update checker, recorded.
struct FakeServices : UpdateCheckerServices {
    double LastCheck = 0;
    int UnderWay = 0;
    bool InProgress = false;
    bool AutoChecks = true;
    int TimerMode = 2;
    int Started = 0;

    // The windows a check shows belong to the test's application object.
    explicit FakeServices(AppLinks windows) : mWindows(std::move(windows)) {}

    // What the application hands each check it starts.
    UpdateCheckerLinks Links() { return {mLifeline.Link<UpdateCheckerServices>(this), mWindows}; }

    void CheckVersion(std::shared_ptr<VersionCheckEventNotificator> notificator, bool background) override
    {
        ++Started;
        ++UnderWay;
        InProgress = true;
        std::make_shared<myVersionCheck>(Links(), std::move(notificator), background)->CheckForUpdate();
    }
    void SetLastUpdateCheck(double totalSeconds) override { LastCheck = totalSeconds; }
    void CheckEnded() override
    {
        --UnderWay;
        InProgress = UnderWay > 0;
    }
    QString Language() override { return QStringLiteral("English"); }
    bool AutoCheckForUpdates() override { return AutoChecks; }
    void SetAutoCheckForUpdates(bool on) override
    {
        AutoChecks = on;
        TimerMode = on ? 2 : 0;
    }

private:
    AppLinks mWindows;
    Lifeline mLifeline;
};

// A notificator that records each event with the code it carried.
struct RecordingNotificator : VersionCheckEventNotificator {
    QStringList Events;
    std::vector<int> Codes;

protected:
    void EventFired(const QString &text) override
    {
        Events << text;
        Codes.push_back(Error);
    }
};

// Aims every check that leaves its server unset at 127.0.0.1 and the given port,
// and puts the defaults back when it goes.
struct AimedAtLoopback {
    VersionCheckClass::Server saved = VersionCheckClass::Defaults();
    AimedAtLoopback(int port, int timeoutMilliseconds = 5000)
    {
        VersionCheckClass::Defaults().host = QStringLiteral("127.0.0.1");
        VersionCheckClass::Defaults().port = port;
        VersionCheckClass::Defaults().timeout = timeoutMilliseconds;
    }
    ~AimedAtLoopback() { VersionCheckClass::Defaults() = saved; }
};

}

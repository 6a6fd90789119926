#pragma once

#include <QString>
#include <memory>

class VersionCheckEventNotificator;

// What the update checker asks of the application: starting a check, the time of
// the last finished check and the count of checks under way, the language of
// the user interface, and the automatic weekly check (the setting and its timer,
// always changed together). The application object hands it to each check it
// starts (UpdateCheckerLinks); tests hand their own.
class UpdateCheckerServices {
public:
    virtual ~UpdateCheckerServices() = default;

    // Starts one update check; its outcome arrives later from the event loop.
    virtual void CheckVersion(std::shared_ptr<VersionCheckEventNotificator> notificator, bool background) = 0;
    // A check has its outcome: the time of the last check becomes the moment given.
    virtual void SetLastUpdateCheck(double totalSeconds) = 0;
    // A check has been dealt with; the in-progress flag clears with the last one.
    virtual void CheckEnded() = 0;
    // The name of the user interface's language, sent with every check.
    virtual QString Language() = 0;
    // Automatic checks: the setting, and turning them on or off (the setting and
    // the periodic timer at once).
    virtual bool AutoCheckForUpdates() = 0;
    virtual void SetAutoCheckForUpdates(bool on) = 0;
};

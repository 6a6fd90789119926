#pragma once

#include <memory>

class PrefsWindow;
struct Settings;
class VersionCheckEventNotificator;

// What the preferences window asks of the application object besides its
// ApplicationServices: the settings it edits, turning automatic checks on or
// off, starting an update check, and letting go of the window when it closes.
class PrefsWindowServices {
public:
    virtual ~PrefsWindowServices() = default;

    // The running program's settings, to change in place.
    virtual Settings &EditableSettings() = 0;
    // Automatic checks on or off: the setting and the weekly check's timer
    // together, so the timer runs exactly while the checks are on.
    virtual void SetAutoCheckForUpdates(bool on) = 0;
    // Starts one update check whose outcome reaches the notificator.
    virtual void CheckVersion(std::shared_ptr<VersionCheckEventNotificator> notificator, bool background) = 0;
    // The window has closed: the application no longer holds it.
    virtual void PrefsWindowClosed(PrefsWindow &window) = 0;
};

#pragma once

#include "base/Settings.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Lifeline.h"

#include <memory>

class Application;
class ApplicationServices;
class InfoWindowServices;
class PrefsWindowServices;
class ViewOptionsWindowServices;

// What the application object hands the windows it makes, and they hand on to
// the windows they make: links to the services it offers (a service it does
// not offer stays an empty link). The application object owns its windows,
// but a window can outlive it (the end of the process lets the windows go
// after the application's own parts, and a test may hold one longer): each
// link reads nil once the application object has gone, and the window then
// touches nothing of it.
struct AppLinks {
    std::weak_ptr<ApplicationServices> Services;
    // The settings the program runs with, the application's own.
    std::weak_ptr<const Settings> UserSettings;
    std::weak_ptr<InfoWindowServices> Info;
    std::weak_ptr<ViewOptionsWindowServices> Options;
    std::weak_ptr<PrefsWindowServices> Preferences;

    // The links to whatever the application object serves, cut with its
    // lifeline.
    static AppLinks Of(Application &application, const Lifeline &lifeline);

    // What the link leads to; NilObjectException once the application has
    // gone (or when it does not offer it).
    template <class T>
    static std::shared_ptr<T> Require(const std::weak_ptr<T> &link)
    {
        auto object = link.lock();
        if (!object)
            throw NilObjectException();
        return object;
    }
    std::shared_ptr<ApplicationServices> RequireServices() const { return Require(Services); }
    // The launch was abandoned; false once the application has gone.
    bool Killed() const;
    // The settings as they are now; the defaults once the application has
    // gone.
    Settings CurrentSettings() const;
};

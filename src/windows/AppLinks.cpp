/*
 * Finds the services by casting the application object and keeps them as weak links, which the
 * readers lock anew at each call.
 */
#include "windows/AppLinks.h"

#include "platform/ui/Application.h"
#include "windows/ApplicationServices.h"
#include "windows/info/InfoWindowServices.h"
#include "windows/prefs/PrefsWindowServices.h"
#include "windows/viewoptions/ViewOptionsWindowServices.h"

AppLinks AppLinks::Of(Application &application, const Lifeline &lifeline)
{
    // The application object derives from the services it offers.
    AppLinks links;
    // The casts see the object only as far as it is built: during the constructor of Application
    // they would miss services a derived class adds.
    links.Services = lifeline.Link(dynamic_cast<ApplicationServices *>(&application));
    links.UserSettings = lifeline.Link(dynamic_cast<const Settings *>(&application));
    links.Info = lifeline.Link(dynamic_cast<InfoWindowServices *>(&application));
    links.Options = lifeline.Link(dynamic_cast<ViewOptionsWindowServices *>(&application));
    links.Preferences = lifeline.Link(dynamic_cast<PrefsWindowServices *>(&application));
    return links;
}

bool AppLinks::Killed() const
{
    const auto services = Services.lock();
    return services && services->Killed();
}

Settings AppLinks::CurrentSettings() const
{
    const auto settings = UserSettings.lock();
    // Returned by value, so the copy outlives the application but does not follow later changes.
    return settings ? *settings : Settings();
}

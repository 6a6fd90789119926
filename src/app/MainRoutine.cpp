#include "app/MainRoutine.h"

#include "app/App.h"
#include "app/InitFileTypes.h"
#include "app/MainMenu.h"
#include "platform/core/Guard.h"
#include "platform/core/QuitSignals.h"

#include <csignal>

#include <memory>

int MainRoutine()
{
    int exitCode = 1;
    std::unique_ptr<App> app;
    // A save beyond a file-size limit fails and is reported, instead of the
    // signal ending the program half-way through it.
    std::signal(SIGXFSZ, SIG_IGN);
    Guard::Run([&] {
        InitFileTypes();
        app = std::make_unique<App>();
        app->SetMenuBar(MainMenu::Instance(), QString::fromLatin1(App::kProductName));
        _ApplicationAddMenuHandlers();
        // Asked to end from outside, the program quits as from its menu.
        const QuitSignals quitSignals([] { TheApp().Quit(); });
        exitCode = app->Run();
    });
    return exitCode;
}

void _ApplicationAddMenuHandlers()
{
    App &app = TheApp();
    const struct {
        const char *itemName;
        bool (App::*handler)();
    } bindings[] = {
        {"AppPreferences", &App::_AppPreferences_Action},
        {"AppCheckUpdates", &App::_AppCheckUpdates_Action},
        {"AppleAbout", &App::_AppleAbout_Action},
        {"AppVisit", &App::_AppVisit_Action},
        {"MenuHelpSupport", &App::_MenuHelpSupport_Action},
        {"MenuHelpManual", &App::_MenuHelpManual_Action},
        {"MenuHelpHomePage", &App::_MenuHelpHomePage_Action},
    };
    for (const auto &binding : bindings) {
        const auto handler = binding.handler;
        app._AddMenuHandler(QLatin1String(binding.itemName), [handler] { return (TheApp().*handler)(); });
    }
}

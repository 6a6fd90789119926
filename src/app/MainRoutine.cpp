#include "app/MainRoutine.h"

#include "app/App.h"
#include "base/InitFileTypes.h"
#include "app/MainMenu.h"
#include "platform/core/Guard.h"

#include <memory>

int MainRoutine()
{
    int exitCode = 1;
    std::unique_ptr<App> app;
    Guard::Run([&] {
        InitFileTypes();
        app = std::make_unique<App>();
        app->SetMenuBar(MainMenu::Instance(), QString::fromLatin1(App::kProductName));
        _ApplicationAddMenuHandlers();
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

#include "app/MainRoutine.h"

#include "app/App.h"
#include "base/InitFileTypes.h"
#include "app/MainMenu.h"
#include "base/MenuItemNames.h"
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
        AddApplicationMenuHandlers();
        exitCode = app->Run();
    });
    return exitCode;
}

void AddApplicationMenuHandlers()
{
    App &app = TheApp();
    const struct {
        QLatin1String itemName;
        bool (App::*handler)();
    } bindings[] = {
        {MenuItemNames::AppPreferences, &App::AppPreferencesAction},
        {MenuItemNames::AppCheckUpdates, &App::AppCheckUpdatesAction},
        {MenuItemNames::AppleAbout, &App::AppAboutAction},
        {MenuItemNames::AppVisit, &App::AppVisitAction},
        {MenuItemNames::MenuHelpSupport, &App::MenuHelpSupportAction},
        {MenuItemNames::MenuHelpManual, &App::MenuHelpManualAction},
        {MenuItemNames::MenuHelpHomePage, &App::MenuHelpHomePageAction},
    };
    for (const auto &binding : bindings) {
        const auto handler = binding.handler;
        app.AddMenuHandler(binding.itemName, [handler] { return (TheApp().*handler)(); });
    }
}
